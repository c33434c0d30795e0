#!/usr/bin/env python3
"""Builds the nine Korvex faces from Noto Sans (OFL 1.1, no reserved font name).

Each face is subset to Latin text, its outlines are redrawn as CFF charstrings and it is
renamed, so a font loader reports the Korvex family name (name 1) and nothing of the source
family survives in the names the platform reads (16/17 dropped, trademark 7 removed).
The OFL text is written beside the faces, as the licence asks of every copy.
"""

import argparse
import concurrent.futures
import os
import sys

from fontTools import subset
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib import TTFont

# Output face -> Noto Sans source file.
FACES = {
    "Korvex-Black": "NotoSans-Black.ttf",
    "Korvex-Bold": "NotoSans-Bold.ttf",
    "Korvex-Light": "NotoSans-Light.ttf",
    "Korvex-Medium": "NotoSans-Medium.ttf",
    "KorvexCondensed-Black": "NotoSans-CondensedBlack.ttf",
    "KorvexCondensed-Bold": "NotoSans-CondensedBold.ttf",
    "KorvexCondensed-Light": "NotoSans-CondensedLight.ttf",
    "KorvexCondensed-Medium": "NotoSans-CondensedMedium.ttf",
    "KorvexCondensed-Regular": "NotoSans-Condensed.ttf",
}

# Latin text with its punctuation, currency and arrow signs: what an instrument panel shows.
UNICODES = (
    list(range(0x0020, 0x007F))
    + list(range(0x00A0, 0x0250))
    + list(range(0x2000, 0x2070))
    + list(range(0x20A0, 0x20C0))
    + [0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2212, 0x25CF]
)

# Names rewritten for the new family; everything else of the source name table is kept.
REPLACED_NAME_IDS = {1, 3, 4, 5, 6, 7, 16, 17}


def subset_source(path):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = [0x409]
    options.hinting = False
    options.drop_tables += ["DSIG", "gasp", "hdmx", "LTSH", "VDMX"]
    font = subset.load_font(path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=UNICODES)
    subsetter.subset(font)
    return font


def windows_english_names(font):
    names = {}
    for record in font["name"].names:
        if record.platformID == 3 and record.platEncID == 1 and record.langID == 0x409:
            names[record.nameID] = record.toUnicode()
    return names


def build_face(face, source_path, out_path):
    src = subset_source(source_path)
    glyph_order = src.getGlyphOrder()
    glyph_set = src.getGlyphSet()
    hmtx = src["hmtx"]

    char_strings = {}
    for name in glyph_order:
        pen = T2CharStringPen(hmtx[name][0], glyph_set)
        glyph_set[name].draw(pen)
        char_strings[name] = pen.getCharString()

    names = windows_english_names(src)
    version = names.get(5, "Version 1.000").split(";")[0]
    subfamily = names.get(2, "Regular")
    for name_id in REPLACED_NAME_IDS:
        names.pop(name_id, None)
    names.update({1: face, 2: subfamily, 3: f"{version[8:]};{face}", 4: face, 5: version, 6: face})

    head = src["head"]
    fb = FontBuilder(head.unitsPerEm, isTTF=False)
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap(src.getBestCmap())
    fb.setupCFF(face, {"FullName": face, "FamilyName": face, "Weight": subfamily},
                char_strings, {})

    cff_strings = fb.font["CFF "].cff.topDictIndex[0].CharStrings
    metrics = {}
    for name in glyph_order:
        bounds = cff_strings[name].calcBounds(cff_strings)
        metrics[name] = (hmtx[name][0], int(round(bounds[0])) if bounds else 0)
    fb.setupHorizontalMetrics(metrics)

    hhea = src["hhea"]
    fb.setupHorizontalHeader(ascent=hhea.ascent, descent=hhea.descent, lineGap=hhea.lineGap)
    fb.setupNameTable(names, mac=False)
    os2 = {k: v for k, v in vars(src["OS/2"]).items() if not k.startswith("_") and k != "tableTag"}
    fb.setupOS2(**os2)
    post = src["post"]
    fb.setupPost(italicAngle=post.italicAngle, underlinePosition=post.underlinePosition,
                 underlineThickness=post.underlineThickness, isFixedPitch=post.isFixedPitch)
    fb.updateHead(fontRevision=head.fontRevision, created=head.created, modified=head.modified,
                  macStyle=head.macStyle, lowestRecPPEM=head.lowestRecPPEM)
    for tag in ("GDEF", "GPOS", "GSUB"):
        if tag in src:
            fb.font[tag] = src[tag]
    fb.setupMaxp()
    fb.save(out_path)


def licence_text(copyright_file):
    """The OFL 1.1 text from the Debian copyright file of the source fonts."""
    with open(copyright_file, encoding="utf-8") as f:
        lines = f.read().splitlines()
    # The stand-alone "License: OFL-1.1" paragraph carries the text as indented lines.
    body = []
    inside = False
    for line in lines:
        if line == "License: OFL-1.1":
            inside = True
            continue
        if inside:
            if not line.startswith(" "):
                if body:
                    break
                inside = False
                continue
            text = line[1:]
            body.append("" if text == "." else text)
    if not body:
        sys.exit(f"no OFL-1.1 licence text in {copyright_file}")
    header = [
        "Korvex fonts: the Noto Sans faces, subset, converted to CFF outlines and renamed.",
        "Copyright 2015-2020 Google LLC (Noto Sans).",
        "",
        "This Font Software is licensed under the SIL Open Font License, Version 1.1.",
        "",
    ]
    return "\n".join(header + body) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source-dir", required=True, help="folder of the Noto Sans faces")
    parser.add_argument("--copyright", required=True, help="Debian copyright file of them")
    parser.add_argument("--out-dir", required=True)
    args = parser.parse_args()

    os.makedirs(args.out_dir, exist_ok=True)
    with concurrent.futures.ProcessPoolExecutor() as pool:
        jobs = [
            pool.submit(build_face, face, os.path.join(args.source_dir, source),
                        os.path.join(args.out_dir, face + ".otf"))
            for face, source in FACES.items()
        ]
        for job in jobs:
            job.result()
    with open(os.path.join(args.out_dir, "OFL.txt"), "w", encoding="utf-8") as f:
        f.write(licence_text(args.copyright))


if __name__ == "__main__":
    main()
