#!/usr/bin/env bash
# First start: no settings and no projects. The language is chosen from the system's, the
# splash shows, then the main window, whose first-group timer opens the new-project wizard;
# a new group and a project for the site on lighttpd are created and land on disk, and the
# site's address typed into the editor is saved with the project.
source "$(dirname "$0")/driver.sh"
start_display

python3 "$QV_SOURCE_DIR/tests/e2e/site.py" "$work/site" "$work/redirects"
start_lighttpd "$work/site" "$work/redirects"
site="127.0.0.1:$lighttpd_port"
curl -sf -o /dev/null "http://$site/pages/p299.html" || fail "the site is not served"
[ "$(curl -s -o /dev/null -w '%{http_code}' "http://$site/old/p50.html")" = 301 ] || fail "no redirect"
[ "$(curl -s -o /dev/null -w '%{http_code}' "http://$site/missing.html")" = 404 ] || fail "no 404"

folder=$work/Quelvar
lay_out_program_folder "$QV_BIN_DIR" "$folder"
rm -f "$folder/Settings.ini"
rm -rf "$folder/Product"
start_program "$folder" Quelvar
quelvar=$program_pid

wait_window '^Quelvar$' 300 >/dev/null || fail "no splash"
shoot splash
grep -q '^\[General Settings\]' "$folder/Settings.ini" || fail "the start was not recorded"

main=$(wait_window '^Site Map Program$' 300) || fail "no main window"
wizard=$(wait_window '^New project$' 300) || fail "the wizard did not open by itself"
shoot wizard

# A new group (the only choice without groups), then the project's name.
click_in "$wizard" 260 99
type_text "Customer sites & shops"
click_in "$wizard" 150 164
type_text "$site"
shoot wizard-filled
click_in "$wizard" 348 210
wait_until 10 gone_window '^New project$' || fail "the wizard did not close"
# The first start checks for updates once the wizard is closed; no update server answers here.
box=$(wait_window '^Quelvar$' 100) || fail "the update check said nothing"
shoot no-update-server
click_in "$box" 20 20
xdotool key Return
wait_until 10 gone_window '^Quelvar$' || fail "the update message stayed"
shoot main-with-project

# The site's address, typed into the editor's Site Info tab, is saved when another node is
# selected.
click_in "$main" 715 255
xdotool key ctrl+a
type_text "http://$site/"
shoot site-address-typed
click_in "$main" 165 143

group_dat=$(find "$folder/Product" -mindepth 2 -maxdepth 2 -name Group.dat)
[ "$(echo "$group_dat" | wc -l)" = 1 ] && [ -n "$group_dat" ] || fail "no single group folder: $group_dat"
read_tag_file "$group_dat" | grep -q '<Sitemap_Name>Customer sites & shops</Sitemap_Name>' || fail "Group.dat: $(read_tag_file "$group_dat")"
product_dat=$(find "$(dirname "$group_dat")" -mindepth 2 -maxdepth 2 -name Product.dat)
[ -n "$product_dat" ] || fail "no project folder"
saved() { read_tag_file "$product_dat" | grep -qF "<Sitemap_URL>http://$site/</Sitemap_URL>"; }
wait_until 10 saved || fail "the address was not saved: $(read_tag_file "$product_dat")"
read_tag_file "$product_dat" | grep -qF "<Sitemap_Name>$site</Sitemap_Name>" || fail "Product.dat: $(read_tag_file "$product_dat")"
shoot group-selected
alive "$quelvar" || fail "Quelvar ended"
contact_sheet
