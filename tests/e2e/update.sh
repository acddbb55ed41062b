#!/usr/bin/env bash
# The update: Quelvar's Update button finds a newer version published on a local server;
# once the program has ended the updater it starts downloads the pack with progress, backs
# up and replaces the program and starts the new one. A second update whose server stops
# half-way leaves the program as it was, and it still starts. Tormise's update, from its
# Options menu, starts the updater kept in its ftp folder, which replaces Tormise beside it.
source "$(dirname "$0")/driver.sh"
start_display

folder=$work/Quelvar
lay_out_program_folder "$QV_BIN_DIR" "$folder"
tag_file "$folder/Product/20260105093000001/Group.dat" "<Sitemap_Name>Sites</Sitemap_Name>"
printf '[System Setting]\r\nIs_Auto_Update=0\r\nIS_LOAD_TO_TASKBAR_WHEN_RUN=0\r\nIs_Close_To_TaskBar=0\r\n' >"$folder/Settings.ini"
printf '[Program]\r\nVersion=1.0\r\n' >"$folder/update.ini"

# The published version: the program with a few bytes more (it still runs), zipped.
published=$work/published
mkdir -p "$published/update" "$published/packs" "$work/pack"
cp "$QV_BIN_DIR/Quelvar" "$work/pack/Quelvar"
printf 'e2e version 9.0' >>"$work/pack/Quelvar"
(cd "$work/pack" && zip -q -1 "$published/packs/Quelvar-9.0.zip" Quelvar)
# The second pack never arrives whole: part of it, then the server holds the line.
python3 - "$work/site.json" <<'PY'
import json, sys
body = "z" * 4000000
json.dump({"/packs/Quelvar-9.1.zip": {"body": body, "partial_bytes": 1500000, "stall": True,
                                      "headers": {"Content-Type": "application/zip"}}},
          open(sys.argv[1], "w"))
PY
start_http "$work/site.json" "$published"
server=http://127.0.0.1:$http_port
describe() {
    printf '[Program]\r\nAppName=Quelvar\r\nVersion=%s\r\nWebsite=%s/\r\n[Update]\r\nPackNumber=1\r\nPack1=%s/packs/Quelvar-%s.zip\r\n' \
        "$1" "$server" "$server" "$1" >"$published/update/update.ini"
}
describe 9.0
export QV_UPDATE_FOLDER=$server/update/

start_program "$folder" Quelvar
main=$(wait_window '^Site Map Program$' 300) || fail "no main window"
# Update checks, asks to end the program, and starts the updater once it has ended.
press_update() {
    local box
    click_in "$main" 772 55 # the Update button
    box=$(wait_window '^Quelvar$' 300) || fail "Update asked nothing"
    shoot "$1"
    click_in "$box" 20 20
    xdotool key Return
    wait_until 20 gone_window '^Site Map Program$' || fail "the program did not end for the updater"
    updater=$(wait_window '^Quelvar Update$' 300) || fail "no updater window"
    track "$(xdotool getwindowpid "$updater")"
}
press_update newer-version-found
grep -q 'Version=9.0' "$folder/update.ini" || fail "update.ini was not fetched"
shoot updater
eval "$(xdotool getwindowgeometry --shell "$updater")"
# Update and Exit sit at the bottom right; Finish takes Exit's place.
update_x=$((WIDTH - 138)) finish_x=$((WIDTH - 52)) button_y=$((HEIGHT - 23))
click_in "$updater" "$update_x" "$button_y"
wait_until 60 cmp -s "$folder/Quelvar" "$work/pack/Quelvar" || fail "the program was not replaced"
cmp -s "$folder/Quelvar.bak" "$QV_BIN_DIR/Quelvar" || fail "the old program was not backed up"
shoot installed
# The next version is published meanwhile; the new program's Update button finds it.
describe 9.1
click_in "$updater" "$finish_x" "$button_y"
wait_until 10 gone_window '^Quelvar Update$' || fail "the updater did not end"
main=$(wait_window '^Site Map Program$' 300) || fail "the new program did not start"
track "$(xdotool getwindowpid "$main")"
shoot new-program-running
[ ! -e "$folder/.update-staging" ] || fail "the staging folder is left"

# The next version's pack is cut off: the server stops while it arrives.
press_update next-version-found
grep -q 'Version=9.1' "$folder/update.ini" || fail "the new program did not check"
click_in "$updater" "$update_x" "$button_y"
downloaded() { [ "$(stat -c %s "$folder/.update-staging/download" 2>/dev/null || echo 0)" -ge 1400000 ]; }
wait_until 30 downloaded || fail "the second download did not arrive in part"
sleep 1.5 # a quiet transfer reports its progress about once a second
shoot download-half-way
kill "$http_pid"
wait_until 30 test ! -e "$folder/.update-staging/download" || fail "the cut download is still under way"
shoot server-stopped
cmp -s "$folder/Quelvar" "$work/pack/Quelvar" || fail "the program changed after a cut download"
cmp -s "$folder/Quelvar.bak" "$QV_BIN_DIR/Quelvar" || fail "the backup changed after a cut download"
click_in "$updater" "$finish_x" "$button_y"
wait_until 10 gone_window '^Quelvar Update$' || fail "the updater did not end"
main=$(wait_window '^Site Map Program$' 300) || fail "the program did not start after the cut download"
track "$(xdotool getwindowpid "$main")"
shoot old-program-running

# Tormise's update, from its Options menu: update.ini comes into ftp/, the updater kept there
# replaces Tormise in the program folder and starts the new one.
start_http "$work/site.json" "$published"
server=http://127.0.0.1:$http_port
mkdir -p "$published/tormise"
cp "$QV_BIN_DIR/Tormise" "$work/pack/Tormise"
printf 'e2e version 9.0' >>"$work/pack/Tormise"
(cd "$work/pack" && zip -q -1 "$published/packs/Tormise-9.0.zip" Tormise)
printf '[Program]\r\nAppName=Tormise\r\nVersion=9.0\r\nWebsite=%s/\r\n[Update]\r\nPackNumber=1\r\nPack1=%s/packs/Tormise-9.0.zip\r\n' \
    "$server" "$server" >"$published/tormise/update.ini"
mkdir -p "$folder/ftp"
printf '[System Setting]\r\nAuto_Update=false\r\n' >"$folder/ftp/settings.ini"
QV_UPDATE_FOLDER=$server/tormise/ start_program "$folder" Tormise
tormise=$(wait_window '^Tormise$' 300) || fail "no Tormise window"
tormise_pid=$(xdotool getwindowpid "$tormise")
track "$tormise_pid"
shown_windows() { xdotool search --onlyvisible --pid "$tormise_pid" 2>/dev/null | wc -l; }
before=$(shown_windows)
click_in "$tormise" 131 9 # Options
wait_until 10 eval '[ $(shown_windows) -gt $before ]' || fail "the Options menu did not open"
shoot tormise-options-menu
xdotool key Down Down Return # Check for updates
# The question is a box captioned as the main window.
tormise_windows() { xdotool search --onlyvisible --name '^Tormise$' 2>/dev/null | wc -l; }
wait_until 30 eval '[ $(tormise_windows) -ge 2 ]' || fail "the check asked nothing"
grep -q 'Version=9.0' "$folder/ftp/update.ini" || fail "Tormise did not fetch update.ini into ftp/"
shoot tormise-newer-version-found
box=$(xdotool search --onlyvisible --name '^Tormise$' | grep -vx "$tormise" | head -n 1)
click_in "$box" 20 20
xdotool key Return # OK
wait_until 20 gone "$tormise_pid" || fail "Tormise did not end for the updater"
updater=$(wait_window '^Tormise Update$' 300) || fail "no updater window for Tormise"
updater_pid=$(xdotool getwindowpid "$updater")
track "$updater_pid"
[ "$(readlink "/proc/$updater_pid/exe")" = "$folder/ftp/update" ] || fail "the updater from elsewhere: $(readlink "/proc/$updater_pid/exe")"
shoot tormise-updater
eval "$(xdotool getwindowgeometry --shell "$updater")"
update_x=$((WIDTH - 138)) finish_x=$((WIDTH - 52)) button_y=$((HEIGHT - 23))
click_in "$updater" "$update_x" "$button_y"
wait_until 60 cmp -s "$folder/Tormise" "$work/pack/Tormise" || fail "Tormise was not replaced"
cmp -s "$folder/Tormise.bak" "$QV_BIN_DIR/Tormise" || fail "the old Tormise was not backed up"
shoot tormise-installed
click_in "$updater" "$finish_x" "$button_y"
wait_until 10 gone_window '^Tormise Update$' || fail "the updater did not end"
tormise=$(wait_window '^Tormise$' 300) || fail "the new Tormise did not start"
tormise_pid=$(xdotool getwindowpid "$tormise")
track "$tormise_pid"
[ "$(readlink "/proc/$tormise_pid/exe")" = "$folder/Tormise" ] || fail "Tormise from elsewhere: $(readlink "/proc/$tormise_pid/exe")"
shoot new-tormise-running
contact_sheet
