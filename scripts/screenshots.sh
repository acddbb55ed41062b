#!/usr/bin/env bash
# Builds the programs, starts them under Xvfb on a temporary program folder laid out with
# fixtures, and saves a picture of each window as build/screenshots/<name>.png.
# Each program's part lives in scripts/screenshots/<program>.sh and uses the helpers below.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=ON -DQV_WERROR=OFF >/dev/null
cmake --build build
out=$root/build/screenshots
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A program folder of its own: a copy of the runnable install (a copy, not a link: each
# program finds its folder from its own file).
lay_out_program_folder() {
    local folder=$1
    mkdir -p "$folder"
    cp -r "$root/build/bin/." "$folder/"
}

# Saves the first visible window whose name matches $2 as $1.png, waiting for it to appear.
# Runs inside the X display the part was started on.
shoot_window() {
    local name=$1 title=$2 id=""
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && break
        sleep 0.1
    done
    if [ -z "$id" ]; then
        echo "screenshots: no window named '$title' for $name" >&2
        return 1
    fi
    sleep 0.5 # let it finish painting
    import -window "$id" "$out/$name.png"
    echo "saved $out/$name.png"
}

# Runs one part under its own Xvfb screen.
run_part() {
    local part=$1
    xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
        set -euo pipefail
        root='$root' out='$out' work='$work'
        $(declare -f lay_out_program_folder shoot_window)
        source '$part'
    "
}

for part in scripts/screenshots/*.sh; do
    [ -e "$part" ] || continue
    run_part "$part"
done
# GUI test programs save pictures of single windows and dialogs here when asked.
for program in build/tests/*_gui_tests build/tests/skin_controls_tests; do
    [ -x "$program" ] || continue
    QV_SCREENSHOT_DIR=$out xvfb-run -a -s "-screen 0 1280x800x24" "$program" --gtest_filter='*Screenshot*' >/dev/null || {
        echo "screenshots: $program failed" >&2
        exit 1
    }
done
ls "$out"
