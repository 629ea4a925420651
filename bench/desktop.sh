# Sourced by bench/startup and bench/idle: a private X server, private HOME, runtime, config
# and data folders under $work, and helpers to start a program and end it again.
# Needs Xvfb, and the probes of the build tree (glide-xwatch, glide-pingprobe).

bench_desktop() {
    work=$(mktemp -d /tmp/glide-bench.XXXXXX)
    mkdir -p "$work/home" "$work/config" "$work/runtime"
    chmod 700 "$work/runtime"
    export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
    unset GLIDE_DEBUG GLIDE_DATA QT_QPA_PLATFORM
    # BENCH_DISPLAY picks the display number; otherwise the first free one from 91.
    n=${BENCH_DISPLAY:-91}
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do
        n=$((n + 1))
    done
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    tries=0
    while [ ! -e "/tmp/.X11-unix/X$n" ] && [ $tries -lt 100 ]; do
        sleep 0.05
        tries=$((tries + 1))
    done
    trap bench_cleanup EXIT INT TERM
}

bench_cleanup() {
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}

# bench_end PID: ends the program and waits until it is gone (a later start of Glide would
# otherwise hand over to it).
bench_end() {
    kill "$1" 2>/dev/null || true
    tries=0
    while [ -e "/proc/$1" ] && [ $tries -lt 200 ]; do
        sleep 0.02
        tries=$((tries + 1))
    done
}

# bench_median: the median of the numbers on standard input, one a line.
bench_median() {
    sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# bench_ratio A B: A / B with two decimals.
bench_ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "nan"}'
}
