#!/usr/bin/env bash
# Formats every C and C++ source of the tree with the committed .clang-format.
#   scripts/format.sh           formats the files in place
#   scripts/format.sh --check   lists the files that differ from the format and fails if any do
# CLANG_FORMAT names another clang-format binary (default: clang-format on PATH).
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "format.sh: $clang_format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

mode=format
case "${1:-}" in
  --check) mode=check ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

mapfile -t files < <(git ls-files -- '*.h' '*.hpp' '*.c' '*.cpp')
[ ${#files[@]} -eq 0 ] && exit 0

if [ "$mode" = format ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc)" "$clang_format" -i --style=file
  exit 0
fi

# One line per unformatted file; clang-format's own diagnostics are kept out of the list.
unformatted=$(printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" sh -c \
  '"$0" --dry-run -Werror --style=file "$1" >/dev/null 2>&1 || printf "%s\n" "$1"' "$clang_format" \
  | sort)
if [ -n "$unformatted" ]; then
  printf '%s\n' "$unformatted"
  echo "format.sh: $(printf '%s\n' "$unformatted" | wc -l) of ${#files[@]} files differ from .clang-format (scripts/format.sh formats them)" >&2
  exit 1
fi
echo "format.sh: all ${#files[@]} files follow .clang-format"
