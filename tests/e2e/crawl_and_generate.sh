#!/usr/bin/env bash
# Crawl now: the project editor's Generate button crawls the site on lighttpd; the log fills,
# Next shows the results. A page is removed, one edited and a dead link cleared; Generate
# writes the sitemap files and uploads them to the project's FTP account on vsftpd. The files
# on the server validate against the sitemaps.org schemas and match the run's rows.
source "$(dirname "$0")/driver.sh"
start_display

source "$(dirname "$0")/crawled_project.sh"

# Results page, window coordinates: rows from y 208, 20 apart; the tools at x 977.
click_in "$main" 405 228 # the second row
click_in "$main" 977 525 # Delete
shoot page-removed
click_in "$main" 405 208 # the first row
click_in "$main" 977 495 # Edit
edit=$(wait_window '^Edit Page$' 100) || fail "no Edit Page dialog"
click_in "$edit" 257 170 # Last modify time
xdotool key ctrl+a
type_text "2026-01-02T03:04:05+00:00"
shoot page-edited
click_in "$edit" 249 217 # OK
wait_until 10 gone_window '^Edit Page$' || fail "Edit Page did not close"
click_in "$main" 639 158 # the Dead Links tab
shoot dead-links
click_in "$main" 405 208 # its first row
click_in "$main" 977 223 # Clear
wait_until 10 eval '[ -n "$(xdotool search --onlyvisible --name "^Quelvar$|^$" 2>/dev/null)" ]' || true
shoot clear-question
xdotool key Return # OK
generate generated upload


# What the server has: valid against the schema, the same as the run's files and rows.
schemas=$QV_SOURCE_DIR/tests/quelvar/engine/data/sitemap
xmllint --noout --schema "$schemas/sitemap.xsd" "$ftp_root/sitemap.xml" 2>"$work/xmllint.log" || fail "sitemap.xml is not valid: $(cat "$work/xmllint.log")"
gunzip -c "$ftp_root/sitemap.xml.gz" | cmp -s - "$ftp_root/sitemap.xml" || fail "sitemap.xml.gz holds another sitemap"
cmp -s "$ftp_root/sitemap.xml" "$run_dir/sitemap.xml" || fail "the server's sitemap.xml is not the run's"
database=$(ls "$run_dir"/*.mdb)
python3 "$QV_SOURCE_DIR/tests/e2e/check_sitemap.py" "$ftp_root/sitemap.xml" "$database" || fail "the sitemap does not match the run's rows"
rows() { sqlite3 "$database" "$1"; }
[ "$(rows "SELECT INFO_Del FROM SitemapInfo WHERE RTRIM(INFO_URL) = 'http://$site/pages/p0.html'")" = 1 ] || fail "the removed page is not kept as deleted"
grep -qF "<loc>http://$site/pages/p0.html</loc>" "$ftp_root/sitemap.xml" && fail "the removed page was published"
grep -qF "<loc>http://$site/old/" "$ftp_root/sitemap.xml" && fail "a redirecting address was published"
grep -qF "<loc>http://$site/pages/p50.html</loc>" "$ftp_root/sitemap.xml" || fail "a redirect's target was not published"
[ "$(rows "SELECT RTRIM(INFO_LastTime) FROM SitemapInfo WHERE RTRIM(INFO_URL) = 'http://$site/'")" = 2026-01-02T03:04:05+00:00 ] || fail "the edit did not reach the run"
[ "$(rows "SELECT COUNT(*) FROM DeadLink WHERE DL_Http LIKE '%missing.html%'")" = 0 ] || fail "the cleared dead link is still in the run"
alive "$quelvar" || fail "Quelvar ended"
contact_sheet
