#!/bin/sh
# Remakes the seed inputs beside each fuzz target from the example PDFs of a build
# (pendrel-makesamples, our own PDF writer) and the real pdfinfo, pdftotext and pendrel-cli.
# Usage: fuzz/make_seeds.sh BUILD_FOLDER
set -eu
build=$(cd "$1" && pwd)
cd "$(dirname "$0")"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$build/bin/Samples" "$scratch/in"
samples="$scratch/in"
# Paths in the seeds read as a user's folder, not as this machine's scratch folder.
home=/home/user/Documents
mkdir -p documentinfo/seeds contentcut/seeds nametemplate/seeds plan/seeds escape/seeds journal/seeds

n=0
for pdf in "$samples"/*.pdf; do
    n=$((n + 1))
    pdfinfo -isodates "$pdf" >"documentinfo/seeds/iso-$n" 2>&1 || true
    LC_ALL=C pdfinfo "$pdf" >"documentinfo/seeds/c-$n" 2>&1 || true
    pdftotext "$pdf" "$scratch/text" 2>/dev/null || : >"$scratch/text"
    { printf '1\t30\n'; cat "$scratch/text"; } >"contentcut/seeds/text-$n"
    { printf '%%Title%% %%No:000%% - %%Date%% %%Time%%\n%s\n%s\n' "$home/${pdf##*/}" "$n"; cat "documentinfo/seeds/iso-$n"; } \
        >"nametemplate/seeds/sample-$n"
    printf '%s' "$home/${pdf##*/}" >"escape/seeds/path-$n"
done
{ printf '%%Filename%%_%%Author%%_%%Subject%%_%%Keywords%%_%%Creator%%_%%Producer%%_%%Filesize%%\n'
  printf '%s\n7\n' "$home/untitled.pdf"; cat documentinfo/seeds/iso-1; } >nametemplate/seeds/every-field
{ printf '%%Foldername%%/%%Filefullname%%: %%No:0%%\n.pdf\n-3\n'; } >nametemplate/seeds/short-entry
{ printf '3\t5\t100000\n'; cat contentcut/seeds/text-1 | tail -n +2; } >contentcut/seeds/past-block

# A preview of the examples in the command line's own form, then one whose names need escapes.
"$build/bin/pendrel-cli" "$samples" 2>/dev/null | sed "s#$samples#$home#g" >plan/seeds/preview || true
"$build/bin/pendrel-cli" --template '%Title% %No:00%' "$samples" 2>/dev/null | sed "s#$samples#$home#g" \
    >plan/seeds/numbered || true
printf '/a/tab\\there.pdf\t/a/new\\nline.pdf\r\n\r\n/b/\\x1B[2J.pdf\t/b/back\\\\slash.pdf\n' >plan/seeds/escapes
printf '/a/x\tname\te\\q\n' >plan/seeds/malformed
printf '/docs/Übersicht – 日本\t\033[31m\r\n\\x41' >escape/seeds/controls

# Undo records of a real pass and of its undo; the first byte picks where the target cuts.
state="$scratch/state"
mkdir -p "$state" "$scratch/run"
chmod 700 "$scratch/run"
cli() {
    env XDG_STATE_HOME="$state" XDG_RUNTIME_DIR="$scratch/run" TEMP="$scratch/run" HOME="$scratch" \
        "$build/bin/pendrel-cli" "$@" >/dev/null 2>&1 || true
}
cli --execute "$samples"
cli --undo
n=0
for record in "$state"/pendrel/journal/*.tsv; do
    n=$((n + 1))
    { printf '\200'; sed "s#$samples#$home#g" "$record"; } >"journal/seeds/record-$n"
done
