#!/usr/bin/env bash
# The FTP client as a webmaster uses it. Quelvar uploads the sitemap files of a crawl to vsftpd;
# its FTP button starts the Tormise of the same program folder in Quelvar's language. Tormise's
# site manager adds the vsftpd site and connects; the remote pane lists the uploaded files.
# A local folder goes up through the queue, a large upload is aborted half-way and resumed, a
# sitemap file comes down into the local pane, and a folder typed into the local folder box
# opens and sends its file; each is compared with the other side's copy.
source "$(dirname "$0")/driver.sh"
start_display

# The server takes and gives at most this many bytes a second, so the large upload is still
# under way when it is aborted.
ftp_max_rate=1048576
source "$(dirname "$0")/crawled_project.sh"
generate uploaded upload

# What the person has on disk: a folder of site files and a large file.
local_dir=$work/local
mkdir -p "$local_dir/site-files/img"
printf '<html><body>Home</body></html>\n' >"$local_dir/site-files/index.html"
printf '<html><body>About</body></html>\n' >"$local_dir/site-files/about.html"
printf 'body { margin: 0 }\n' >"$local_dir/site-files/style.css"
head -c 20000 /dev/urandom >"$local_dir/site-files/img/logo.png"
big_size=$((16 * 1024 * 1024))
head -c "$big_size" /dev/urandom >"$local_dir/big.bin"
# Tormise's own settings: it starts in that folder and skips its update check at start.
mkdir -p "$folder/ftp"
printf '[System Setting]\r\nAuto_Update=false\r\nLocal_path=%s\r\n' "$local_dir" >"$folder/ftp/settings.ini"

click_in "$main" 517 55 # the FTP button
tormise=$(wait_window '^Tormise$' 300) || fail "no Tormise window"
pid=$(xdotool getwindowpid "$tormise")
track "$pid"
shoot tormise-started
[ "$(readlink "/proc/$pid/exe")" = "$folder/Tormise" ] || fail "Tormise from elsewhere: $(readlink "/proc/$pid/exe")"
tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF -- '-L[English.ini]' || fail "Tormise's arguments: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
alive "$quelvar" || fail "Quelvar ended"

# Tormise's window is 1000 x 700; the two directory panes split its top half, the left one at
# 4,23 and the right one at 510,23, the queue below the left one at 4,359. A pane lays out its
# buttons from its corner (45 x 45, 45 apart) and its list at 1,80; a list has a header, then
# rows 19 high (each holds its 16-pixel picture 3 pixels below its top).
left_x=4 right_x=510 pane_y=23 queue_y=359
row_height=19
header=17
row_y() { echo $(($1 + header + $2 * row_height + row_height / 2)); }
pane_row() { click_in "$tormise" $(($1 + 60)) "$(row_y $((pane_y + 80)) "$2")"; }
pane_button() { # then the pointer leaves, so no tip covers the next picture
    click_in "$tormise" $(($1 + $2 + 22)) $((pane_y + 2 + 22))
    xdotool mousemove 1270 790
}
# A menu is a window of its own: the keys wait until Tormise shows one more window.
shown_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
wait_menu() { # after $1 windows shown
    wait_until 10 eval "[ \$(shown_windows) -gt $1 ]" || fail "no menu opened"
}
# Opens the menu of what is at x,y in Tormise's window, shot as $3, and takes its first item.
first_of_menu() {
    local before
    before=$(shown_windows)
    xdotool mousemove --window "$tormise" "$1" "$2" click 3
    wait_menu "$before"
    shoot "$3"
    xdotool key Down Return
}
# vsftpd's protocol log: how many listings it has sent, to wait for the next one.
listings() { grep -c '"226 Directory send OK."' "$work/vsftpd.log" || true; }
wait_listing() { # after $1 listings
    wait_until 20 eval "[ \"\$(listings)\" -gt $1 ]" || fail "no listing came"
}

# The site manager from the Site menu: a new site, typed in, applied, connected.
before=$(shown_windows)
click_in "$tormise" 81 9 # Site
wait_menu "$before"
shoot site-menu
xdotool key Down Return # Site manager...
sites=$(wait_window '^Site manager$' 100) || fail "no site manager"
shoot site-manager
# The dialog's layout: the tree and its buttons on the left, the site's fields on the right.
click_in "$sites" 52 308 # New site
wait_window '^New site$' 100 >/dev/null || fail "no name dialog"
type_text "vsftpd local"
shoot site-name
xdotool key Return
wait_until 10 gone_window '^New site$' || fail "the name dialog did not close"
field() {
    click_in "$sites" "$1" "$2"
    xdotool key ctrl+a
    type_text "$3"
}
field 512 81 127.0.0.1    # Address
field 423 111 "$ftp_port" # Port
field 512 201 "$ftp_root" # Remote folder
click_in "$sites" 293 260 # Anonymous
shoot site-typed
click_in "$sites" 441 336 # Apply
wait_until 10 test -s "$folder/ftp/parameter/tree.dat" || fail "the site was not saved"
before=$(listings)
click_in "$sites" 613 336 # Connect
wait_until 10 gone_window '^Site manager$' || fail "the site manager did not close"
# The remote pane logs on and opens the site's remote folder, where Quelvar uploaded to.
wait_listing "$before"
grep -qF "\"LIST $ftp_root\"" "$work/vsftpd.log" || fail "the pane did not open the site's remote folder"
shoot connected
alive "$pid" || fail "Tormise ended"

# The left pane's folder box as raw pixels: they change when the pane shows another folder.
left_folder_box() {
    import -window "$tormise" -crop 300x16+$((left_x + 50))+$((pane_y + 54)) +repage rgb:- 2>/dev/null | md5sum
}

# A folder of site files goes up through the queue: selected, then the local Transfer button.
pane_row "$left_x" 1 # site-files
box_at_start=$(left_folder_box)
pane_button "$left_x" 0 # Transfer
wait_until 30 eval 'diff -r "$local_dir/site-files" "$ftp_root/site-files" >/dev/null 2>&1' || fail "the folder did not reach the server"
# Once it is up, the local pane follows it into that folder; its Up button leads back.
wait_until 10 eval '[ "$(left_folder_box)" != "$box_at_start" ]' || fail "the local pane did not follow the upload"
shoot folder-uploaded
click_in "$tormise" $((left_x + 17)) $((pane_y + 62)) # local Up
wait_until 10 eval '[ "$(left_folder_box)" = "$box_at_start" ]' || fail "the local pane did not go up again"

# The large file: aborted half-way. The server takes it slowly, and what it has is its size.
server_size() { stat -c %s "$ftp_root/big.bin" 2>/dev/null || echo 0; }
pane_row "$left_x" 2 # big.bin
pane_button "$left_x" 0 # Transfer
wait_until 30 eval '[ "$(server_size)" -ge $((big_size / 2)) ]' || fail "the large upload did not get half-way"
shoot uploading
pane_button "$right_x" 90 # Abort
wait_until 20 grep -q '"ABOR"' "$work/vsftpd.log" || fail "no ABOR reached the server"
# The server counts the upload as ended when the data connection closes.
uploads_of_big() { grep -c 'UPLOAD.*big.bin' "$work/vsftpd.log" || true; }
wait_until 20 eval '[ "$(uploads_of_big)" = 1 ]' || fail "the upload did not end"
wait_until 10 eval 'grep -A1 "\"ABOR\"" "$work/vsftpd.log" | grep -q "FTP response"' || fail "ABOR was not answered"
partial=$(server_size)
[ "$partial" -lt "$big_size" ] || fail "the abort came after the end"
shoot aborted

# The aborted entry stays in the queue: sent again from the queue's menu, it finds part of the
# file on the server, and the person chooses to resume.
click_in "$tormise" 100 "$(row_y "$queue_y" 0)"
first_of_menu 100 "$(row_y "$queue_y" 0)" queue-menu # Transfer
exists=$(wait_window '^File exists' 100) || fail "no file-exists prompt"
shoot file-exists
eval "$(xdotool getwindowgeometry --shell "$exists")"
click_in "$exists" $((WIDTH - 54)) $((HEIGHT - 27)) # Resume, the last of the buttons
wait_until 30 eval '[ "$(uploads_of_big)" = 2 ]' || fail "the resumed upload did not end"
cmp -s "$local_dir/big.bin" "$ftp_root/big.bin" || fail "the resumed file differs"
resent=$(grep 'UPLOAD.*big.bin' "$work/vsftpd.log" | tail -n 1 | sed -E 's/.*", ([0-9]+) bytes.*/\1/')
[ "$resent" -eq $((big_size - partial)) ] || fail "the upload was sent again from the start: $resent bytes after $partial"
shoot resumed

# A sitemap file comes down into the local pane: selected in the remote pane, then Transfer.
remote_names() { # the remote pane's order: folders first, then files, each as vsftpd sorts them
    (cd "$ftp_root" && {
        find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | LC_ALL=C sort
        find . -mindepth 1 -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort
    })
}
remote_row() { remote_names | grep -nxF "$1" | cut -d: -f1; } # row 0 is the parent folder
before=$(listings)
pane_button "$right_x" 180 # refresh
wait_listing "$before"
shoot refreshed
pane_row "$right_x" "$(remote_row sitemap.xml)"
pane_button "$right_x" 135 # Transfer
wait_until 30 eval 'cmp -s "$ftp_root/sitemap.xml" "$local_dir/sitemap.xml"' || fail "sitemap.xml did not come down as it is on the server"
shoot downloaded

# A folder typed into the local folder box opens with Enter; its file goes up from there.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
printf 'typed into the box\n' >"$elsewhere/typed.txt"
click_in "$tormise" $((left_x + 142)) $((pane_y + 60)) # the local folder box
xdotool key ctrl+a
type_text "$elsewhere"
xdotool key Return
shoot folder-typed
pane_row "$left_x" 1 # typed.txt, below the parent row
pane_button "$left_x" 0 # Transfer
wait_until 30 cmp -s "$elsewhere/typed.txt" "$ftp_root/typed.txt" || fail "the file of the typed folder did not go up"
shoot typed-folder-uploaded

# Tormise's protocol log, saved from the log pane's menu, holds the session.
first_of_menu 750 520 log-menu # Save to Log.txt
wait_until 10 test -s "$folder/ftp/Log.txt" || fail "the log was not saved"
log_text=$(tail -c +3 "$folder/ftp/Log.txt" | iconv -f UTF-16LE -t UTF-8)
for line in "LIST $ftp_root" "STOR $ftp_root/site-files/img/logo.png" "ABOR" "APPE $ftp_root/big.bin" "RETR $ftp_root/sitemap.xml" \
    "STOR $ftp_root/typed.txt"; do
    grep -qF "$line" <<<"$log_text" || fail "the log has no '$line'"
done
alive "$quelvar" || fail "Quelvar ended"
alive "$pid" || fail "Tormise ended"
contact_sheet
