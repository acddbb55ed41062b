#!/usr/bin/env bash
# A stored run: after a crawl and its first Generate, the run is opened from the tree, its
# sitemap style changed and the files generated again. Only the stylesheet changes; the
# addresses and their values stay as they were, none with a blank gained.
source "$(dirname "$0")/driver.sh"
start_display

source "$(dirname "$0")/crawled_project.sh"

generate generated upload
mkdir -p "$work/first"
cp "$run_dir"/sitemap.xml "$run_dir"/sitemap.xsl "$work/first/"

click_in "$main" 154 179 # the run, the tree's third row
shoot stored-run
click_in "$main" 621 246 # the third style
shoot style-changed
generate regenerated

cmp -s "$work/first/sitemap.xsl" "$run_dir/sitemap.xsl" && fail "the stylesheet did not change"
cmp -s "$work/first/sitemap.xml" "$run_dir/sitemap.xml" || fail "the addresses changed: $(diff "$work/first/sitemap.xml" "$run_dir/sitemap.xml" | head -n 5)"
xmllint --noout --schema "$QV_SOURCE_DIR/tests/quelvar/engine/data/sitemap/sitemap.xsd" "$run_dir/sitemap.xml" 2>"$work/xmllint.log" || fail "sitemap.xml is not valid: $(cat "$work/xmllint.log")"
python3 "$QV_SOURCE_DIR/tests/e2e/check_sitemap.py" "$run_dir/sitemap.xml" "$(ls "$run_dir"/*.mdb)" || fail "the sitemap does not match the run's rows"
read_tag_file "$run_dir/Log.dat" | grep -q '<Sitemap_Style>3</Sitemap_Style>' || fail "the run keeps another style: $(read_tag_file "$run_dir/Log.dat")"
alive "$quelvar" || fail "Quelvar ended"
contact_sheet
