#!/usr/bin/env bash
# Sets everything up, builds, and runs the game on the demo pack, a short case from the prologue
# to the staff roll (its placeholder pictures and sounds are drawn by the build). Extra arguments go to the desktop host (see --help), for example
# "--writable DIR" for a fresh installation that starts on the download screen, or "--demo" for the
# engine demo.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset default >/dev/null
if grep -q '^ZEFINA_BACKEND:BOOL=ON' build/default/CMakeCache.txt; then
    cmake --build --preset default --target zefina demo_assets
    exec build/default/desktop/zefina "$@"
fi
echo "play: the desktop host is switched off (ZEFINA_BACKEND); running the engine demo" >&2
cmake --build --preset default --target engine_demo
exec build/default/tools/engine_demo "$@"
