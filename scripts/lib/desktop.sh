# Helpers shared by the screenshot script and the end-to-end walkthroughs: a program folder
# of its own, windows found by name under the current X display, pictures of them, and the
# program's tag files. Sourced; every wait is bounded.

# A program folder of its own: a copy of the runnable install (a copy, not a link: each
# program finds its folder from its own file).
lay_out_program_folder() {
    local bin=$1 folder=$2
    mkdir -p "$folder"
    cp -r "$bin/." "$folder/"
}

# Prints the id of the first visible window whose name matches $1, waiting at most $2
# tenths of a second (default 100); fails when none appears.
wait_window() {
    local title=$1 tenths=${2:-100} id=""
    for _ in $(seq 1 "$tenths"); do
        id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "no window named '$title'" >&2
    return 1
}

# Saves the first visible window whose name matches $2 as the picture $1, waiting for it.
shoot_window() {
    local file=$1 title=$2 id
    id=$(wait_window "$title") || return 1
    sleep 0.5 # let it finish painting
    import -window "$id" "$file"
    echo "saved $file"
}

# A tag file as the programs write it: UTF-16LE behind the mark FF FE.
tag_file() {
    local file=$1
    shift
    mkdir -p "$(dirname "$file")"
    { printf '\xff\xfe'; printf '%s' "$*" | iconv -f UTF-8 -t UTF-16LE; } >"$file"
}

# A tag file's text in UTF-8.
read_tag_file() {
    tail -c +3 "$1" | iconv -f UTF-16LE -t UTF-8
}
