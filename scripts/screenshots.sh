#!/usr/bin/env bash
# Builds the programs, starts them under Xvfb on a temporary program folder laid out with
# fixtures, and saves a picture of each window as build/screenshots/<name>.png; the GUI tests
# add every window they open, in English and in the long test language (<name>-long.png).
# Then one contact sheet per program: build/screenshots/<program>-contact-sheet.png.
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

source "$root/scripts/lib/desktop.sh"

# Runs one part under its own Xvfb screen.
run_part() {
    local part=$1
    xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
        set -euo pipefail
        root='$root' out='$out' work='$work'
        source '$root/scripts/lib/desktop.sh'
        source '$part'
    "
}

for part in scripts/screenshots/*.sh; do
    [ -e "$part" ] || continue
    run_part "$part"
done
# GUI test programs save pictures of single windows and dialogs here when asked, once in
# English and once in the long test language; each picture's texts are checked as it is taken.
for program in build/tests/*_gui_tests build/tests/skin_controls_tests; do
    [ -x "$program" ] || continue
    for language in english long; do
        QV_TEST_LANGUAGE=$language QV_SCREENSHOT_DIR=$out xvfb-run -a -s "-screen 0 1280x800x24" \
            "$program" --gtest_filter='*Screenshot*' >/dev/null || {
            echo "screenshots: $program failed in the $language language" >&2
            exit 1
        }
    done
done
# A contact sheet per program: every picture of it, named, to look over at once.
for program in quelvar tormise update; do
    sheet=$out/$program-contact-sheet.png
    rm -f "$sheet"
    pictures=()
    for picture in "$out/$program"-*.png; do
        [ -e "$picture" ] && pictures+=("$picture")
    done
    [ ${#pictures[@]} -gt 0 ] || continue
    montage -font DejaVu-Sans -pointsize 11 -label '%t' -geometry 360x+6+6 -tile 5x -background '#e8e8e8' \
        "${pictures[@]}" "$sheet"
    echo "saved $sheet"
done
ls "$out"
