#!/usr/bin/env bash
# Close asks for the tray, but there is none on this screen: the program ends. Before that,
# a second start while the first copy runs ends by itself and shows no second window.
source "$(dirname "$0")/driver.sh"
start_display

folder=$work/Quelvar
lay_out_program_folder "$QV_BIN_DIR" "$folder"
tag_file "$folder/Product/20260105093000001/Group.dat" "<Sitemap_Name>Sites</Sitemap_Name>"
printf '[System Setting]\r\nIs_Auto_Update=0\r\nIS_LOAD_TO_TASKBAR_WHEN_RUN=0\r\nIs_Close_To_TaskBar=1\r\n' >"$folder/Settings.ini"
printf '[Program]\r\nVersion=1.0\r\n' >"$folder/update.ini"

start_program "$folder" Quelvar
first=$program_pid
main=$(wait_window '^Site Map Program$' 300) || fail "no main window"
shoot main-window

start_program "$folder" Quelvar
second=$program_pid
wait_until 20 gone "$second" || fail "the second copy did not end"
wait "$second" || fail "the second copy failed"
windows=$(xdotool search --onlyvisible --name '^(Site Map Program|Quelvar)$' | wc -l)
[ "$windows" = 1 ] || fail "$windows windows after the second start"
alive "$first" || fail "the first copy ended"
shoot after-second-start

eval "$(xdotool getwindowgeometry --shell "$main")"
click_in "$main" $((WIDTH - 26)) 12 # Close, at the top right
wait_until 20 gone "$first" || fail "Close did not end the program"
wait "$first" || fail "the program ended with $?"
shoot closed
gone_window '^Site Map Program$' || fail "a window is left"
contact_sheet
