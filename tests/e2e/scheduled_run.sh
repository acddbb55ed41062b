#!/usr/bin/env bash
# A project scheduled daily for the next minute: the main window's once-a-minute check starts
# its run in the background while the window keeps answering; the run lands on disk (its
# folder, Log.dat and a database holding the site's pages) and in the tree.
source "$(dirname "$0")/driver.sh"
start_display

python3 - "$work/site.json" <<'PY'
import json, sys
pages = {"/": '<html><head><title>Home</title></head><body>' +
              "".join('<a href="/p%d.html">%d</a>' % (i, i) for i in range(1, 6)) + '</body></html>'}
for i in range(1, 6):
    pages["/p%d.html" % i] = '<html><head><title>Page %d</title></head><body><a href="/">home</a></body></html>' % i
# Slow pages keep the run going for a few seconds.
json.dump({path: {"body": body, "delay_ms": 0 if path == "/" else 600, "headers": {"Content-Type": "text/html"}}
           for path, body in pages.items()},
          open(sys.argv[1], "w"))
PY
mkdir -p "$work/root"
start_http "$work/site.json" "$work/root"
site=127.0.0.1:$http_port

folder=$work/Quelvar
lay_out_program_folder "$QV_BIN_DIR" "$folder"
printf '[System Setting]\r\nIs_Auto_Update=0\r\nIS_LOAD_TO_TASKBAR_WHEN_RUN=0\r\nIs_Close_To_TaskBar=0\r\n' >"$folder/Settings.ini"
printf '[Program]\r\nVersion=1.0\r\n' >"$folder/update.ini"
group=$folder/Product/20260105093000001
project=$group/20260105093500001
tag_file "$group/Group.dat" "<Sitemap_Name>Sites</Sitemap_Name>"

# The check runs a minute after the window opens: late in a minute, wait for the next one,
# so that check falls inside the scheduled minute whatever the start costs.
early_in_minute() { [ "$(date +%-S)" -lt 5 ]; }
[ "$(date +%-S)" -lt 45 ] || wait_until 20 early_in_minute || fail "the clock stands still"
due=$(($(date +%s) / 60 * 60 + 60))
element() { printf '<Sitemap_%s>%s</Sitemap_%s>\r\n' "$1" "$2" "$1"; }
tag_file "$project/Product.dat" "$(
    element Name "$site"
    element URL "http://$site/"
    element Deepth 3
    element Timeout "15 S"
    element Count 40000
    element Type 1023
    element FileType 15
    element Style 1
    element Max 2000
    element LastTime Auto
    element Freq Always
    for level in 1 2 3 4 5; do element "Level$level" "0.$((10 - 2 * level))"; done
    element Sch_Type 2
    element Sch_Time "$due"
)"

start_program "$folder" Quelvar
quelvar=$program_pid
main=$(wait_window '^Site Map Program$' 300) || fail "no main window"
shoot waiting-for-schedule
[ -z "$(find "$project" -mindepth 1 -type d)" ] || fail "a run before its time"

run_db() { find "$project" -mindepth 2 -maxdepth 2 -name '*.mdb' | grep -q .; }
wait_until 80 run_db || fail "the scheduled run did not start"
run_folder=$(dirname "$(find "$project" -mindepth 2 -maxdepth 2 -name '*.mdb' | head -n 1)")
run_id=$(basename "$run_folder")
# The window answers while the run is under way: a click on the project shows its editor.
click_in "$main" 160 161
shoot run-under-way
[ ! -e "$run_folder/Log.dat" ] || echo "the run ended before the window was tried" >&2
crawled() {
    local sql="select (select count(*) from Deep1) + (select count(*) from Deep2) + (select count(*) from Deep3)"
    [ "$(sqlite3 -readonly "$run_folder/$run_id.mdb" "$sql" 2>/dev/null || echo 0)" -ge 6 ]
}
wait_until 30 crawled || fail "the run database did not fill: $(sqlite3 -readonly "$run_folder/$run_id.mdb" "select 1, * from Deep1; select 2, * from Deep2; select 3, * from Deep3; select * from SitemapInfo" 2>&1)"
wait_until 10 test -s "$run_folder/Log.dat" || fail "no Log.dat in $run_folder"
read_tag_file "$run_folder/Log.dat" | grep -qF "<Sitemap_URL>http://$site/</Sitemap_URL>" ||
    fail "Log.dat: $(read_tag_file "$run_folder/Log.dat")"
alive "$quelvar" || fail "Quelvar ended"
shoot run-in-tree
contact_sheet
