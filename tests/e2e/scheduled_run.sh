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
json.dump({path: {"body": body, "headers": {"Content-Type": "text/html"}} for path, body in pages.items()},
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
[ "$(date +%-S)" -lt 45 ] || wait_until 20 test "$(date +%-S)" -lt 5 || fail "the clock stands still"
due=$(($(date +%s) / 60 * 60 + 60))
tag_file "$project/Product.dat" "$(printf '<Sitemap_Name>%s</Sitemap_Name>\r\n<Sitemap_URL>http://%s/</Sitemap_URL>\r\n<Sitemap_Deepth>3</Sitemap_Deepth>\r\n<Sitemap_Sch_Type>2</Sitemap_Sch_Type>\r\n<Sitemap_Sch_Time>%s</Sitemap_Sch_Time>' \
    "$site" "$site" "$due")"

start_program "$folder" Quelvar
quelvar=$program_pid
main=$(wait_window '^Site Map Program$' 300) || fail "no main window"
shoot waiting-for-schedule
[ -z "$(find "$project" -mindepth 1 -type d)" ] || fail "a run before its time"

run_db() { find "$project" -mindepth 2 -maxdepth 2 -name '*.mdb' | grep -q .; }
wait_until 80 run_db || fail "the scheduled run did not start"
run_folder=$(dirname "$(find "$project" -mindepth 2 -maxdepth 2 -name '*.mdb' | head -n 1)")
run_id=$(basename "$run_folder")
# The window answers while the run is under way: it repaints and takes a click on the tree.
click_in "$main" 100 150
shoot run-under-way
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
