#!/usr/bin/env bash
# Builds everything and runs every test through CTest, then says which test rows were
# skipped and why (a missing Access order database, say), which CTest shows only with -V.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
status=0
ctest --preset default -j"$(nproc)" || status=$?
python3 scripts/skipped-rows.py build/Testing/Temporary/LastTest.log
exit "$status"
