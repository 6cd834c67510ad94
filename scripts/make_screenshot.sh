#!/bin/sh
# Takes the screenshot that the AppStream metadata shows: the window with the sample files loaded
# and previewed, started under Xvfb in a scratch home from the build in build/.
# Usage: scripts/make_screenshot.sh [OUTPUT.png]
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh xdotool imagemagick
out=$(realpath -m "${1:-packaging/screenshots/main-window.png}")
program="$PWD/build/bin/pendrel"
[ -x "$program" ] || { echo "build Pendrel first: ./scripts/build.sh" >&2; exit 1; }

# The window shows full paths: as root, a private /home makes them look like a user's own.
shot() {
    home=$1
    mkdir -p "$home/.config" "$home/.local/share" "$home/.local/state"
    mkdir -m 700 "$home/.cache" "$home/.cache/tmp"
    printf '[Pendrel]\nCombo1=0\nText1=%%No:00%% %%Title%%\n' >"$home/.config/Marrowick.ini"
    # Positions are those of the window's fixed layout: "Load Sample/Example Files" (its message
    # is closed with Escape), then "3. Start Previewing Renames"; the pointer leaves before the shot.
    xvfb-run -a -s "-screen 0 800x700x24" env LC_ALL=C.UTF-8 HOME="$home" \
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$home/.cache" TEMP="$home/.cache/tmp" sh -c '
        "$1" & pid=$!
        window=$(xdotool search --sync --onlyvisible --name "^Pendrel\$" | head -n 1)
        sleep 1
        xdotool mousemove --window "$window" 400 217 click 1
        sleep 1
        xdotool key Escape
        sleep 1
        xdotool mousemove --window "$window" 268 339 click 1
        sleep 3
        xdotool mousemove 790 690
        sleep 1
        import -window "$window" "$2"
        kill "$pid"
    ' sh "$program" "$out"
}

if [ "$(id -u)" -eq 0 ] && [ -z "${PENDREL_SHOT_HOME:-}" ]; then
    PENDREL_SHOT_HOME=/home/alex unshare -m sh -c 'mount -t tmpfs tmpfs /home && "$0" "$1"' "$0" "$out"
    exit
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
shot "${PENDREL_SHOT_HOME:-$scratch/home}"
echo "$out"
