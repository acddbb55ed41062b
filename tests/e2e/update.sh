#!/usr/bin/env bash
# The update: Quelvar's Update button finds a newer version published on a local server;
# once the program has ended the updater it starts downloads the pack with progress, backs
# up and replaces the program and starts the new one. A second update whose server stops
# half-way leaves the program as it was, and it still starts.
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
contact_sheet
