#!/usr/bin/env bash
# Fails when a product file includes a folder its layer may not use: the GUI-free libraries
# never include a window folder, Quelvar and Tormise never include each other, skin and
# platform include neither program. Checks the tracked files' rooted includes ("folder/...").
set -euo pipefail
cd "$(dirname "$0")/.."

# The folders each layer may include, by the longest matching path prefix of the file.
allowed_for() {
  case "$1" in
    platform/*) allowed="platform" ;;
    skin/*) allowed="platform skin" ;;
    quelvar/engine/*) allowed="platform quelvar/engine" ;;
    tormise/ftp/*) allowed="platform tormise/ftp" ;;
    update/core/*) allowed="platform update/core" ;;
    quelvar/*) allowed="platform skin quelvar" ;;
    tormise/*) allowed="platform skin tormise" ;;
    update/*) allowed="platform skin update" ;;
    *) allowed="" ;;
  esac
}

status=0
while IFS=: read -r file line text; do
  target=${text#*\"}
  target=${target%%\"*}
  [[ "$target" == */* ]] || continue # a file beside it
  ok=false
  allowed_for "$file"
  for root in $allowed; do
    if [[ "$target" == "$root"/* ]]; then
      ok=true
      break
    fi
  done
  if ! $ok; then
    echo "$file:$line: may not include \"$target\""
    status=1
  fi
done < <(git grep -n '^#include "' -- 'platform/*' 'skin/*' 'quelvar/*' 'tormise/*' 'update/*')
if [ "$status" -ne 0 ]; then
  echo "check-includes: wrong include direction (see CONVENTIONS.md, Layout and layering)" >&2
fi
exit "$status"
