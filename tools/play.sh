#!/usr/bin/env bash
# Sets everything up, builds, and runs the game on the demo pack. Extra arguments go to the host.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [ -x build/default/desktop/zefina ]; then
    exec build/default/desktop/zefina "$@"
else
    exec build/default/tools/engine_demo "$@"
fi
