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
  mdbtools poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
