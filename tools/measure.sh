#!/usr/bin/env bash
# Whole-process measurements of the desktop host, offscreen (Mesa's software GL when there is no GPU):
#   - exec to first frame: from just before the exec to the moment the host has drawn its first
#     frame (--frames 1 --startup-times reports that moment), median and best of RUNS runs, file
#     cache warm; the whole process (exit included) beside it, and hyperfine's view of the whole
#     process when it is installed. Goal: 75 ms.
#   - peak memory: "Maximum resident set size" of /usr/bin/time -v over 60 frames, with the
#     installed Japanese font loaded (the run's trace must show the font stand-in), and again over
#     900 frames (30 s of game time), which must not be more. Goal: 64 MB.
#   - peak memory without the GL driver's libraries: the peak of an open-ended offscreen run of the
#     title, less what the driver's shared libraries (LLVM, the DRI driver, EGL, ...) hold resident
#     in it. Goal: 48 MB.
#   - the headless host's start, for the share of the GL driver in the figures above, and its peak
#     memory over 300 s and over 36,000 s of game time of the title (the two within 1 MB).
#   - an open-ended offscreen run (no script, no limit) for IDLE_SECONDS: its frames a second of
#     wall time (the host's closing "video:" line; goal: at most 31) and its CPU time.
#   - with Xvfb installed: the CPU time of the title standing still in a window for IDLE_SECONDS
#     (20 by default) on a virtual display, after 5 s of start. Goal: 5 % of a core.
#   - with the onscripter package installed: the same figures of that engine showing one line of
#     Japanese text in the same font, as a measuring stick (its script is made here).
# Both for the game's first screen (the title when the resource package counts as downloaded) and
# for the engine demo (--demo), whose caption always loads the Japanese font.
#
# Usage: tools/measure.sh [BUILD_DIR]   (default build/default; RUNS=20 by default)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
host=$build/desktop/zefina
runs=${RUNS:-20}
idle_seconds=${IDLE_SECONDS:-20}
start_goal_ms=75
memory_goal_mb=64
memory_without_driver_goal_mb=48
idle_goal_percent=5
offscreen_fps_goal=31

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
echo "GL:   $("$host" --demo --offscreen --frames 1 --verbose --writable "$work/w" 2>&1 | sed -n 's/^video: //p' | head -1)"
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

# Runs "$@" in the background, waits 5 s, then prints the share of a core it used over the next
# $idle_seconds seconds and ends it (SIGTERM, which the host takes as a close).
cpu_while_idle() {
    "$@" >"$work/idle.txt" 2>&1 &
    local pid=$! a b
    sleep 5
    a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep "$idle_seconds"
    b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    awk -v a="$a" -v b="$b" -v t="$(getconf CLK_TCK)" -v s="$idle_seconds" 'BEGIN { printf "%.2f", (b - a) / t / s * 100 }'
}

# Peak resident memory of "$@" after 4 s, and what the GL driver's libraries hold of it (MB).
memory_without_driver() {
    "$@" >/dev/null 2>&1 &
    local pid=$! hwm drv
    sleep 4
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    drv=$(awk '/^[0-9a-f]+-[0-9a-f]+ / {name = $6}
        /^Rss:/ { if (name ~ /(libLLVM|\/dri\/|libgallium|_mesa\.so|libglapi|libgbm|libGLdispatch|libGLESv2|libEGL\.so|libGLX\.so|libz3|libdrm|libvulkan|libxshmfence|libsensors|libedit)/) s += $2 }
        END { print s + 0 }' "/proc/$pid/smaps")
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    awk -v h="$hwm" -v d="$drv" 'BEGIN { printf "%.1f %.1f %.1f\n", h / 1024, d / 1024, (h - d) / 1024 }'
}

echo
fresh_writable
read -r peak driver rest < <(memory_without_driver "$host" --writable "$work/w" --offscreen)
echo "offscreen title, peak memory $peak MB: GL driver libraries $driver MB, the rest $rest MB ($(verdict "$rest" $memory_without_driver_goal_mb), $memory_without_driver_goal_mb MB)"
for s in 300 36000; do
    fresh_writable
    /usr/bin/time -v "$host" --writable "$work/w" --headless --seconds "$s" >/dev/null 2>"$work/time.txt" || true
    echo "headless title over $s s of game time: peak $(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$work/time.txt") MB"
done

fresh_writable
offscreen_cpu=$(cpu_while_idle "$host" --writable "$work/w" --offscreen --verbose)
fps=$(sed -n 's/^video: .*(\([0-9.]*\) a second).*/\1/p' "$work/idle.txt" | tail -1)
echo "offscreen without limits: ${fps:-?} frames a second of wall time ($(verdict "${fps:-99}" $offscreen_fps_goal), $offscreen_fps_goal), $offscreen_cpu % of a core; $(sed -n 's/^video: //p' "$work/idle.txt" | tail -1)"

peer=$(command -v onscripter || echo /usr/games/onscripter)
peer_dir() { # DIR WAIT: a folder with the peer's script showing one line, with a click wait or ending
    mkdir -p "$1"
    ln -sf "$(fc-match -f '%{file}' 'sans-serif:lang=ja')" "$1/default.ttf"
    printf ';$V100G100S1280,720\n*define\ngame\n*start\n!s0\n名探偵ゼフィーナの事件簿%s\nend\n' "$2" | iconv -f UTF-8 -t SHIFT_JIS >"$1/0.txt"
}

if command -v Xvfb >/dev/null; then
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 2
    fresh_writable
    window_cpu=$(DISPLAY=$display cpu_while_idle "$host" --writable "$work/w" --verbose)
    echo "idle title in a window (Xvfb, software GL), ${idle_seconds} s: $window_cpu % of a core ($(verdict "$window_cpu" $idle_goal_percent), $idle_goal_percent %); $(sed -n 's/^video: //p' "$work/idle.txt" | tail -1)"
    if [ -x "$peer" ]; then
        peer_dir "$work/peer_idle" '\'
        echo "  peer ($peer), one line on a click wait: $(DISPLAY=$display cpu_while_idle "$peer" -r "$work/peer_idle") % of a core"
    fi
    kill "$xvfb" 2>/dev/null || true
fi

if [ -x "$peer" ]; then
    peer_dir "$work/peer_once" ''
    peer_run() { SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$peer" -r "$work/peer_once" >/dev/null 2>&1; }
    for _ in 1 2 3; do peer_run; done
    times=()
    for ((i = 0; i < runs; i++)); do
        t0=$(date +%s%N)
        peer_run
        t1=$(date +%s%N)
        times+=($(((t1 - t0) / 1000)))
    done
    /usr/bin/time -v env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$peer" -r "$work/peer_once" >/dev/null 2>"$work/time.txt" || true
    echo "peer, one line shown then ended (whole process, dummy video and sound): median $(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END { printf "%.1f", ((NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) / 1000 }') ms; peak memory $(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$work/time.txt") MB"
fi

if command -v hyperfine >/dev/null; then
    echo
    fresh_writable
    hyperfine --warmup 3 --runs "$runs" --prepare "rm -rf '$work/w' && mkdir -p '$work/w' && : > '$work/w/project.manifest'" \
        "'$host' --writable '$work/w' --offscreen --frames 1" \
        "'$host' --writable '$work/w' --offscreen --demo --frames 1"
fi
