#!/usr/bin/env bash
# Runs the demo: installs what is missing, builds, creates the demo database and the demo
# form (the control's saved properties: report title, subtitles, colours, title font, date
# line, page numbers, invoice count, bands) when they do not exist, and starts the demo host
# on them. Without a display, or with one that cannot be opened, it writes one invoice and
# one customer's invoices as PDF into demo/ instead, and says why.
#
#   bash scripts/run-demo.sh            English edition (Sorvel)
#   bash scripts/run-demo.sh --arabic   Arabic edition (Tarvel)
#   bash scripts/run-demo.sh --help     this text
set -euo pipefail
cd "$(dirname "$0")/.."

edition=en
for arg in "$@"; do
  case "$arg" in
    --arabic) edition=ar ;;
    -h|--help)
      # The comment block at the top of this file, without its marks.
      sed -n '2,/^[^#]/p' "$0" | sed -n 's/^# \{0,1\}//p'
      exit 0 ;;
    *)
      echo "run-demo.sh: unknown option '$arg' (use --arabic or --help)" >&2
      exit 2 ;;
  esac
done

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"

mkdir -p demo
# Each edition has its own demo database (the Arabic one with Arabic names) and its own form.
if [ "$edition" = ar ]; then
  database=demo/demo-ar.db
  form=demo/tarvel.frm
  edition_args=(--arabic)
else
  database=demo/demo.db
  form=demo/sorvel.frm
  edition_args=()
fi

generator=build/apps/gendb/brellin-gendb
if [ ! -f "$database" ]; then
  if [ ! -x "$generator" ]; then
    echo "run-demo.sh: $generator was not built, so there is no demo database." >&2
    exit 1
  fi
  # The generator writes under a temporary name and moves the file into place when it is
  # complete, so an interrupted run leaves no half database.
  "$generator" --output "$database" "${edition_args[@]}"
fi

# The demo form: a control with the report settings a host developer would give it, so the
# first preview already shows what the property list promises. Written once; after that the
# demo host keeps it (Save, or on closing).
[ -f "$form" ] || bash scripts/demo-form.sh "$edition" "$(pwd)/$database" "$form"

# The demo host needs a display it can open: with none given, or one that cannot be opened
# (a server that is not running, a connection refused), the invoices are written as PDF.
no_display=""
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  no_display="There is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"
else
  probe=build/apps/displayprobe/brellin-displayprobe
  named=""
  [ -z "${DISPLAY:-}" ] || named="DISPLAY=$DISPLAY"
  [ -z "${WAYLAND_DISPLAY:-}" ] || named="${named:+$named, }WAYLAND_DISPLAY=$WAYLAND_DISPLAY"
  if [ ! -x "$probe" ]; then
    no_display="$probe was not built, so the display ($named) cannot be checked"
  elif ! reason=$(timeout 20 "$probe" 2>&1 >/dev/null); then
    # Qt's lines that say what failed ("could not connect to display :1"), without its
    # advice to reinstall and its list of plugins.
    reason=$(printf '%s\n' "$reason" | grep -v -e '^QStandardPaths:' -e '^$' -e 'failed to start' \
      -e '^Available platform plugins' -e 'even though it was found' | sed 's/ *$//' |
      paste -s -d ';' | sed 's/;/; /g')
    no_display="The display ($named) cannot be opened${reason:+ ($reason)}"
  fi
fi

if [ -n "$no_display" ]; then
  exporter=build/apps/export/brellin-export
  if [ ! -x "$exporter" ]; then
    echo "$no_display, so the demo host cannot start."
    exit 1
  fi
  order=$(sqlite3 "$database" "SELECT MIN(o.OrderID) FROM Orders o WHERE EXISTS (SELECT 1 FROM [Order Details] d WHERE d.OrderID = o.OrderID);")
  customer=$(sqlite3 "$database" "SELECT c.CompanyName FROM Customers c JOIN Orders o ON o.CustomerID = c.CustomerID GROUP BY c.CustomerID ORDER BY COUNT(*) DESC, c.CustomerID LIMIT 1;")
  if [ -z "$order" ] || [ -z "$customer" ]; then
    echo "run-demo.sh: $database holds no invoice to export; delete it to have it created again." >&2
    exit 1
  fi
  invoice_pdf="$(pwd)/demo/invoice-$order-$edition.pdf"
  customer_pdf="$(pwd)/demo/customer-invoices-$edition.pdf"
  "$exporter" --database "$database" --edition "$edition" --settings "$form" \
    --order "$order" --format pdf --output "$invoice_pdf"
  "$exporter" --database "$database" --edition "$edition" --settings "$form" \
    --customer "$customer" --format pdf --output "$customer_pdf"
  facturx_pdf="$(pwd)/demo/facturx-$order-$edition.pdf"
  "$exporter" --database "$database" --edition "$edition" --settings "$form" \
    --order "$order" --format facturx --output "$facturx_pdf" >/dev/null || facturx_pdf=""
  echo "$no_display, so the demo host was not started. Instead:"
  # The second column starts after the longest path, however long the checkout's path is
  # (counted in characters, so a path with letters beyond ASCII lines up too).
  width=${#invoice_pdf}
  [ ${#customer_pdf} -gt "$width" ] && width=${#customer_pdf}
  summary_line() {
    printf '  %s%*s  %s\n' "$1" $((width - ${#1})) '' "$2"
  }
  summary_line "$invoice_pdf" "the invoice of order $order"
  summary_line "$customer_pdf" "all invoices of $customer"
  [ -z "$facturx_pdf" ] || summary_line "$facturx_pdf" "the Factur-X e-invoice of order $order"
  exit 0
fi

exec build/apps/demohost/brellin-demohost "${edition_args[@]}" --form "$form" --database "$database"
