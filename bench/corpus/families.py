"""Producer families: one short name for the program family that made a PDF, from pdfinfo's
Producer and Creator. The authoring program wins over the converter that wrote the file
(Word printed through Distiller is "Word"), because that is what shapes page 1."""
import re

# (family, pattern over "Producer | Creator"); first match wins.
FAMILIES = [
    ("Word", r"microsoft.{0,12}word|pdfmaker [0-9.]+ for word|\| word$|\| microsoft word"),
    ("PowerPoint", r"powerpoint"),
    ("Excel", r"excel"),
    ("Keynote", r"keynote"),
    ("Pages", r"\| pages$"),
    ("InDesign", r"indesign"),
    ("Illustrator", r"illustrator"),
    ("CorelDRAW", r"coreldraw"),
    ("Photoshop", r"photoshop"),
    ("Glyphs", r"glyphs"),
    ("LibreOffice", r"libreoffice|openoffice|staroffice"),
    ("Inkscape", r"inkscape"),
    ("Scribus", r"scribus"),
    ("Mayura", r"mayura"),
    ("LilyPond", r"lilypond"),
    ("Matplotlib", r"matplotlib"),
    ("R", r"^r [0-9]|\| r$"),
    ("gnuplot", r"gnuplot"),
    ("fig2dev", r"fig2dev|xfig"),
    ("groff", r"groff|gropdf"),
    ("DBLaTeX", r"dblatex"),
    ("Asciidoctor", r"asciidoctor"),
    ("Prawn", r"prawn"),
    ("FOP", r"\bfop\b"),
    ("Therion", r"therion"),
    ("ConTeXt", r"context"),
    ("pandoc", r"pandoc"),
    ("TeXmacs", r"texmacs"),
    ("Sphinx", r"sphinx"),
    ("Doxygen", r"doxygen"),
    ("pod2pdf", r"pod2pdf"),
    ("calibre", r"calibre"),
    ("ImageMagick", r"imagemagick|graphicsmagick"),
    ("PDFCreator", r"pdfcreator"),
    ("PrimoPDF", r"primopdf"),
    ("Neevia", r"neevia"),
    ("DynaPDF", r"dynapdf"),
    ("Gnostice", r"gnostice"),
    ("FPDF", r"\bfpdf\b|gofpdf"),
    ("iText", r"itext"),
    ("XEP", r"\bxep\b"),
    ("VTeX", r"vtex"),
    ("PDF::Builder", r"pdf::builder|pdf::api2"),
    ("Prince", r"prince"),
    ("wkhtmltopdf", r"wkhtmltopdf|qt [0-9.]+$"),
    ("Chromium", r"skia|chrom"),
    ("ReportLab", r"reportlab"),
    ("PDFKit", r"pdfkit"),
    ("Quartz", r"quartz|pstopdf|mac os x"),
    ("cairo", r"cairo"),
    ("Distiller", r"distiller|pdfwriter|adobe pdf library|acrobat|createpdf\.adobe"),
    ("pdfTeX", r"pdftex|pdfetex"),
    ("LuaTeX", r"luatex|luahbtex"),
    ("XeTeX", r"xetex|xdvipdfmx"),
    ("dvipdfmx", r"dvipdfm"),
    ("Ghostscript", r"ghostscript|ps2pdf|ps2write"),
    ("TeX", r"\btex\b|latex"),
]
_compiled = [(f, re.compile(p, re.I)) for f, p in FAMILIES]


def family(producer, creator):
    producer, creator = (producer or "").strip(), (creator or "").strip()
    if not producer and not creator:
        return "unknown"
    s = "%s | %s" % (producer, creator)
    for f, rx in _compiled:
        if rx.search(s):
            return f
    return "other"
