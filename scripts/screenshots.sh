#!/usr/bin/env bash
# Makes the README's pictures from the real windows, offscreen: the demo host, the orders
# window in both editions and a report page in both editions, into docs/images/. Builds what
# it needs first; the demo databases and forms are made afresh in build/screenshots/.
#
#   bash scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" \
  --target brellin-screenshots brellin-demohost brellin-gendb Sorvel Tarvel

root=$(pwd)
images=$root/docs/images
work=$root/build/screenshots
rm -rf "$work"
mkdir -p "$work/demo" "$images"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

# The databases and forms run-demo.sh makes, with the database named as the form keeps it.
cd "$work"
"$root/build/apps/gendb/brellin-gendb" --output demo/demo.db >/dev/null
"$root/build/apps/gendb/brellin-gendb" --output demo/demo-ar.db --arabic >/dev/null
bash "$root/scripts/demo-form.sh" en demo/demo.db demo/sorvel.frm
bash "$root/scripts/demo-form.sh" ar demo/demo-ar.db demo/tarvel.frm

"$root/build/apps/demohost/brellin-demohost" --form demo/sorvel.frm \
  --screenshot "$images/demohost.png"
"$root/build/apps/screenshots/brellin-screenshots" --edition en --database demo/demo.db \
  --settings demo/sorvel.frm --output "$images"
"$root/build/apps/screenshots/brellin-screenshots" --edition ar --database demo/demo-ar.db \
  --settings demo/tarvel.frm --output "$images"
ls -l "$images"
