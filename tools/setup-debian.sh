#!/usr/bin/env bash
# Installs what the program needs on Debian 12 and builds it into build/.
# With --tests it also installs what only the tests use (the formatter the
# source check runs, the bar-code reader, the Access and PDF tools and the
# workbook tools the tests compare with (openpyxl, xlwt, xlrd, gnumeric's
# ssconvert), openssl for a test certificate, and the virtual card reader the
# card tests start their own PC/SC daemon with).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev libqt6sql6-sqlite libqt6sql6-odbc tdsodbc libgl1-mesa-dev
  libsodium-dev libcups2-dev libzint-dev
  libzip-dev libgsf-1-dev libfreexl-dev
  mdbtools-dev libsqlite3-dev
  gsoap libgsoap-dev libssl-dev zlib1g-dev ca-certificates
  libpcsclite-dev pcscd
  googletest libgtest-dev
  xvfb xauth fonts-thai-tlwg
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(clang-format-14 poppler-utils zbar-tools)
  packages+=(mdbtools openssl)
  # openpyxl reads back the workbooks the program writes; xlwt and gnumeric
  # write the test workbooks of Excel 97-2003, xlrd reads ours back.
  packages+=(python3-openpyxl python3-xlwt python3-xlrd gnumeric)
  # The card tests' virtual reader; never on a user's machine.
  packages+=(vsmartcard-vpcd)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
