#!/usr/bin/python3
"""Writes the documents' face: a copy of an EB Garamond face whose default figures are lining.

EB Garamond draws old-style figures unless the `lnum` feature is asked for, and Qt 6.4 cannot ask
for a feature, so on a printed list "1" looks like "ı" and "0" like "o". The copy maps the code
points of the ten digits to the glyphs the face's own `lnum` substitution names, and takes a family
name of its own: under the SIL Open Font License a modified version does not carry the original's
(reserved) name. Everything else, the licence text in the name table included, stays as it was.
With LICENCE.txt it also writes the face's copyright notice and licence there, to go with the copy.

usage: derive-document-font.py SOURCE.otf TARGET.otf FAMILY [LICENCE.txt]
"""

import os
import sys

from fontTools.ttLib import TTFont

DIGITS = [ord(c) for c in "0123456789"]
# The name records that carry the family: family, subfamily, unique id, full name, PostScript name,
# typographic family and subfamily, the Macintosh full name.
RENAMED_IDS = (1, 2, 3, 4, 6, 16, 17, 18)


def lining_substitutes(font):
    """The glyph each default digit glyph becomes under the face's `lnum` feature."""
    gsub = font["GSUB"].table if "GSUB" in font else None
    if gsub is None or gsub.FeatureList is None:
        raise SystemExit("the face has no glyph substitutions")
    mapping = {}
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag != "lnum":
            continue
        for index in record.Feature.LookupListIndex:
            lookup = gsub.LookupList.Lookup[index]
            for subtable in lookup.SubTable:
                if lookup.LookupType == 7:  # an extension wraps the real subtable
                    subtable = subtable.ExtSubTable
                mapping.update(getattr(subtable, "mapping", None) or {})
    return mapping


def map_digits_to_lining(font):
    substitutes = lining_substitutes(font)
    default = font.getBestCmap()
    missing = [chr(cp) for cp in DIGITS if default.get(cp) not in substitutes]
    if missing:
        raise SystemExit("no lining figure for " + "".join(missing))
    lining = {cp: substitutes[default[cp]] for cp in DIGITS}
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap.update({cp: glyph for cp, glyph in lining.items() if cp in table.cmap})


def style_of(font):
    names = font["name"]
    style = names.getDebugName(17) or names.getDebugName(2) or "Regular"
    # "12 Regular": the optical size belongs to the original's naming, not to the style.
    return style.split()[-1]


def rename(font, family):
    style = style_of(font)
    postscript = (family + "-" + style).replace(" ", "")
    values = {
        1: family,
        2: style,
        3: postscript + "; derived from " + (font["name"].getDebugName(4) or "EB Garamond") + " with lining figures",
        4: family + " " + style,
        6: postscript,
        16: family,
        17: style,
        18: family + " " + style,
    }
    names = font["name"]
    names.names = [record for record in names.names if record.nameID not in RENAMED_IDS]
    for name_id, value in values.items():
        names.setName(value, name_id, 3, 1, 0x409)
        names.setName(value, name_id, 1, 0, 0)
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript]
        top = cff.topDictIndex[0]
        top.FamilyName = family
        top.FullName = family + " " + style


def write_licence(font, family, path, original):
    names = font["name"]
    parts = [
        family + " is derived from " + (original or "EB Garamond") + ": its figures are lining by default.",
        names.getDebugName(0) or "",
        names.getDebugName(13) or "",
        names.getDebugName(14) or "",
    ]
    with open(path + ".part", "w", encoding="utf-8") as out:
        out.write("\n\n".join(part.strip() for part in parts if part.strip()) + "\n")
    os.replace(path + ".part", path)


def main(argv):
    if len(argv) not in (4, 5):
        raise SystemExit(__doc__)
    source, target, family = argv[1:4]
    # The original's time stamp is kept, so every build writes the same file.
    font = TTFont(source, recalcTimestamp=False)
    original = font["name"].getDebugName(4)
    map_digits_to_lining(font)
    rename(font, family)
    # Written under another name first: a build stopped halfway leaves no face that looks finished.
    font.save(target + ".part")
    os.replace(target + ".part", target)
    if len(argv) == 5:
        write_licence(font, family, argv[4], original)


if __name__ == "__main__":
    main(sys.argv)
