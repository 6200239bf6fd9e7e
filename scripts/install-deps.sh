#!/usr/bin/env bash
# Installs every package the project needs to build, test and run, from Debian's archive.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config file
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools designer-qt6
  libqt6sql6-sqlite libqt6opengl6-dev libgl-dev
  libsqlite3-dev sqlite3
  postgresql libqt6sql6-psql libpq-dev
  fonts-liberation fonts-wine fonts-dejavu-core fonts-noto-core
  mdbtools mdbtools-dev poppler-utils mupdf-tools
  at-spi2-core python3-pyatspi xvfb dbus openbox
  clang-format python3 git
  zlib1g-dev
  help2man lintian devscripts debootstrap
  libsaxonhe-java default-jre-headless libxml2-utils libqrencode-dev zbar-tools qpdf
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Installing needs root: as root directly, else through sudo when this user may use it
# (without a password, or with one typed at a terminal), which would drop DEBIAN_FRONTEND
# from the environment, so it is passed on through env.
export DEBIAN_FRONTEND=noninteractive
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  why="" user=$(id -un)
  if ! command -v sudo >/dev/null 2>&1; then
    why="sudo is not installed"
  elif ! sudo -n true 2>/dev/null; then
    if [ -t 0 ] && [ -t 2 ]; then
      echo "install-deps.sh: installing ${#missing[@]} missing packages needs sudo:" >&2
      sudo -v || why="sudo refused ($user may not use it here, or the password was wrong)"
    else
      why="sudo does not let $user in without a password, and there is no terminal to type one at"
    fi
  fi
  if [ -n "$why" ]; then
    echo "install-deps.sh: these packages are missing: ${missing[*]}" >&2
    echo "Installing them needs root, and $why. Install them as root:" >&2
    echo "  su -c 'apt-get update && apt-get install --no-install-recommends ${missing[*]}'" >&2
    echo "(or run this script as root, or as a user who may use sudo)." >&2
    exit 1
  fi
  as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
fi

# apt's progress stays in a log; only a failure shows it (its errors and the last lines).
log=$(mktemp "${TMPDIR:-/tmp}/install-deps.XXXXXX")
echo "install-deps.sh: installing ${#missing[@]} packages: ${missing[*]}" >&2
if ! { "${as_root[@]}" apt-get update -q && "${as_root[@]}" apt-get install -y -q \
      -o Dpkg::Use-Pty=0 --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  echo "install-deps.sh: apt-get failed:" >&2
  grep -E '^(E|W): |^dpkg: error|^Errors were encountered' "$log" >&2 || true
  echo "--- the last lines of its output (all of it is in $log):" >&2
  tail -n 25 "$log" >&2
  exit 1
fi
rm -f "$log"
echo "install-deps.sh: done" >&2
