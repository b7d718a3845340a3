#!/usr/bin/env bash
# Whole-process measurements of the desktop host, offscreen (Mesa's software GL when there is no GPU):
#   - exec to first frame: from just before the exec to the moment the host has drawn its first
#     frame (--frames 1 --startup-times reports that moment), median and best of RUNS runs, file
#     cache warm; the whole process (exit included) beside it, and hyperfine's view of the whole
#     process when it is installed. Goal: 75 ms.
#   - peak memory: "Maximum resident set size" of /usr/bin/time -v over 60 frames, with the
#     installed Japanese font loaded (the run's trace must show the font stand-in), and again over
#     900 frames (30 s of game time), which must not be more. Goal: 64 MB.
#   - the headless host's start, for the share of the GL driver in the figures above.
# Both for the game's first screen (the title when the resource package counts as downloaded) and
# for the engine demo (--demo), whose caption always loads the Japanese font.
#
# Usage: tools/measure.sh [BUILD_DIR]   (default build/default; RUNS=20 by default)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
host=$build/desktop/zefina
runs=${RUNS:-20}
start_goal_ms=75
memory_goal_mb=64

if [ ! -x "$host" ]; then
    echo "measure: no host at $host (build it first)" >&2
    exit 2
fi
if [ ! -x /usr/bin/time ]; then
    echo "measure: /usr/bin/time is needed for the memory figure (apt-get install time)" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of its own, so that a rebuild of the tree during the runs changes nothing.
cp "$host" "$work/zefina"
host=$work/zefina

# A writable folder where the resource package counts as downloaded, so that the game's start-up
# goes to the title rather than to the first-run download screen. Made fresh for every run.
fresh_writable() {
    rm -rf "$work/w"
    mkdir -p "$work/w"
    : >"$work/w/project.manifest"
}

now_us() { echo $(($(date +%s%N) / 1000)); }

# Prints, over $runs runs: the median and the best time from the exec to the first frame drawn (the
# host says when, with --startup-times), and the median of the whole process (exit included).
time_first_frame() {
    local first=() whole=()
    for _ in 1 2 3; do # warm-up: file cache, font cache
        fresh_writable
        "$host" --writable "$work/w" "$@" --frames 1 >/dev/null 2>&1
    done
    for ((i = 0; i < runs; i++)); do
        fresh_writable
        local t0 t1 at
        t0=$(date +%s%N)
        "$host" --writable "$work/w" "$@" --frames 1 --startup-times >/dev/null 2>"$work/start.txt"
        t1=$(date +%s%N)
        at=$(sed -n 's/.*first frame at \([0-9.]*\) s of the epoch.*/\1/p' "$work/start.txt")
        first+=("$(awk -v at="$at" -v t0="$t0" 'BEGIN { printf "%d", (at - t0 / 1e9) * 1e6 }')")
        whole+=($(((t1 - t0) / 1000)))
    done
    median() { sort -n | awk '{a[NR] = $1} END { printf "%.1f", ((NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) / 1000 }'; }
    best() { sort -n | head -1 | awk '{ printf "%.1f", $1 / 1000 }'; }
    echo "$(printf '%s\n' "${first[@]}" | median) $(printf '%s\n' "${first[@]}" | best) $(printf '%s\n' "${whole[@]}" | median)"
}

# Peak resident memory in MB of a run of FRAMES frames, and whether the Japanese stand-in font was
# loaded.
peak_memory() {
    local frames=$1
    shift
    fresh_writable
    local report="$work/time.txt" trace="$work/trace.jsonl"
    /usr/bin/time -v "$host" --writable "$work/w" "$@" --frames "$frames" --trace "$trace" >/dev/null 2>"$report" || true
    local kb font
    kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$report")
    if grep -q 'not found in the data; drawing it with' "$trace"; then font=yes; else font=no; fi
    awk -v kb="$kb" -v font="$font" 'BEGIN { printf "%.1f %s\n", kb / 1024, font }'
}

# The class of the first scene and of its first child (the screen's layer), from a dump.
first_scene() {
    fresh_writable
    echo "dump $work/first.json" >"$work/first.txt"
    "$host" --writable "$work/w" "$@" --headless --script "$work/first.txt" >/dev/null 2>&1 || true
    grep -m2 '"class"' "$work/first.json" 2>/dev/null | sed -E 's/.*"class": "([^"]*)".*/\1/' | paste -sd'>' - |
        sed 's/>/ > /' || echo "(none)"
}

verdict() { # value goal
    awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g) ? "within the goal" : "over the goal" }'
}

echo "host: $build/desktop/zefina (run from a copy)"
echo "GL:   $("$host" --demo --offscreen --frames 1 --writable "$work/w" 2>&1 | sed -n 's/^video: //p' | head -1)"
echo

for what in game demo; do
    args=(--offscreen)
    [ "$what" = demo ] && args+=(--demo)
    if [ "$what" = demo ]; then scene=$(first_scene --demo); else scene=$(first_scene); fi
    read -r median best whole < <(time_first_frame "${args[@]}")
    read -r mb font < <(peak_memory 60 "${args[@]}")
    read -r long _ < <(peak_memory 900 "${args[@]}")
    echo "$what (first scene: $scene)"
    echo "  exec to first frame:  median $median ms, best $best ms over $runs runs ($(verdict "$median" $start_goal_ms), $start_goal_ms ms)"
    echo "  whole process:        median $whole ms (start, one frame, exit)"
    echo "  peak memory:          $mb MB, Japanese font loaded: $font ($(verdict "$mb" $memory_goal_mb), $memory_goal_mb MB)"
    echo "  after 900 frames:     $long MB (a frame loop that leaks shows here)"
done

read -r median best whole < <(time_first_frame --headless)
echo
echo "headless game (no GL), exec to first frame: median $median ms, best $best ms; whole process $whole ms"

if command -v hyperfine >/dev/null; then
    echo
    fresh_writable
    hyperfine --warmup 3 --runs "$runs" --prepare "rm -rf '$work/w' && mkdir -p '$work/w' && : > '$work/w/project.manifest'" \
        "'$host' --writable '$work/w' --offscreen --frames 1" \
        "'$host' --writable '$work/w' --offscreen --demo --frames 1"
fi
