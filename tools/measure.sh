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
#   - with Xvfb installed, in a window on a virtual display (software GL), each the median of REPEAT
#     runs (5 by default) beside the peer engine's figure taken in the same way:
#       - exec to first picture: the time from just before the exec to the first read of the screen
#         that finds a pixel that is not black (tools/measure/first_picture.cpp, built here; the screen is an
#         Xvfb of 1280 x 720 whose root starts black, no window manager, read whole in a loop: the
#         figure's resolution is one read, printed beside it). The same program and method for both,
#         so the peer's figure is its first picture, not its whole process. Goal: at most 1.2 x the
#         peer's.
#       - the CPU time of the title standing still for IDLE_SECONDS (20 by default), after 5 s of
#         start. Goal: 5 % of a core. Peer: one line of text on a click wait.
#       - a typed speech line waiting for Next, its arrow pulsing and the portrait blinking
#         (tools/measure/waiting_line.txt, from the title by "continue" at the first chapter's
#         checkpoint), over IDLE_SECONDS from 20 s after the start. Goal: at most the peer's (one
#         line on a click wait).
#       - speech lines typing at 20 letters a second (tools/measure/typing_lines.txt: Next every half
#         second), over IDLE_SECONDS from 12 s after the start. Goal: at most 1.5 x the peer's, which
#         types a 29-letter line at 20 letters a second, waits 0.5 s, clears it and types it again.
#     Each row also gives our host's closing "video:" line (frames drawn, share of the screen drawn).
#     The run's load average is printed, since the machine may be shared.
#   - with PLAYTHROUGH=1 (it takes a quarter of an hour or more): the whole demo playthrough offscreen
#     (tests/e2e/data/whole_game.txt from a fresh install, as fast as it runs): its CPU time, frames
#     drawn, peak memory, and the memory back on the title after it (when a screenshot of it has been
#     written, then 1 s later) beside the first title's (the same path: download, then the title).
#     Goal: within 10 % of the first title's. Resident memory, and of it the anonymous part (heap,
#     the driver's buffers) apart from file pages (libraries, the fonts' pages touched so far).
#   - the headless long-run check: peak memory over 300 s and over 36,000 s of game time on the
#     in-play screen of waiting_line.txt (lines typed at its start, then the pulse and the portrait's
#     blinking run every frame); the two within 1 MB.
#   - with the onscripter package installed: the peer engine, one line of Japanese text in the same
#     font (its scripts are made here), as a measuring stick.
# Both for the game's first screen (the title when the resource package counts as downloaded) and
# for the engine demo (--demo), whose caption always loads the Japanese font.
#
# Usage: tools/measure.sh [BUILD_DIR]   (default build/default; RUNS=20, REPEAT=5, IDLE_SECONDS=20,
#        PLAYTHROUGH=1 for the playthrough)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
host=$build/desktop/zefina
runs=${RUNS:-20}
idle_seconds=${IDLE_SECONDS:-20}
repeat=${REPEAT:-5}
start_goal_ms=75
memory_goal_mb=64
memory_without_driver_goal_mb=48
idle_goal_percent=5
first_picture_goal_ratio=1.2
typing_goal_ratio=1.5
title_after_play_goal_ratio=1.1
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

measure_scripts=$root/tools/measure
# ONLY="start memory offscreen window playthrough peer" picks sections (all but the playthrough by default).
section() {
    if [ -n "${ONLY:-}" ]; then [[ " $ONLY " == *" $1 "* ]]; else [ "$1" != playthrough ] || [ "${PLAYTHROUGH:-0}" = 1 ]; fi
}
median() { sort -n | awk '{a[NR] = $1} END { if (NR == 0) { print "?"; exit } printf "%.2f", (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "?" }'; }
load() { awk '{print $1}' /proc/loadavg; }

# A writable folder with the package installed and the first chapter as the checkpoint, so that the
# title's "continue" leads into play in two seconds: made once by a headless run through the
# download screen, then copied for each run (at_first_chapter).
installed_at_first_chapter() {
    [ -d "$work/installed" ] && return
    mkdir -p "$work/installed"
    printf 'wait 1\ntap 640 360\nwait 3\n' >"$work/install.txt"
    "$host" --writable "$work/installed" --headless --script "$work/install.txt" >/dev/null 2>&1 || true
    sed -i '/<key>SCP<\/key>/{n;s|<string>.*</string>|<string>scp_E1C1P1.plist</string>|}' "$work/installed/Config/config.plist"
}
at_first_chapter() {
    rm -rf "$work/w"
    cp -r "$work/installed" "$work/w"
}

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

peer=$(command -v onscripter || echo /usr/games/onscripter)
peer_dir() { # DIR WAIT: a folder with the peer's script showing one line, with a click wait or ending
    mkdir -p "$1"
    ln -sf "$(fc-match -f '%{file}' 'sans-serif:lang=ja')" "$1/default.ttf"
    printf ';$V100G100S1280,720\n*define\ngame\n*start\n!s0\n名探偵ゼフィーナの事件簿%s\nend\n' "$2" | iconv -f UTF-8 -t SHIFT_JIS >"$1/0.txt"
}

verdict() { # value goal
    awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g) ? "within the goal" : "over the goal" }'
}

echo "host: $build/desktop/zefina (run from a copy)"
echo "GL:   $("$host" --demo --offscreen --frames 1 --verbose --writable "$work/w" 2>&1 | sed -n 's/^video: //p' | head -1)"
echo

section start && for what in game demo; do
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

if section start; then
    read -r median best whole < <(time_first_frame --headless)
    echo
    echo "headless game (no GL), exec to first frame: median $median ms, best $best ms; whole process $whole ms"
fi

# Runs "$@" in the background, waits 5 s, then prints the share of a core it used over the next
# $idle_seconds seconds and ends it (SIGTERM, which the host takes as a close).
cpu_while_idle() { cpu_after 5 "$@"; }
# The same after SETTLE seconds of start.
cpu_after() {
    local settle=$1
    shift
    "$@" >"$work/idle.txt" 2>&1 &
    local pid=$! a b
    sleep "$settle"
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

if section memory; then
    echo
    fresh_writable
    read -r peak driver rest < <(memory_without_driver "$host" --writable "$work/w" --offscreen)
    echo "offscreen title, peak memory $peak MB: GL driver libraries $driver MB, the rest $rest MB ($(verdict "$rest" $memory_without_driver_goal_mb), $memory_without_driver_goal_mb MB)"
    installed_at_first_chapter
    for s in 300 36000; do
        at_first_chapter
        # The waiting line's script with its last wait stretched to the run's length.
        sed "\$ s/^wait .*/wait $s/" "$measure_scripts/waiting_line.txt" >"$work/long.txt"
        /usr/bin/time -v "$host" --writable "$work/w" --headless --script "$work/long.txt" >/dev/null 2>"$work/time.txt" || true
        echo "headless in-play line (pulse, blinking) over $s s of game time: peak $(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$work/time.txt") MB, $(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt") of wall time"
    done

fi
if section offscreen; then
    fresh_writable
    offscreen_cpu=$(cpu_while_idle "$host" --writable "$work/w" --offscreen --verbose)
    fps=$(sed -n 's/^video: .*(\([0-9.]*\) a second).*/\1/p' "$work/idle.txt" | tail -1)
    echo "offscreen without limits: ${fps:-?} frames a second of wall time ($(verdict "${fps:-99}" $offscreen_fps_goal), $offscreen_fps_goal), $offscreen_cpu % of a core; $(sed -n 's/^video: //p' "$work/idle.txt" | tail -1)"


fi

# The peer typing: a 29-letter line at 20 letters a second, 0.5 s, cleared, again.
peer_typing_dir() {
    mkdir -p "$1"
    ln -sf "$(fc-match -f '%{file}' 'sans-serif:lang=ja')" "$1/default.ttf"
    printf ';$V100G100S1280,720\n*define\ngame\n*start\n!s50\n*loop\n名探偵ゼフィーナの事件簿、霧見荘の朝に探偵がたどり着いた。\nwait 500\ntextclear\ngoto *loop\n' |
        iconv -f UTF-8 -t SHIFT_JIS >"$1/0.txt"
}

# REPEAT runs of cpu_after SETTLE "$@" (the writable folder made by PREPARE before each); prints the
# median and our host's last closing "video:" line.
repeated_cpu() {
    local prepare=$1 settle=$2
    shift 2
    local values=()
    for ((r = 0; r < repeat; r++)); do
        $prepare
        values+=("$(cpu_after "$settle" "$@")")
    done
    local video
    video=$(sed -n 's/^video: \(.*frames in.*\)/\1/p' "$work/idle.txt" | tail -1)
    echo "$(printf '%s\n' "${values[@]}" | median)|${video:--}"
}

if section window && command -v Xvfb >/dev/null; then
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 2
    [ -x "$peer" ] && peer_dir "$work/peer_idle" '\' && peer_typing_dir "$work/peer_typing"
    installed_at_first_chapter
    echo
    echo "in a window (Xvfb, software GL), medians of $repeat runs of ${idle_seconds} s, load average $(load) at the start:"

    IFS='|' read -r ours video < <(DISPLAY=$display repeated_cpu fresh_writable 5 "$host" --verbose --writable "$work/w")
    peer_still=-
    [ -x "$peer" ] && IFS='|' read -r peer_still _ < <(DISPLAY=$display repeated_cpu : 5 "$peer" -r "$work/peer_idle")
    echo "  still title:                 $ours % of a core ($(verdict "$ours" $idle_goal_percent), $idle_goal_percent %); peer, one line on a click wait: $peer_still %; $video"

    IFS='|' read -r ours video < <(DISPLAY=$display repeated_cpu at_first_chapter 20 "$host" --verbose --writable "$work/w" --script "$measure_scripts/waiting_line.txt")
    echo "  typed line waiting for Next: $ours % of a core, $(ratio "$ours" "$peer_still") x the peer's $peer_still % ($(verdict "$(ratio "$ours" "$peer_still")" 1), at most 1 x); $video"

    IFS='|' read -r ours video < <(DISPLAY=$display repeated_cpu at_first_chapter 12 "$host" --verbose --writable "$work/w" --script "$measure_scripts/typing_lines.txt")
    peer_typing=-
    [ -x "$peer" ] && IFS='|' read -r peer_typing _ < <(DISPLAY=$display repeated_cpu : 5 "$peer" -r "$work/peer_typing")
    echo "  typing speech lines:         $ours % of a core, $(ratio "$ours" "$peer_typing") x the peer's $peer_typing % typing ($(verdict "$(ratio "$ours" "$peer_typing")" $typing_goal_ratio), at most $typing_goal_ratio x); $video"
    kill "$xvfb" 2>/dev/null || true

    # First picture: a screen of exactly the window's size, black to begin with.
    if c++ -O2 -o "$work/first_picture" "$root/tools/measure/first_picture.cpp" -lX11 2>"$work/cc.txt"; then
        display=:$((90 + RANDOM % 100))
        Xvfb "$display" -screen 0 1280x720x24 -br -nolisten tcp >/dev/null 2>&1 &
        xvfb=$!
        sleep 2
        first_of() { # REPEAT runs of first_picture "$@" after 2 warm-up runs; prints "median_ms poll_ms"
            local t=() p=() a b
            for ((r = 0; r < repeat + 2; r++)); do
                [ "$1" = "$host" ] && fresh_writable
                if read -r a b < <(DISPLAY=$display "$work/first_picture" "$@" 2>/dev/null); then
                    ((r >= 2)) && t+=("$a") && p+=("$b")
                fi
                sleep 0.3
            done
            echo "$(printf '%s\n' "${t[@]}" | median) $(printf '%s\n' "${p[@]}" | median)"
        }
        read -r ours ours_poll < <(first_of "$host" --writable "$work/w")
        peer_first=-
        [ -x "$peer" ] && read -r peer_first _ < <(first_of "$peer" -r "$work/peer_idle")
        echo "  exec to first picture:       $ours ms (reads of $ours_poll ms), $(ratio "$ours" "$peer_first") x the peer's $peer_first ms ($(verdict "$(ratio "$ours" "$peer_first")" $first_picture_goal_ratio), at most $first_picture_goal_ratio x); load average $(load)"
        kill "$xvfb" 2>/dev/null || true
    else
        echo "  exec to first picture: not measured (tools/measure/first_picture.cpp needs a C++ compiler and Xlib: $(head -1 "$work/cc.txt"))"
    fi
fi

# The whole playthrough offscreen, then the title again; and the first title on the same path.
# Prints "CPU_S PEAK_MB RSS_MB ANON_MB|VIDEO" for SCRIPT, measured when its closing screenshot exists.
memory_at_end() {
    fresh_writable
    rm -f "$work/w/project.manifest" "$work/end.png"
    { cat "$1"; echo; echo "screenshot $work/end.png"; } >"$work/run.txt"
    "$host" --offscreen --verbose --writable "$work/w" --script "$work/run.txt" --keep-running >/dev/null 2>"$work/run.err" &
    local pid=$! cpu
    while [ ! -s "$work/end.png" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.2; done
    cpu=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep 1
    local figures
    figures=$(awk -v c="$cpu" -v t="$(getconf CLK_TCK)" '/^VmHWM/ {h = $2} /^VmRSS/ {r = $2} /^RssAnon/ {a = $2}
        END { printf "%.0f %.1f %.1f %.1f", c / t, h / 1024, r / 1024, a / 1024 }' "/proc/$pid/status")
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    echo "$figures|$(sed -n 's/^video: \(.*frames in.*\)/\1/p' "$work/run.err" | tail -1)"
}
if section playthrough; then
    printf 'wait 1\ntap 640 360\nwait 4\n' >"$work/first_title.txt"
    IFS='|' read -r first_figures _ < <(memory_at_end "$work/first_title.txt")
    read -r _ _ first_rss first_anon <<<"$first_figures"
    echo
    echo "whole playthrough offscreen (load average $(load) at the start):"
    IFS='|' read -r play_figures video < <(memory_at_end "$root/tests/e2e/data/whole_game.txt")
    read -r cpu peak rss anon <<<"$play_figures"
    echo "  $cpu s of CPU, peak $peak MB; $video"
    echo "  back on the title: $rss MB resident, $anon MB of it anonymous; the first title: $first_rss MB, $first_anon MB anonymous ($(ratio "$rss" "$first_rss") x; $(verdict "$(ratio "$rss" "$first_rss")" $title_after_play_goal_ratio), at most $title_after_play_goal_ratio x)"
fi

if section peer && [ -x "$peer" ]; then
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

if section start && command -v hyperfine >/dev/null; then
    echo
    fresh_writable
    hyperfine --warmup 3 --runs "$runs" --prepare "rm -rf '$work/w' && mkdir -p '$work/w' && : > '$work/w/project.manifest'" \
        "'$host' --writable '$work/w' --offscreen --frames 1" \
        "'$host' --writable '$work/w' --offscreen --demo --frames 1"
fi
