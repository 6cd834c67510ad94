#!/bin/sh
# Installs every Debian package that building, running and testing Pendrel needs, and the extra
# packages named as arguments. Quick when everything is there already; uses sudo when not root.
set -eu

PACKAGES="g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev \
libgtest-dev poppler-utils qpdf fonts-liberation xvfb xauth python3 ca-certificates \
help2man man-db bash-completion desktop-file-utils appstream \
tesseract-ocr tesseract-ocr-eng tesseract-ocr-deu $*"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
