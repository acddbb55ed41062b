# Shared by the walkthroughs that crawl: the site on lighttpd, vsftpd on 127.0.0.1 whose
# account folder is $ftp_root, a program folder with one project for the site whose FTP
# account is that server, and the crawl started from the project editor's Generate button,
# ended, and its results page shown. Sets $site, $folder, $project_dir, $run_dir, $main,
# $quelvar. Sourced after driver.sh and start_display; $ftp_max_rate, when set, is the most
# bytes a second vsftpd moves in one transfer.
python3 "$QV_SOURCE_DIR/tests/e2e/site.py" "$work/site" "$work/redirects"
start_lighttpd "$work/site" "$work/redirects"
site="127.0.0.1:$lighttpd_port"

# vsftpd on 127.0.0.1, the account's folder writable (anonymous logon: vsftpd logs on a named
# user only through PAM in a private mount namespace).
ftp_root=$work/ftp
mkdir -p "$ftp_root" "$work/vsftpd-empty"
ftp_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$ftp_port
background=NO
seccomp_sandbox=NO
pasv_enable=YES
port_enable=YES
connect_from_port_20=NO
write_enable=YES
anon_umask=022
file_open_mode=0666
secure_chroot_dir=$work/vsftpd-empty
run_as_launching_user=YES
anonymous_enable=YES
local_enable=NO
anon_root=$ftp_root
no_anon_password=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_world_readable_only=NO
delay_failed_login=0
xferlog_enable=YES
xferlog_std_format=NO
vsftpd_log_file=$work/vsftpd.log
anon_max_rate=${ftp_max_rate:-0}
log_ftp_protocol=YES
CONF
/usr/sbin/vsftpd "$work/vsftpd.conf" &
track $!
wait_until 10 curl -sf -o /dev/null "ftp://127.0.0.1:$ftp_port/" || fail "vsftpd did not start"

folder=$work/Quelvar
lay_out_program_folder "$QV_BIN_DIR" "$folder"
project_dir=$folder/Product/20260105093000001/20260105093500001
tag_file "$folder/Product/20260105093000001/Group.dat" "<Sitemap_Name>Sites</Sitemap_Name>"
element() { printf '\r\n<Sitemap_%s>%s</Sitemap_%s>' "$1" "$2" "$1"; }
tag_file "$project_dir/Product.dat" "<Sitemap_Name>$site</Sitemap_Name>$(
    element URL "http://$site/"
    element Sch_Type 1
    element Deepth 5
    element Timeout "15 S"
    element Count 40000
    element Type 1
    element FileType 3
    element Style 1
    element Max 50000
    element LastTime Auto
    element Freq Daily
    for level in 1 2 3 4 5; do element "Level$level" "0.$((10 - level))"; done
    element Ftp_Username anonymous
    element Ftp_Password e2e@example.com
    element Ftp_Passive 1
    element Ftp_Port "$ftp_port"
    element Ftp_Path 127.0.0.1
)"
printf '[System Setting]\r\nIs_Auto_Update=0\r\nIS_LOAD_TO_TASKBAR_WHEN_RUN=0\r\nIs_Close_To_TaskBar=0\r\n' >"$folder/Settings.ini"
printf '[Program]\r\nVersion=1.0\r\n' >"$folder/update.ini"

start_program "$folder" Quelvar
quelvar=$program_pid
main=$(wait_window '^Site Map Program$' 300) || fail "no main window"
# The page stack starts at 301,134 of the main window.
click_in "$main" 154 161 # the project, the tree's second row
shoot editor
click_in "$main" 900 612 # Generate: crawl now
shoot crawling
# The run is recorded when the crawl ends: its folder beside Product.dat.
wait_until 40 eval 'ls "$project_dir"/*/Log.dat >/dev/null 2>&1' || fail "the crawl did not end"
run_dir=$(dirname "$(ls "$project_dir"/*/Log.dat | head -n 1)")
shoot crawled
click_in "$main" 900 612 # Next
shoot results

# Presses the Generate button of the page shown and waits for the Generated Files dialog,
# shot as $1, then closed; with $2 = upload, also for the upload of the files.
generate() {
    : >"$work/vsftpd.log"
    click_in "$main" 910 603 # Generate
    local files
    files=$(wait_window '^Generated Files$' 300) || fail "no Generated Files dialog"
    [ "${2:-}" != upload ] || wait_until 30 eval 'grep -q "OK UPLOAD.*sitemap.xml.gz" "$work/vsftpd.log"' || fail "the sitemap files did not reach the FTP server"
    shoot "$1"
    eval "$(xdotool getwindowgeometry --shell "$files")"
    # Close, at the top right, waits for the end of the generation (an upload may still be
    # running on a busy machine): it is pressed again until the dialog goes.
    local closed=""
    for _ in $(seq 1 30); do
        click_in "$files" $((WIDTH - 21)) 15
        if wait_until 2 gone_window '^Generated Files$'; then
            closed=1
            break
        fi
    done
    [ -n "$closed" ] || fail "Generated Files did not close"
}
