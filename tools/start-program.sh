#!/usr/bin/env bash
# Prepares the program folder app/ (the template database and an empty Fonts
# folder) and starts the program there; under a virtual display when there is
# no display.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p app/Fonts
cp build/DBM.mdb app/DBM.mdb
cd app
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ../build/src/app/vorn
else
  exec xvfb-run -a ../build/src/app/vorn
fi
