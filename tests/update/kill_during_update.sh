#!/usr/bin/env bash
# The real updater under Xvfb, killed at random moments of its download and its unpacking.
# After each kill the program in the folder must be the old or the new one, whole and
# running, and a second run of the updater must install the pack and end normally.
#
#   tests/update/kill_during_update.sh [build folder] [kills]
#
# The build folder holds bin/update (default: build). The pack comes from a local HTTP server
# that sends it at a limited rate, so the download lasts a few seconds; the pack's many small
# files make the unpacking last too. Everything lives in a temporary folder and is removed.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
kills=${2:-20}
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build" "$kills"
fi
[ -x "$build/bin/update" ] || { echo "no $build/bin/update" >&2; exit 1; }

work=$(mktemp -d /tmp/update-kill-XXXXXX)
server_pid=""
updater_pid=""
cleanup() {
    [ -n "$updater_pid" ] && kill -9 "$updater_pid" 2>/dev/null || true
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# --- the old and the new program, and the pack -------------------------------------------
printf '#include <stdio.h>\nint main(void) { puts(NAME); return 0; }\n' >"$work/program.c"
cc -O2 -DNAME='"old"' -o "$work/old" "$work/program.c"
cc -O2 -DNAME='"new"' -o "$work/new" "$work/program.c"
head -c 8M /dev/urandom >>"$work/new" # bytes past its last section: still a whole program
mkdir -p "$work/pack/Language" "$work/pack/Help"
cp "$work/new" "$work/pack/Quelvar"
echo "new language" >"$work/pack/Language/English.ini"
for i in $(seq 0 9); do mkdir -p "$work/pack/Help/$i"; done
/usr/bin/python3 -c "
import sys
for i in range(20000):
    open('%s/pack/Help/%d/page%d.txt' % (sys.argv[1], i % 10, i), 'w').write('help page %d\n' % i)
" "$work"
(cd "$work/pack" && zip -q -r -X "$work/Quelvar.zip" .)
old_sum=$(sha256sum <"$work/old" | cut -d' ' -f1)
new_sum=$(sha256sum <"$work/new" | cut -d' ' -f1)

# --- a server that sends the pack at 6 MB/s ----------------------------------------------
cat >"$work/server.py" <<'EOF'
import http.server, os, sys, time
root, port_file = sys.argv[1], sys.argv[2]
RATE = 6 << 20
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        path = os.path.join(root, os.path.basename(self.path))
        if not os.path.isfile(path):
            self.send_error(404)
            return
        size = os.path.getsize(path)
        self.send_response(200)
        self.send_header("Content-Length", str(size))
        self.end_headers()
        start = time.monotonic()
        sent = 0
        with open(path, "rb") as f:
            while True:
                chunk = f.read(1 << 16)
                if not chunk:
                    break
                try:
                    self.wfile.write(chunk)
                except (BrokenPipeError, ConnectionResetError):
                    return
                sent += len(chunk)
                ahead = sent / RATE - (time.monotonic() - start)
                if ahead > 0:
                    time.sleep(ahead)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(port_file + ".tmp", port_file)
server.serve_forever()
EOF
/usr/bin/python3 "$work/server.py" "$work" "$work/port" &
server_pid=$!
for _ in $(seq 1 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")

# --- helpers ---------------------------------------------------------------------------------
app=$work/app
lay_out_old_folder() {
    rm -rf "$app"
    mkdir -p "$app/Language"
    cp "$work/old" "$app/Quelvar"
    echo "old language" >"$app/Language/English.ini"
    cp "$build/bin/update" "$app/update"
    printf '[Program]\nAppName=Quelvar\n[Update]\nPackNumber=1\nPack1=http://127.0.0.1:%s/Quelvar.zip\n' \
        "$port" >"$app/update.ini"
}

# Starts the updater and presses Update (the Return key); prints nothing, sets updater_pid.
# A window just mapped may not take keys yet on a busy machine: the key is pressed again until
# the updater has started (its staging folder appears).
start_and_press_update() {
    "$app/update" >>"$work/updater.log" 2>&1 &
    updater_pid=$!
    local window
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "Quelvar Update" | head -n 1)
    for _ in $(seq 1 10); do
        xdotool windowfocus --sync "$window"
        xdotool key --clearmodifiers Return
        for _ in $(seq 1 20); do
            [ -e "$app/.update-staging" ] && return 0
            sleep 0.05
        done
    done
}

installed() {
    [ "$(sha256sum <"$app/Quelvar" | cut -d' ' -f1)" = "$new_sum" ] && [ ! -e "$app/.update-staging" ] &&
        [ "$(cat "$app/Language/English.ini")" = "new language" ]
}

# What the updater was doing, from what it keeps in its staging folder.
phase() {
    local staging=$app/.update-staging
    if [ ! -e "$staging" ]; then
        installed && echo "done" || echo "starting"
    elif [ -e "$staging/plan" ]; then
        echo "moving files"
    elif [ -n "$(ls -A "$staging/files" 2>/dev/null)" ]; then
        echo "unpacking"
    else
        echo "downloading"
    fi
}

# The program is whole and runs: its bytes are the old or the new program's and it says so.
check_program() {
    local sum said
    sum=$(sha256sum <"$app/Quelvar" | cut -d' ' -f1)
    said=$("$app/Quelvar") || { echo "FAIL: the program does not run" >&2; return 1; }
    if [ "$sum" = "$old_sum" ] && [ "$said" = "old" ]; then
        echo "old"
    elif [ "$sum" = "$new_sum" ] && [ "$said" = "new" ]; then
        echo "new"
    else
        echo "FAIL: the program is neither the old nor the new one" >&2
        return 1
    fi
}

# A second run installs the pack; Finish (Return again) ends the updater normally.
rerun_completes() {
    start_and_press_update
    for _ in $(seq 1 600); do installed && break; sleep 0.05; done
    installed || { echo "FAIL: the second run did not install the pack" >&2; return 1; }
    local window
    window=$(xdotool search --onlyvisible --name "Quelvar Update" | head -n 1)
    for _ in $(seq 1 100); do
        xdotool windowfocus --sync "$window" key --clearmodifiers Return 2>/dev/null || true
        kill -0 "$updater_pid" 2>/dev/null || break
        sleep 0.1
    done
    wait "$updater_pid" || { echo "FAIL: the second run ended with an error" >&2; return 1; }
    updater_pid=""
    check_program >/dev/null
}

# --- how long one whole run takes, and when it unpacks ------------------------------------------
lay_out_old_folder
start_and_press_update
start=$(date +%s.%N)
unpacking=""
for _ in $(seq 1 3000); do
    if [ -z "$unpacking" ] && [ "$(phase)" = "unpacking" ]; then
        unpacking=$(/usr/bin/python3 -c "print(round($(date +%s.%N) - $start, 3))")
    fi
    installed && break
    sleep 0.01
done
installed || { echo "the calibration run did not install the pack" >&2; exit 1; }
span=$(/usr/bin/python3 -c "print(round($(date +%s.%N) - $start, 3))")
kill -9 "$updater_pid"
wait "$updater_pid" 2>/dev/null || true
updater_pid=""
echo "pack: $(stat -c %s "$work/Quelvar.zip") bytes, $(unzip -Z1 "$work/Quelvar.zip" | wc -l) entries;" \
    "one whole run after pressing Update: unpacking from ${unpacking:-?}s, new files in place at ${span}s"

# --- the kills ---------------------------------------------------------------------------------
failures=0
for run in $(seq 1 "$kills"); do
    lay_out_old_folder
    delay=$(/usr/bin/python3 -c "import random; print(round(random.uniform(0.05, $span), 3))")
    start_and_press_update
    sleep "$delay"
    seen=$(phase)
    kill -9 "$updater_pid"
    wait "$updater_pid" 2>/dev/null || true
    updater_pid=""
    if after=$(check_program) && rerun_completes; then
        result="ok"
    else
        result="FAILED"
        failures=$((failures + 1))
    fi
    printf 'kill %2d after %6.3fs while %-12s program after the kill: %-3s  second run: %s\n' \
        "$run" "$delay" "$seen" "${after:-?}" "$result"
done
echo "$kills kills, $failures failures"
[ "$failures" -eq 0 ]
