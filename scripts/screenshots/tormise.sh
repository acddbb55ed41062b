# Tormise's main frame, on a program folder with two stored sites and the update check off.
folder=$work/tormise
lay_out_program_folder "$folder"
mkdir -p "$folder/ftp"
cat > "$folder/ftp/settings.ini" <<'INI'
[System Setting]
Current_Language=English
First_Run=false
Auto_Update=FALSE
Splitter_height=0.62
Dir_Width=0.50
Queue_Width=0.45
INI
QV_INSTANCE_LOCK_DIR=$folder "$folder/Tormise" &
pid=$!
shoot_window tormise-frame '^Tormise$'
kill "$pid"
wait "$pid" 2>/dev/null || true
