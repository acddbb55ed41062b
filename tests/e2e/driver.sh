# The walkthroughs' driver, sourced by each of them. It gives a private X screen, servers on
# 127.0.0.1, the real programs in fresh program folders, clicks and keys through xdotool and
# a picture of the screen at each step. Every wait is bounded; every process started here
# is ended by the exit trap.
#
# Set by CTest: QV_BIN_DIR (the runnable install), QV_SOURCE_DIR, E2E_OUT (pictures).
set -euo pipefail
: "${QV_BIN_DIR:?}" "${QV_SOURCE_DIR:?}" "${E2E_OUT:?}"
source "$QV_SOURCE_DIR/scripts/lib/desktop.sh"

walk=$(basename "$0" .sh)
work=$(mktemp -d)
started=()
step_number=0
mkdir -p "$E2E_OUT"
rm -f "$E2E_OUT/$walk"-*.png "$E2E_OUT/contact-sheet.png"

# The tests' environment is for offscreen windows; these are real ones.
export QT_QPA_PLATFORM=xcb
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset QT_SCALE_FACTOR
# Xlib hands strndup() strings that end at their length, not at a NUL; the strict check
# takes that for an overflow in every X client.
export ASAN_OPTIONS=${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}

end_started() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${started[@]}"; do
        for _ in $(seq 1 30); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap end_started EXIT

fail() {
    echo "$walk: $*" >&2
    shoot failure || true
    local log
    for log in "$work"/*.log; do
        [ -e "$log" ] && { echo "--- $(basename "$log")"; tail -n 40 "$log"; } >&2
    done
    exit 1
}

# Waits at most $1 seconds for the command after it to succeed.
wait_until() {
    local seconds=$1
    shift
    for _ in $(seq 1 $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Records a process this walkthrough started, so the trap ends it.
track() { started+=("$1"); }

# A private X screen, chosen by the server itself, so walkthroughs can run side by side.
start_display() {
    Xvfb -displayfd 7 -screen 0 1280x800x24 -nolisten tcp 7>"$work/display" 2>"$work/xvfb.log" &
    track $!
    wait_until 10 grep -q '[0-9]' "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$work/display")"
}

# Saves the whole screen as <walk>-NN-<name>.png.
shoot() {
    step_number=$((step_number + 1))
    local file
    file=$(printf '%s/%s-%02d-%s.png' "$E2E_OUT" "$walk" "$step_number" "$1")
    sleep 0.4 # let the last change paint
    import -window root "$work/shot.png"
    mv "$work/shot.png" "$file"
    echo "step $step_number: $1"
}

# Clicks at x,y inside the window (its own coordinates, as the windows lay out their controls).
click_in() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Types the text into the window that has the focus. ASCII only: xdotool types any other
# character by remapping a key for a moment, and a busy program may read the key after the
# mapping is put back and lose the character.
type_text() {
    xdotool type --delay 15 "$1"
}

# Whether the process is still there.
alive() { kill -0 "$1" 2>/dev/null; }
gone() { ! kill -0 "$1" 2>/dev/null; }

# Starts a program of the folder $1 ("Quelvar", "Tormise", "update") in the background, its
# single-instance lock inside the folder; prints nothing, sets $program_pid.
start_program() {
    local folder=$1 name=$2
    QV_INSTANCE_LOCK_DIR=$folder "$folder/$name" >>"$work/$name.log" 2>&1 &
    program_pid=$!
    track "$program_pid"
}

# Our HTTP test server on a site file ($1, JSON) and a folder of files ($2); sets $http_pid
# and $http_port.
start_http() {
    local site=$1 root=$2 dir
    dir=$(mktemp -d -p "$work")
    python3 "$QV_SOURCE_DIR/tests/support/http_server.py" --site "$site" --root "$root" \
        --port-file "$dir/port" --lifetime 300 >"$dir/out" 2>&1 &
    http_pid=$!
    track "$http_pid"
    wait_until 10 test -s "$dir/port" || fail "the HTTP server did not start"
    http_port=$(cat "$dir/port")
}

# lighttpd serving the folder $1 with the redirects of the lines "from to" in $2; sets
# $lighttpd_port.
start_lighttpd() {
    local root=$1 redirects=$2 conf=$work/lighttpd.conf rules="" from to
    lighttpd_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    while read -r from to; do
        [ -n "$from" ] && rules+="\"^$from\$\" => \"$to\","
    done <"$redirects"
    cat >"$conf" <<CONF
server.document-root = "$root"
server.bind = "127.0.0.1"
server.port = $lighttpd_port
server.modules = ("mod_redirect")
index-file.names = ("index.html")
mimetype.assign = (".html" => "text/html; charset=utf-8", ".xml" => "text/xml")
url.redirect = ($rules)
url.redirect-code = 301
CONF
    /usr/sbin/lighttpd -D -f "$conf" >"$work/lighttpd.log" 2>&1 &
    track $!
    wait_until 10 curl -sf -o /dev/null "http://127.0.0.1:$lighttpd_port/" || fail "lighttpd did not start"
}

# This walkthrough's pictures on one sheet, <walk>-contact-sheet.png.
contact_sheet() {
    montage -font DejaVu-Sans -pointsize 11 -label '%t' "$E2E_OUT/$walk"-[0-9][0-9]-*.png -tile 4x \
        -geometry 400x250+4+4 "$E2E_OUT/$walk-contact-sheet.png"
}

# Whether no visible window's name matches $1.
gone_window() {
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]
}
