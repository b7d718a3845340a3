#!/usr/bin/env bash
# Sets everything up, builds, and runs the game on the demo pack (its placeholder pictures and
# sounds are drawn by the build). Extra arguments go to the desktop host (see --help), for example
# "--writable DIR" for a fresh installation that starts on the download screen, or "--demo" for the
# engine demo.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target zefina demo_assets
if [ -x build/default/desktop/zefina ]; then
    exec build/default/desktop/zefina "$@"
fi
echo "play: the desktop host was not built (is the SDL2 backend switched off?); running the engine demo" >&2
cmake --build --preset default --target engine_demo
exec build/default/tools/engine_demo "$@"
