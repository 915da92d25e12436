# shellcheck shell=bash
# An X session of its own for the scripts that run the game in a real window
# (the end-to-end play and the benchmarks): Xvfb on a free display with
# openbox as window manager, and the ending of what a script started.
# Sourced, not run.
#
# The server, the window manager and the program under test run at a higher
# priority where the system allows it (as root): the scripts time what a
# player would see on a machine given to the game, and the builds and tests
# that share a build machine would otherwise stretch those times many fold.

xvfb_pid=""
wm_pid=""

# Ends one process this shell started: TERM, then KILL for one that has not
# ended within three seconds.
stop() {
    local pid=$1
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 30); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
}

# Raises a process and the threads it has so far to the test's priority;
# threads it starts later inherit it. Quietly does nothing where refused.
boost() {
    local task
    for task in /proc/"$1"/task/*; do
        renice -n -10 -p "${task##*/}" >/dev/null 2>&1 || true
    done
}

# The wall clock in milliseconds, for the deadlines and the times the
# scripts report.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts the server and the window manager and exports DISPLAY; their
# output goes to LOG_DIR. -displayfd lets the server take a free display
# number itself, so parallel runs and other servers never clash. DEADLINE_MS
# (a date +%s%N reading in milliseconds; 20 s from now when not given or
# empty) bounds the waits by the clock, not by a count of polls, which a
# loaded machine stretches many fold. SCREEN (WxHxDEPTH, default
# 1280x1024x24) is the size of the X screen.
start_x_session() {
    local log_dir=$1 number_file
    # A battle played here keeps its automatic saves beside the logs, not in
    # the data folder of whoever runs the tests.
    export XDG_DATA_HOME=${XDG_DATA_HOME:-$log_dir/data}
    # Settings a run changes (F1, full screen, the window's size) are kept
    # beside the logs; every session starts from the defaults, whatever an
    # earlier run left there, and never touches the real ones.
    rm -rf "$log_dir/config"
    export XDG_CONFIG_HOME=$log_dir/config
    local deadline=${2:-$(($(now_ms) + 20000))}
    local screen=${3:-1280x1024x24}
    number_file=$(mktemp)
    # -noreset: by default the server resets itself whenever its last client
    # leaves, and until openbox is connected every xwininfo poll below is
    # that last client. A window manager connecting during such a reset was
    # turned away ("Failed to open the display") in about 1 start of 20 to
    # 40 here; with -noreset, in none of 250.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$number_file" >"$log_dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    boost "$xvfb_pid"
    while [ "$(now_ms)" -lt "$deadline" ]; do
        grep -q '^[0-9]' "$number_file" 2>/dev/null && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    local display
    display=$(head -n 1 "$number_file" | tr -d '[:space:]')
    rm -f "$number_file"
    if [ -z "$display" ]; then
        echo "Xvfb did not start (or gave no display number in time)" >&2
        return 1
    fi
    export DISPLAY=":$display"
    openbox >"$log_dir/openbox.log" 2>&1 &
    wm_pid=$!
    boost "$wm_pid"
    while [ "$(now_ms)" -lt "$deadline" ]; do
        # grep reads to the end: leaving early would break xwininfo's pipe.
        [ "$(xwininfo -root -tree 2>/dev/null | grep -c '"Openbox"')" -gt 0 ] && return 0
        sleep 0.1
    done
    echo "openbox did not start in time" >&2
    return 1
}

stop_x_session() {
    stop "$wm_pid"
    stop "$xvfb_pid"
}
