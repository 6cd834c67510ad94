#!/bin/sh
# Makes the Debian package, checks it with lintian, unpacks it into a scratch folder and runs the
# unpacked programs from there: what a user gets after installing it.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh lintian
made=$(./scripts/package.sh)
deb=$(printf '%s\n' "$made" | tail -n 1)
echo "Checking $deb"

lintian --fail-on error --allow-root "$deb"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
dpkg-deb -x "$deb" "$root"

fail() {
    echo "check-package: $*" >&2
    exit 1
}

# The unpacked program, in a home of its own; its tools come from PATH.
home="$scratch/home"
mkdir -p "$home/config" "$home/data" "$home/state"
mkdir -m 700 "$home/runtime" "$home/tmp"
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 HOME="$home" XDG_CONFIG_HOME="$home/config" \
        XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/runtime" \
        TEMP="$home/tmp" "$@"
}

version=$(dpkg-deb -f "$deb" Version)
# A new version needs its entries in the Debian changelog and the AppStream releases.
changelog="$scratch/changelog"
gzip -dc "$root/usr/share/doc/pendrel/changelog.Debian.gz" >"$changelog"
[ "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "$version" ] ||
    fail "packaging/changelog.in has no entry for $version at its top"
grep -q "<release version=\"${version%-*}\"" "$root"/usr/share/metainfo/*.metainfo.xml ||
    fail "the AppStream metadata lists no release ${version%-*}"
got=$(run "$root/usr/bin/pendrel-cli" --version)
[ "$got" = "pendrel-cli ${version%-*}" ] || fail "--version says '$got', the package is $version"

samples="$root/usr/share/pendrel/Samples"
run "$root/usr/bin/pendrel-cli" --template '%No:00% %Title%' "$samples" >"$scratch/preview.tsv" ||
    fail "the preview of the unpacked samples failed: $?"
cat "$scratch/preview.tsv"
expected=$(find "$samples" -name '*.pdf' | wc -l)
[ "$expected" -gt 0 ] || fail "no sample PDFs in the package"
rows=$(grep -c "^$samples/.*	$samples/0[1-9] " "$scratch/preview.tsv" || true)
[ "$rows" -eq "$expected" ] || fail "$rows numbered preview rows for $expected samples"

# The unpacked window finds its data: it gives the user a copy of the samples. It runs until
# closed, so it is stopped after a while.
status=0
run env QT_QPA_PLATFORM=offscreen timeout 5 "$root/usr/bin/pendrel" || status=$?
[ "$status" -eq 124 ] || fail "the unpacked window did not keep running: $status"
copied=$(find "$home/data/pendrel/Samples" -name '*.pdf' | wc -l)
[ "$copied" -eq "$expected" ] || fail "the unpacked window copied $copied of $expected samples"

desktop-file-validate "$root/usr/share/applications/pendrel.desktop"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
for page in pendrel pendrel-cli; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page(1): $warnings"
done
[ -f "$root/usr/share/bash-completion/completions/pendrel-cli" ] || fail "no bash completion"
echo "check-package: $deb is good"
