#!/usr/bin/env bash
# The FTP button: Tormise starts from the same program folder in Quelvar's language.
source "$(dirname "$0")/driver.sh"
start_display

folder=$work/Quelvar
lay_out_program_folder "$QV_BIN_DIR" "$folder"
tag_file "$folder/Product/20260105093000001/Group.dat" "<Sitemap_Name>Sites</Sitemap_Name>"
printf '[System Setting]\r\nIs_Auto_Update=0\r\nIS_LOAD_TO_TASKBAR_WHEN_RUN=0\r\nIs_Close_To_TaskBar=0\r\n' >"$folder/Settings.ini"
printf '[Program]\r\nVersion=1.0\r\n' >"$folder/update.ini"

start_program "$folder" Quelvar
main=$(wait_window '^Site Map Program$' 300) || fail "no main window"
click_in "$main" 517 55 # the FTP button
tormise=$(wait_window '^Tormise$' 300) || fail "no Tormise window"
pid=$(xdotool getwindowpid "$tormise")
track "$pid"
shoot tormise-started
[ "$(readlink "/proc/$pid/exe")" = "$folder/Tormise" ] || fail "Tormise from elsewhere: $(readlink "/proc/$pid/exe")"
tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF -- '-L[English.ini]' || fail "Tormise's arguments: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
alive "$program_pid" || fail "Quelvar ended"
contact_sheet
