#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need.
# Runs apt-get update once, and only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev libgl-dev libcurl4-openssl-dev libsqlite3-dev zlib1g-dev libminizip-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth xdotool imagemagick qt6-qpa-plugins qt6-translations-l10n
  lighttpd vsftpd python3 python3-pyftpdlib lftp
  curl wget zip unzip gzip libxml2-utils xsltproc sqlite3 locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  # vsftpd's package starts a system-wide daemon on port 21; the tests run their own.
  if [[ " ${missing[*]} " == *" vsftpd "* ]] && command -v systemctl >/dev/null 2>&1; then
    "${sudo_cmd[@]}" systemctl disable --now vsftpd >/dev/null 2>&1 || true
  fi
fi
# Tests check that a comma-decimal locale changes no number the programs write.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
