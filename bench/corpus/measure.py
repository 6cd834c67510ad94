#!/usr/bin/env python3
"""How good are the names pendrel-cli gives the corpus?

Runs `pendrel-cli --json --template TEMPLATE` over the fetched corpus (a preview: nothing is renamed),
judges each new name against the hand-judged title in labels.tsv and prints the shares right / partial
/ wrong / junk / none, overall, per label set, by "title_source" (when the rows carry it) and by
producer family, and the most telling failures. Standard library only; not part of CI.

    bench/corpus/measure.py --template '%Title%'
    bench/corpus/measure.py --template '%BestTitle%' --set check --rows /tmp/rows.tsv

How a name is judged (see README.md for the labels):
  none     the name is No_Name (no title found)
  junk     the name is a producer's stamp, a file name or path, equal to the file's Creator or
           Producer, an identifier without words, too short to name anything, or mojibake; but
           a name that is right (below) is never junk: "3Depict" is what its page shows
  right    equal to the title (or to one of its "also:" readings) once both are normalised:
           Unicode NFKC, case-folded, every punctuation or symbol character a space, spaces collapsed;
           a name of 80 or more normalised characters that begins the title also counts (a long title
           cut short)
  partial  one contains the other at word boundaries and the shorter is at least half the longer
           (in normalised characters)
  wrong    anything else
Files whose page 1 carries no title (an empty label) are counted apart: none is what they should
get; a name there is reported as "named" (or junk), not as right or wrong.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from families import family  # noqa: E402

NO_NAME = "No_Name"

# The program's own replacements for characters a file name cannot hold.
_REPLACEMENTS = {"/": "_", "\\": "_", "*": "_", ":": "-", "?": "_", "<": "_", ">": "_", "|": "_"}


def as_file_name(title):
    return "".join(_REPLACEMENTS.get(c, c) for c in title if c not in "\t\r\n\0")


def normalise(text):
    text = unicodedata.normalize("NFKC", text).casefold()
    out = []
    for c in text:
        cat = unicodedata.category(c)
        out.append(" " if cat[0] in "PSZC" else c)
    return " ".join("".join(out).split())


# --- junk -------------------------------------------------------------------------------------

_STAMP = re.compile(
    r"^(microsoft (word|powerpoint|excel|visio) - .*"
    r"|untitled( ?-? ?\d+)?|document ?\d*|slide ?\d+|new pdf document|powerpoint presentation"
    r"|powerpoint 演示文稿|r graphics output|no title|title)$", re.I)
_FILE_EXT = re.compile(
    r"\.(pdf|ps|eps|dvi|tex|doc|docx|rtf|odt|odp|ods|sxw|wpd|txt|xls|xlsx|ppt|pptx|pages|key|indd|"
    r"qxd|qxp|pm\d|p65|fm|ai|psd|cdr|fig|glyphs|png|jpe?g|tiff?|gif|bmp|svg|html?|xml|ps\.gz)\)?$",
    re.I)
_DRIVE = re.compile(r"^[A-Za-z][:-][_\\/]")
_LATIN1_MOJIBAKE = re.compile(r"[ÃÂ][\u0080-\u00bf]|â€")


def _is_word(token):
    letters = [c for c in token if c.isalpha()]
    if not letters:
        return False
    if any(ord(c) > 0x24F for c in letters):  # beyond Latin: a word of two letters is a word
        return len(letters) >= 2
    return len(letters) >= 4 and len(letters) == len(token)


def junk_reason(name, producer="", creator=""):
    """Why NAME (a file's base name, without .pdf) is junk, or "" when it is not."""
    stripped = name.strip()
    norm = normalise(stripped)
    if _STAMP.match(stripped) or _STAMP.match(norm):
        return "producer stamp"
    if stripped.lower().startswith(("microsoft word - ", "microsoft powerpoint - ")):
        return "producer stamp"
    if _FILE_EXT.search(stripped):
        return "file name"
    if _DRIVE.match(stripped) or "\\" in stripped:
        return "path"
    for other in (producer, creator):
        if other and norm == normalise(as_file_name(other)):
            return "equal to Creator/Producer"
    if "\ufffd" in stripped or _LATIN1_MOJIBAKE.search(stripped) or any(
            unicodedata.category(c) in ("Co", "Cc") for c in stripped):
        return "mojibake"
    # Combining marks count as letters: Indic vowel signs are part of their words.
    letters = [c for c in stripped if c.isalpha() or unicodedata.category(c)[0] == "M"]
    alnum = [c for c in stripped if c.isalnum() or unicodedata.category(c)[0] == "M"]
    visible = [c for c in stripped if not c.isspace()]
    if len(letters) < 3:
        return "too short"
    if len(alnum) < 0.6 * len(visible):
        return "mojibake"  # mostly symbols: glyphs of a font without a Unicode map
    latin1 = [c for c in letters if "\u00c0" <= c <= "\u00ff"]
    if len(letters) >= 4 and len(latin1) > 0.3 * len(letters):
        return "mojibake"
    tokens = norm.split()
    if any(c.isdigit() for c in norm) and not any(_is_word(t) for t in tokens):
        return "identifier without words"
    return ""


# --- judging ------------------------------------------------------------------------------------

def _contains_at_words(longer, shorter):
    return re.search(r"(^| )" + re.escape(shorter) + r"( |$)", longer) is not None


def judge(result, readings):
    """right / partial / wrong for a non-empty, non-junk RESULT against the label's READINGS."""
    r = normalise(as_file_name(result))
    best = "wrong"
    for reading in readings:
        lab = normalise(as_file_name(reading))
        if not lab:
            continue
        if r == lab or (len(r) >= 80 and lab.startswith(r)):
            return "right"
        shorter, longer = (r, lab) if len(r) <= len(lab) else (lab, r)
        if shorter and _contains_at_words(longer, shorter) and len(shorter) >= 0.5 * len(longer):
            best = "partial"
    return best


def readings_of(title, note):
    out = [title]
    for part in note.split(";"):
        part = part.strip()
        if part.startswith("also:"):
            out.append(part[len("also:"):].strip())
    return [x for x in out if x]


# --- inputs -------------------------------------------------------------------------------------

def read_tsv(path):
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\n").split("\t") for l in f if l.strip()]
    head, rows = lines[0], lines[1:]
    return [dict(zip(head, r + [""] * (len(head) - len(r)))) for r in rows]


def pdfinfo(path):
    try:
        out = subprocess.run(["pdfinfo", path], capture_output=True, timeout=60).stdout
    except (OSError, subprocess.TimeoutExpired):
        return "", ""
    text = out.decode("utf-8", "replace")
    fields = {}
    for line in text.splitlines():
        key, _, value = line.partition(":")
        fields.setdefault(key.strip(), value.strip())
    return fields.get("Producer", ""), fields.get("Creator", "")


def page1_text(path):
    try:
        out = subprocess.run(["pdftotext", "-f", "1", "-l", "1", path, "-"],
                             capture_output=True, timeout=60).stdout
    except (OSError, subprocess.TimeoutExpired):
        return ""
    return out.decode("utf-8", "replace")


def in_text_layer(text, readings):
    """Whether page 1's text layer holds the title at all: a picture, a scan or a font without a
    Unicode map leaves no text for any rule to find."""
    flat = normalise(text.replace("-\n", ""))
    squeezed = flat.replace(" ", "")
    return any(normalise(r) in flat or normalise(r).replace(" ", "") in squeezed for r in readings)


def find_cli(explicit):
    candidates = [explicit, os.environ.get("PENDREL_CLI"),
                  os.path.join(HERE, "..", "..", "build", "bin", "pendrel-cli")]
    for c in candidates:
        if c and os.access(c, os.X_OK):
            return os.path.abspath(c)
    for d in os.environ.get("PATH", "").split(os.pathsep):
        c = os.path.join(d, "pendrel-cli")
        if os.access(c, os.X_OK):
            return c
    sys.exit("measure.py: pendrel-cli not found; build it or give --cli PATH")


def run_cli(cli, template, folder, jobs):
    cmd = [cli, "--template", template, "--json", folder]
    if jobs:
        cmd[1:1] = ["--jobs", str(jobs)]
    proc = subprocess.run(cmd, capture_output=True)
    # 1 only says some file got no name or kept its old one: expected on a corpus.
    if proc.returncode not in (0, 1):
        sys.exit("measure.py: %s exited %d:\n%s" % (" ".join(cmd), proc.returncode,
                                                    proc.stderr.decode("utf-8", "replace")))
    return json.loads(proc.stdout.decode("utf-8"))


def base_name(path):
    name = os.path.basename(path)
    if name.lower().endswith(".pdf"):
        name = name[:-4]
    return re.sub(r" \(\d+\)$", "", name)  # a number added to tell duplicates apart


# --- report ---------------------------------------------------------------------------------------

CATS = ["right", "partial", "wrong", "junk", "none"]


def pct(n, d):
    return "%5.1f%%" % (100.0 * n / d) if d else "    - "


def table(title, groups, cats=CATS):
    print("\n" + title)
    width = max([len(k) for k in groups] + [12])
    print("  %-*s %5s  %s" % (width, "", "files", "  ".join("%6s" % c for c in cats)))
    for key in sorted(groups, key=lambda k: (-len(groups[k]), k)):
        items = groups[key]
        counts = collections.Counter(items)
        print("  %-*s %5d  %s" % (width, key, len(items),
                                  "  ".join(pct(counts[c], len(items)) for c in cats)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--template", default="%Title%", help="the naming template (default %%Title%%)")
    ap.add_argument("--corpus", default=os.environ.get("PENDREL_CORPUS", os.path.join(HERE, "files")),
                    help="folder of <id>.pdf (default: $PENDREL_CORPUS, else bench/corpus/files)")
    ap.add_argument("--cli", help="pendrel-cli to run (default: $PENDREL_CLI, build/bin, PATH)")
    ap.add_argument("--labels", default=os.path.join(HERE, "labels.tsv"))
    ap.add_argument("--manifest", default=os.path.join(HERE, "manifest.tsv"))
    ap.add_argument("--set", choices=["tune", "check", "fresh", "holdout", "final", "last"], help="judge only this set of the labels")
    ap.add_argument("--jobs", type=int, help="passed on to pendrel-cli")
    ap.add_argument("--worst", type=int, default=12, help="how many failures to list (default 12)")
    ap.add_argument("--rows", help="also write every file's verdict to this TSV file")
    args = ap.parse_args()

    manifest = {r["id"]: r for r in read_tsv(args.manifest)}
    labels = {r["id"]: r for r in read_tsv(args.labels)}
    present = {i for i in manifest if os.path.isfile(os.path.join(args.corpus, i + ".pdf"))}
    if not present:
        sys.exit("measure.py: no corpus files in %s; run bench/corpus/fetch.sh first" % args.corpus)
    if len(present) < len(manifest):
        print("note: %d of %d corpus files are missing from %s" %
              (len(manifest) - len(present), len(manifest), args.corpus), file=sys.stderr)

    cli = find_cli(args.cli)
    rows = run_cli(cli, args.template, os.path.abspath(args.corpus), args.jobs)
    by_id = {}
    for row in rows:
        rid = base_name(row["from"])
        if rid in present:
            by_id[rid] = row

    ids = sorted(by_id)
    with concurrent.futures.ThreadPoolExecutor(4) as ex:
        info = dict(zip(ids, ex.map(lambda i: pdfinfo(os.path.join(args.corpus, i + ".pdf")), ids)))

    titled = [i for i in ids if labels.get(i, {}).get("title")]
    with concurrent.futures.ThreadPoolExecutor(4) as ex:
        texts = dict(zip(titled, ex.map(
            lambda i: page1_text(os.path.join(args.corpus, i + ".pdf")), titled)))

    verdicts = []
    for rid in ids:
        row = by_id[rid]
        producer, creator = info[rid]
        name = base_name(row["to"])
        lab = labels.get(rid)
        v = {"id": rid, "name": name, "family": family(producer, creator),
             "source": row.get("title_source", ""), "package": manifest[rid]["package"],
             "set": lab["set"] if lab else "", "label": lab["title"] if lab else None,
             "note": lab["note"] if lab else "", "why": "", "reach": ""}
        if rid in texts:
            v["reach"] = ("in the text layer" if in_text_layer(
                texts[rid], readings_of(lab["title"], lab["note"])) else "not in the text layer")
        if name == NO_NAME:
            v["cat"] = "none"
        else:
            v["why"] = junk_reason(name, producer, creator)
            # A name that is what a person reads on the page ("3Depict") is right, whatever its shape.
            if v["why"] and lab and lab["title"] and judge(name, readings_of(lab["title"], lab["note"])) == "right":
                v["why"] = ""
            if v["why"]:
                v["cat"] = "junk"
            elif lab is None:
                v["cat"] = "named"
            elif not lab["title"]:
                v["cat"] = "named"
            else:
                v["cat"] = judge(name, readings_of(lab["title"], lab["note"]))
        verdicts.append(v)

    judged = [v for v in verdicts if v["label"] and (not args.set or v["set"] == args.set)]
    untitled = [v for v in verdicts if v["label"] == "" and (not args.set or v["set"] == args.set)]

    print("template %s, %d files (%d labelled with a title, %d labelled without one)" %
          (args.template, len(verdicts), len(judged), len(untitled)))
    print("right/partial/wrong/junk/none: shares of the labelled files whose page 1 carries a title")
    table("Overall", {"labelled": [v["cat"] for v in judged]})
    if not args.set:
        table("By set", {s: [v["cat"] for v in judged if v["set"] == s] for s in ("tune", "check", "fresh", "holdout", "final", "last")})
    if any(v["source"] for v in verdicts):
        groups = collections.defaultdict(list)
        for v in judged:
            groups[v["source"] or "(none given)"].append(v["cat"])
        table("By title_source", groups)
    table("By reach (is the title in page 1's text layer at all?)",
          {r: [v["cat"] for v in judged if v["reach"] == r]
           for r in ("in the text layer", "not in the text layer")})
    groups = collections.defaultdict(list)
    for v in judged:
        groups[v["family"]].append(v["cat"])
    table("By producer family", groups)

    table("Labelled without a title (page 1 carries none): none is right here",
          {"no title": [v["cat"] for v in untitled]}, cats=["none", "named", "junk"])
    table("Every corpus file (labelled or not)", {"all": [v["cat"] for v in verdicts]},
          cats=["none", "junk"])
    junk = collections.Counter(v["why"] for v in verdicts if v["cat"] == "junk")
    if junk:
        print("  junk by kind: " + ", ".join("%s %d" % kv for kv in junk.most_common()))

    order = {"junk": 0, "wrong": 1, "none": 2, "partial": 3}
    worst = sorted((v for v in judged if v["cat"] in order),
                   key=lambda v: (order[v["cat"]], v["family"], v["id"]))
    # One failure per family first: the list should show kinds of failure, not one kind many times.
    seen, first, rest = set(), [], []
    for v in worst:
        (rest if (v["cat"], v["family"]) in seen else first).append(v)
        seen.add((v["cat"], v["family"]))
    print("\nMost telling failures (junk, then wrong, then none; one per family first)")
    for v in (first + rest)[:args.worst]:
        print("  %s %-7s %-12s %-8s got %r%s\n%38s want %r" % (
            v["id"], v["cat"], v["family"], v["source"] or "", v["name"][:70],
            " (%s)" % v["why"] if v["why"] else "", "", v["label"][:70]))

    if args.rows:
        with open(args.rows, "w", encoding="utf-8") as f:
            keys = ["id", "set", "package", "family", "source", "reach", "cat", "why", "name", "label"]
            f.write("\t".join(keys) + "\n")
            for v in verdicts:
                f.write("\t".join(str(v[k] if v[k] is not None else "") for k in keys) + "\n")


if __name__ == "__main__":
    main()
