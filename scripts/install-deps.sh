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
  mdbtools mdbtools-dev poppler-utils
  clang-format python3
  libsaxonhe-java default-jre-headless libxml2-utils libqrencode-dev zbar-tools qpdf
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Installing needs root: as root directly, else through sudo, which would drop
# DEBIAN_FRONTEND from the environment, so it is passed on through env.
export DEBIAN_FRONTEND=noninteractive
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps.sh: these packages are missing: ${missing[*]}" >&2
    echo "Installing them needs root, and sudo is not installed. Run the same command as root" >&2
    echo "(su -c 'bash scripts/install-deps.sh'), or install sudo, or install the packages." >&2
    exit 1
  fi
  as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
