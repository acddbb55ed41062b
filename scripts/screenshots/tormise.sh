# Tormise's main frame, on a program folder with two stored sites and the update check off;
# the local pane shows a small site's folder.
folder=$work/tormise
lay_out_program_folder "$root/build/bin" "$folder"
mkdir -p "$folder/ftp"
site=$work/site
mkdir -p "$site/css" "$site/images"
head -c 18000 /dev/zero >"$site/index.html"
head -c 7400 /dev/zero >"$site/about.html"
head -c 1048575 /dev/zero >"$site/sitemap.xml"
printf 'User-agent: *\n' >"$site/robots.txt"
cat > "$folder/ftp/settings.ini" <<'INI'
[System Setting]
Current_Language=English
First_Run=false
Auto_Update=FALSE
Splitter_height=0.62
Dir_Width=0.50
Queue_Width=0.45
INI
echo "Local_path=$site" >>"$folder/ftp/settings.ini"
QV_INSTANCE_LOCK_DIR=$folder "$folder/Tormise" &
pid=$!
shoot_window "$out/tormise-frame.png" '^Tormise$'
kill "$pid"
wait "$pid" 2>/dev/null || true
