#!/bin/sh
# Makes sure the Debian packages that building and testing need are present:
# installs the missing ones with apt-get when run as root, otherwise prints the
# exact apt-get line and stops.
# Usage: tools/need-packages.sh [extra-package ...]
set -e
wanted="cmake make g++ pkg-config libncurses-dev libgtest-dev libvterm-dev nlohmann-json3-dev libtomlplusplus-dev libpcre2-dev scowl $*"
missing=""
for p in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
    echo "Installing:$missing"
    apt-get update -q >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing >/dev/null
else
    echo "These Debian packages are missing. Install them with:"
    echo "    sudo apt-get install -y$missing"
    exit 1
fi
