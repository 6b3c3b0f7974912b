#!/usr/bin/python3
"""Cuts the window font down to the characters the program shows.

The full CJK font files are about 19 MB each; the program maps its Regular and
Bold faces for every text it draws, and each glyph it reads faults in the
pages around it. A face holding only the characters of the skin and the
default data (plus ASCII, Latin-1 and the common punctuation) keeps the
window's text in a few hundred kilobytes; a character outside it (a
profile name typed by the user) is drawn by the next family of the skin's
font list, the full font.

  subset-ui-font.py --source FILE --face FAMILY --family NAME --output FILE
                    --text-folder DIR [--text-folder DIR ...]

FAMILY picks the face of a collection (.ttc) by its family name; NAME is the
family the cut face is given, so that it never stands in for the full one.
"""
import argparse
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

TEXT_SUFFIXES = {".xml", ".json", ".config"}
# Printable ASCII, Latin-1, general punctuation, arrows, CJK punctuation and
# the full-width forms: what numbers, names and messages are made of.
ALWAYS = [(0x20, 0x7E), (0xA0, 0xFF), (0x2010, 0x2027), (0x2030, 0x203A), (0x2190, 0x2193),
          (0x3000, 0x303F), (0xFF01, 0xFF5E)]
# pango measures a font on its language's sample text (the approximate
# character width of the font's metrics): without these characters the full
# font is opened to measure the cut one.
SAMPLE_TEXT = "我能吞下玻璃而不伤身体。" "我能吞下玻璃而不傷身體。"  # zh-cn, zh-tw


def shown_characters(folders):
    characters = {chr(code) for first, last in ALWAYS for code in range(first, last + 1)}
    characters |= set(SAMPLE_TEXT)
    for folder in folders:
        for path in sorted(pathlib.Path(folder).rglob("*")):
            if path.is_file() and path.suffix.lower() in TEXT_SUFFIXES:
                characters |= set(path.read_text(encoding="utf-8", errors="ignore"))
    return {c for c in characters if c.isprintable() and c != "\ufeff"}


def face_index(path, family):
    if not path.lower().endswith((".ttc", ".otc")):
        return 0
    collection = TTCollection(path, lazy=True)
    for index, face in enumerate(collection.fonts):
        if face["name"].getDebugName(1) == family:
            return index
    raise SystemExit(f"{path} has no face of the family {family!r}")


def rename(font, family):
    style = font["name"].getDebugName(2) or "Regular"
    postscript = (family + "-" + style).replace(" ", "")
    names = {1: family, 3: postscript, 4: f"{family} {style}", 6: postscript}
    table = font["name"]
    table.names = [record for record in table.names if record.nameID not in (16, 17, 18)]
    for record in table.names:
        if record.nameID in names:
            record.string = names[record.nameID]
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript]
        top = cff.topDictIndex[0]
        for key in ("FullName", "FamilyName"):
            if hasattr(top, key):
                setattr(top, key, names[4] if key == "FullName" else family)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--face", required=True)
    parser.add_argument("--family", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--text-folder", action="append", default=[])
    args = parser.parse_args()

    options = subset.Options()
    options.font_number = face_index(args.source, args.face)
    options.name_IDs = ["*"]          # keeps the copyright and licence records
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.layout_features = ["*"]
    font = subset.load_font(args.source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in shown_characters(args.text_folder)])
    subsetter.subset(font)
    rename(font, args.family)
    output = pathlib.Path(args.output)
    partial = output.with_suffix(output.suffix + ".part")
    font.save(str(partial))
    partial.replace(output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
