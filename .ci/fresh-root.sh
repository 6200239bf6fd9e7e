#!/usr/bin/env bash
# CI: the README's promise on a fresh machine. Makes a minimal Debian 12 root with
# debootstrap, from the package source this machine's apt is configured with, adds a user who
# may use sudo, clones the project into that user's home and runs the README's two commands
# there as that user: scripts/run-demo.sh (without a display) and scripts/test.sh. Before that,
# a user whom sudo does not let in must get the list of missing packages from
# scripts/install-deps.sh. Then a second root from the same start installs only the Debian
# packages that the test run built and writes the demo's reports with them, which must have
# the same fonts and text as the build tree's. Fails if any of this fails.
#
#   bash .ci/fresh-root.sh            (as root; the roots live in a temporary folder, removed
#                                      at the end, and nothing is kept between runs)
set -euo pipefail
source_tree=$(cd "$(dirname "$0")/.." && pwd)

# Everything is mounted in a mount namespace of its own, so no mount outlives the step even
# if it is killed; the exit trap unmounts as well.
if [ -z "${BRELLIN_FRESH_ROOT_NAMESPACE:-}" ]; then
  exec unshare --mount --propagation private \
    env BRELLIN_FRESH_ROOT_NAMESPACE=1 bash "$0" "$@"
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-root.sh: debootstrap and chroot need root" >&2
  exit 1
fi

started=$SECONDS
say() { printf 'fresh-root [%4ss] %s\n' $((SECONDS - started)) "$*"; }

work=$(mktemp -d /var/tmp/brellin-fresh-root.XXXXXX)
mounted=()
cleanup() {
  local status=$? root pid i
  # Processes still running in a root (a server a failed test left behind) end first.
  for root in "$work"/base "$work"/first "$work"/second; do
    [ -d "$root" ] || continue
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
      [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "$pid" 2>/dev/null || true
    done
  done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
  done
  rm -rf --one-file-system "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The Debian archive and suites this machine's apt uses (one-line and deb822 sources alike),
# and its proxy, if it has one.
mapfile -t sources < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' \
  'Identifier: Packages' 2>/dev/null | sort -u | awk '$2 ~ /^bookworm(-updates|-security)?$/')
mirror=$(printf '%s\n' "${sources[@]}" | awk '$2 == "bookworm" { print $1; exit }')
if [ -z "$mirror" ]; then
  echo "fresh-root.sh: this machine's apt has no source for Debian 12 (bookworm)" >&2
  exit 1
fi
proxy=$(apt-config dump Acquire::http::Proxy --format '%v%n' 2>/dev/null | head -n1)
[ -z "$proxy" ] || export http_proxy="$proxy"

mount_in() { # mount_in ROOT: what a program in the root needs of the running system
  local root=$1
  mount -t proc proc "$root/proc" && mounted+=("$root/proc")
  mount -t sysfs sysfs "$root/sys" && mounted+=("$root/sys")
  mount --bind /dev "$root/dev" && mounted+=("$root/dev")
  mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts")
  mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm" && mounted+=("$root/dev/shm")
}
in_root() { # in_root ROOT COMMAND...: as root in the root, with a clean environment
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
}
as_user() { # as_user ROOT USER COMMAND: a login shell of the user, without a display
  chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    /usr/sbin/runuser -l "$2" -c "$3" </dev/null
}

say "debootstrap --variant=minbase bookworm from $mirror"
base=$work/base
if ! debootstrap --variant=minbase bookworm "$base" "$mirror" >"$work/debootstrap.log" 2>&1; then
  tail -n 30 "$work/debootstrap.log" >&2
  exit 1
fi
# The root's apt reads the same suites as this machine's; services are not started in it
# (there is no init), as in any chroot.
for entry in "${sources[@]}"; do
  set -- $entry
  printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\n\n' "$1" "$2"
done >"$base/etc/apt/sources.list.d/debian.sources"
rm -f "$base/etc/apt/sources.list"
[ -z "$proxy" ] || printf 'Acquire::http::Proxy "%s";\n' "$proxy" >"$base/etc/apt/apt.conf.d/90proxy"
printf '#!/bin/sh\nexit 101\n' >"$base/usr/sbin/policy-rc.d"
chmod 755 "$base/usr/sbin/policy-rc.d"
cp /etc/resolv.conf "$base/etc/resolv.conf" 2>/dev/null || true
cp -a "$base" "$work/second"

# The first root: a machine whose administrator installed sudo and gave the user "clerk" the
# right to use it (without a password: CI has no terminal to type one at), and a user
# "visitor" who may not use it.
first=$work/first
mv "$base" "$first"
mount_in "$first"
say "sudo and two users in the first root"
in_root "$first" apt-get update -qq >"$work/apt.log" 2>&1 &&
  in_root "$first" apt-get install -y -qq --no-install-recommends sudo >>"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; exit 1; }
in_root "$first" useradd --create-home --shell /bin/bash --groups sudo clerk
in_root "$first" useradd --create-home --shell /bin/bash visitor
printf 'clerk ALL=(ALL:ALL) NOPASSWD: ALL\n' >"$first/etc/sudoers.d/clerk"
chmod 440 "$first/etc/sudoers.d/clerk"
git clone --quiet --no-hardlinks "$source_tree" "$first/home/clerk/brellin"
in_root "$first" chown -R clerk:clerk /home/clerk/brellin
git clone --quiet --no-hardlinks "$source_tree" "$first/home/visitor/brellin"
in_root "$first" chown -R visitor:visitor /home/visitor/brellin

say "install-deps.sh as a user whom sudo does not let in"
if as_user "$first" visitor 'cd brellin && bash scripts/install-deps.sh' >"$work/visitor.log" 2>&1; then
  echo "fresh-root.sh: install-deps.sh went on for a user who may not use sudo:" >&2
  cat "$work/visitor.log" >&2
  exit 1
fi
if ! grep -q 'these packages are missing: .*qt6-base-dev' "$work/visitor.log"; then
  echo "fresh-root.sh: install-deps.sh did not list the missing packages for a user who may" >&2
  echo "not use sudo:" >&2
  cat "$work/visitor.log" >&2
  exit 1
fi
sed 's/^/  | /' "$work/visitor.log"

say "bash scripts/run-demo.sh as clerk"
as_user "$first" clerk 'cd brellin && bash scripts/run-demo.sh' >"$work/demo.log" 2>&1 ||
  { tail -n 80 "$work/demo.log" >&2; exit 1; }
grep -v '^QStandardPaths' "$work/demo.log" | tail -n 4 | sed 's/^/  | /'
say "bash scripts/test.sh as clerk"
as_user "$first" clerk 'cd brellin && bash scripts/test.sh' >"$work/test.log" 2>&1 ||
  { tail -n 80 "$work/test.log" >&2; exit 1; }
grep -E -A 12 'tests passed|tests failed' "$work/test.log" | sed 's/^/  | /'

# The reports of the build tree: the demo's first invoice and the invoices of the customer
# with the most orders, in both editions, over the demo databases (default report settings).
cat >"$work/reports.sh" <<'SCRIPT'
# reports.sh GENDB EXPORT FOLDER: the customers' names come from FOLDER/customer-EDITION,
# or, where that is missing, from the database (sqlite3).
set -euo pipefail
gendb=$1 exporter=$2 folder=$3
mkdir -p "$folder"
cd "$folder"
for edition in en ar; do
  arabic=()
  [ "$edition" = ar ] && arabic=(--arabic)
  "$gendb" --output "demo-$edition.db" "${arabic[@]}" >/dev/null
  [ -f "customer-$edition" ] || sqlite3 "demo-$edition.db" "SELECT c.CompanyName FROM Customers c
    JOIN Orders o ON o.CustomerID = c.CustomerID GROUP BY c.CustomerID
    ORDER BY COUNT(*) DESC, c.CustomerID LIMIT 1;" >"customer-$edition"
  "$exporter" --database "demo-$edition.db" --edition "$edition" --order 10248 \
    --output "invoice-$edition.pdf" >/dev/null
  "$exporter" --database "demo-$edition.db" --edition "$edition" \
    --customer "$(cat "customer-$edition")" --output "customer-$edition.pdf" >/dev/null
done
SCRIPT
reports() { # reports ROOT GENDB EXPORT: as clerk, into /home/clerk/reports
  cp "$work/reports.sh" "$1/var/tmp/reports.sh"
  as_user "$1" clerk "bash /var/tmp/reports.sh $2 $3 /home/clerk/reports" >"$work/reports.log" 2>&1 ||
    { cat "$work/reports.log" >&2; exit 1; }
}
say "reports from the build tree"
reports "$first" /home/clerk/brellin/build/apps/gendb/brellin-gendb \
  /home/clerk/brellin/build/apps/export/brellin-export
debs=("$first"/home/clerk/brellin/build/tests/package/debian_packages/*.deb)
[ -e "${debs[0]}" ] || { echo "fresh-root.sh: the test run built no Debian packages" >&2; exit 1; }

# The second root installs only the packages (and what they depend on), as a user would.
second=$work/second
mount_in "$second"
say "the second root installs only the packages: ${debs[*]##*/}"
mkdir -p "$second/var/tmp/debs"
cp "${debs[@]}" "$second/var/tmp/debs/"
in_root "$second" apt-get update -qq >"$work/apt2.log" 2>&1 &&
  in_root "$second" sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /var/tmp/debs/*.deb' \
    >>"$work/apt2.log" 2>&1 || { cat "$work/apt2.log" >&2; exit 1; }
in_root "$second" useradd --create-home --shell /bin/bash clerk
mkdir -p "$second/home/clerk/reports"
cp "$first"/home/clerk/reports/customer-en "$first"/home/clerk/reports/customer-ar "$second/home/clerk/reports/"
in_root "$second" chown -R clerk:clerk /home/clerk/reports
say "reports from the packages"
reports "$second" /usr/bin/brellin-gendb /usr/bin/brellin-export

# Same fonts (names without their subset tags, types, embedding) and the same text, page by
# page.
differ=0
for name in invoice-en invoice-ar customer-en customer-ar; do
  built=$first/home/clerk/reports/$name.pdf packaged=$second/home/clerk/reports/$name.pdf
  for pdf in "$built" "$packaged"; do
    [ -s "$pdf" ] || { echo "fresh-root.sh: no report $pdf" >&2; exit 1; }
    pdffonts "$pdf" | tail -n +3 | sed -E 's/^[A-Z]{6}\+//; s/ +[0-9]+ +[0-9]+ *$//' >"$pdf.fonts"
    pdftotext -layout "$pdf" "$pdf.txt"
  done
  if ! diff -u "$built.fonts" "$packaged.fonts" || ! diff -u "$built.txt" "$packaged.txt"; then
    echo "fresh-root.sh: $name.pdf from the packages differs from the build tree's" >&2
    differ=1
  else
    echo "  $name.pdf: the same fonts ($(awk '{ print $1 }' "$built.fonts" | sort -u | paste -s -d ' ')) and text on $(tr -cd '\f' <"$built.txt" | wc -c) pages"
  fi
done
[ "$differ" -eq 0 ] || exit 1
say "done"
