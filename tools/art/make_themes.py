#!/usr/bin/env python3
"""Writes the built-in Diravizi themes into resources/themes/ and checks them.

Usage: python3 tools/art/make_themes.py [--check-only]

Every theme is written as exactly 21 lines, UTF-8 without BOM, LF endings.
Colours are RRGGBBAA with an alpha byte of 00 (opaque).  After writing, the
script verifies the layout of each file and the readability rules the program
itself applies (src/model/readability.h): the WCAG contrast ratio of every
colour on what it is drawn on, and no two text colours closer than 0.05 in
OKLab.  Look-alike pairs under simulated colour-vision deficiencies are listed
as notes; they do not fail the check.
"""
import os
import re
import sys

ROLES = [
    ("keywords", "Code Editor Keywords Color"),
    ("strings", "Code Editor Strings Color"),
    ("integers", "Code Editor Numbers Color"),
    ("floats", "Code Editor Floating Point Numbers Color"),
    ("source", "Code Editor Source Code Color"),
    ("comments", "Code Editor Comments Color"),
    ("autocomplete", "Code Editor Autocomplete Color"),
    ("background", "Code Editor Background"),
    ("cursor", "Code Editor Cursor Color"),
    ("brace_match", "Matched Indent Brace Color"),
    ("brace_unmatched", "Unmatched Indent Brace Color"),
    ("debugger", "Debugger Highlight Color"),
    ("url", "Code Editor URL Color"),
    ("block", "Code Editor Source Matching Color"),
]

THEMES = {
    # The product's signature look: warm ivory paper, deep teal ink accents,
    # raspberry strings and burnt-amber numbers.
    "RoveDivurizu": dict(
        keywords="0F6E7A", strings="9F345A", integers="A85400", floats="8C5A14",
        source="2B2F38", comments="757168", autocomplete="958F81",
        background="FBF7F0", cursor="0F6E7A", brace_match="64989C",
        brace_unmatched="D7263D", debugger="F3E4BE", url="2A62A8",
        block="E3F1EF", font="DejaVu Sans Mono", size=13),
    # Deep blue-black night sky with periwinkle text and soft pastels.
    "Midnight": dict(
        keywords="82AAFF", strings="A0E4A6", integers="F7A072", floats="FFC777",
        source="C8D3F5", comments="7180AD", autocomplete="535E8A",
        background="0B1020", cursor="FFCC66", brace_match="4E6AAE",
        brace_unmatched="FF5370", debugger="1D2B4D", url="5FD7FF",
        block="151D36", font="Menlo", size=13),
    # White canvas, near-black ink and saturated dark hues for projectors.
    "Presentation": dict(
        keywords="0033B3", strings="067D17", integers="A01C00", floats="7A2E9E",
        source="000000", comments="56606B", autocomplete="8F959B",
        background="FFFFFF", cursor="000000", brace_match="6F96CE",
        brace_unmatched="E00000", debugger="FFF1A0", url="0050C8",
        block="E3EEFF", font="DejaVu Sans Mono", size=16),
    # The published Solarized palette on its dark base, lightened where it is
    # too faint to read.  Code is base1, as base0 is only 4.11:1 on the base02
    # highlights.  Comments are base00 (3.37:1) lightened to 4.5:1 and kept
    # apart from base1; magenta numbers, violet floats and blue URLs are
    # lightened to 4.5:1 with their hue kept; the autocomplete ghost text is
    # base01 lightened to 3:1.  Cyan strings stay as published, though with
    # protanopia or deuteranopia they look like code and comments.
    "Solarized Dark": dict(
        keywords="859900", strings="2AA198", integers="EF5299", floats="7F86DB",
        source="93A1A1", comments="75929C", autocomplete="5D737A",
        background="002B36", cursor="93A1A1", brace_match="B58900",
        brace_unmatched="DC322F", debugger="073642", url="3093DA",
        block="073642", font="Source Code Pro", size=13),
    # Neutral graphite greys with cool steel-blue and sage accents.
    "Space Gray": dict(
        keywords="8FB3E0", strings="A9C99A", integers="E0A87A", floats="D9BC8C",
        source="D4D6D9", comments="8E949D", autocomplete="70767E",
        background="2B2D30", cursor="E8E8E8", brace_match="6A7F99",
        brace_unmatched="E06C75", debugger="41464E", url="7FC1E8",
        block="35383D", font="Menlo", size=12),
    # Warm dusk: plum background, orange keywords, gold strings, coral numbers.
    "Sunset": dict(
        keywords="FF8C5A", strings="F2C14E", integers="FF6F91", floats="EE9AC8",
        source="F2DCCB", comments="A8889F", autocomplete="7D627A",
        background="2A1B2E", cursor="FFB347", brace_match="8E5C8A",
        brace_unmatched="FF4D4D", debugger="4D2D49", url="D7A6FF",
        block="3A2540", font="Consolas", size=14),
    # Loud stage colours on deep indigo, like a keynote slide.
    "XDC 2016": dict(
        keywords="FF5C8A", strings="3EE6C1", integers="FFC53D", floats="FF9F43",
        source="F4F1FF", comments="8F89C2", autocomplete="625D9B",
        background="16123A", cursor="FFC53D", brace_match="6C63FF",
        brace_unmatched="FF3D3D", debugger="332880", url="5AB8FF",
        block="221C52", font="Source Code Pro", size=14),
}

# The same rules, in the same order, as src/model/readability.h: role, what it
# is drawn on, the ratio it needs (4.5 for text, 3 for marks and ghost text).
# Every colour here is written opaque, so nothing is blended first.
CONTRAST = [
    ("keywords", "background", 4.5),
    ("strings", "background", 4.5),
    ("integers", "background", 4.5),
    ("floats", "background", 4.5),
    ("source", "background", 4.5),
    ("comments", "background", 4.5),
    ("autocomplete", "background", 3.0),
    ("cursor", "background", 3.0),
    ("brace_match", "background", 3.0),
    ("brace_unmatched", "background", 3.0),
    ("url", "background", 4.5),
    ("source", "debugger", 4.5),
    ("source", "block", 4.5),
]

# Colours that sit side by side in code; integers and floats may share one.
LOOK_ALIKE_PAIRS = [
    ("keywords", "source"), ("strings", "source"), ("comments", "source"),
    ("integers", "source"), ("keywords", "strings"), ("strings", "comments"),
    ("keywords", "comments"), ("brace_match", "brace_unmatched"),
]
LOOK_ALIKE_DISTANCE = 0.05

# Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB.
VISIONS = [
    ("normal", None),
    ("protanopia", [[0.152286, 1.052583, -0.204868],
                    [0.114503, 0.786281, 0.099216],
                    [-0.003882, -0.048116, 1.051998]]),
    ("deuteranopia", [[0.367322, 0.860646, -0.227968],
                      [0.280085, 0.672501, 0.047413],
                      [-0.011820, 0.042940, 0.968881]]),
    ("tritanopia", [[1.255528, -0.076749, -0.178779],
                    [-0.078411, 0.930809, 0.147602],
                    [0.004733, 0.691367, 0.303900]]),
]

LINE_RE = [
    re.compile(r'<\?xml version="1\.0" encoding="UTF-8"\?>'),
    re.compile(r"<Theme>"),
    re.compile(r"<Coding>"),
] + [re.compile(r'<pref name="%s" color="[0-9A-F]{6}00" />' % re.escape(n))
     for _, n in ROLES] + [
    re.compile(r'<pref name="Code Font" font="[^"&<>]+" />'),
    re.compile(r'<pref name="Code Font Size" size="(1[1-6])" />'),
    re.compile(r"</Coding>"),
    re.compile(r"</Theme>"),
]


def linear(hex6):
    def chan(v):
        c = v / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return [chan(int(hex6[i:i + 2], 16)) for i in (0, 2, 4)]


def luminance(hex6):
    r, g, b = linear(hex6)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def simulate(hex6, matrix):
    """How the colour looks with a colour-vision deficiency, back in 8 bits."""
    if matrix is None:
        return hex6
    rgb = linear(hex6)
    out = ""
    for row in matrix:
        v = min(max(sum(m * c for m, c in zip(row, rgb)), 0.0), 1.0)
        s = 12.92 * v if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
        out += "%02X" % int(s * 255 + 0.5)
    return out


def oklab(hex6):
    r, g, b = linear(hex6)
    l = (0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b) ** (1 / 3)
    m = (0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b) ** (1 / 3)
    s = (0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b) ** (1 / 3)
    return (0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s)


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(oklab(a), oklab(b))) ** 0.5


def render(theme):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Theme>", "<Coding>"]
    for key, name in ROLES:
        lines.append('<pref name="%s" color="%s00" />' % (name, theme[key].upper()))
    lines.append('<pref name="Code Font" font="%s" />' % theme["font"])
    lines.append('<pref name="Code Font Size" size="%d" />' % theme["size"])
    lines += ["</Coding>", "</Theme>"]
    return "".join(line + "\n" for line in lines)


def check_file(path):
    data = open(path, "rb").read()
    problems = []
    if data.startswith(b"\xef\xbb\xbf"):
        problems.append("has BOM")
    if b"\r" in data:
        problems.append("has CR")
    if not data.endswith(b"\n"):
        problems.append("no final newline")
    lines = data.decode("utf-8").split("\n")[:-1]
    if len(lines) != 21:
        problems.append("%d lines" % len(lines))
    for i, (line, rx) in enumerate(zip(lines, LINE_RE)):
        if not rx.fullmatch(line):
            problems.append("line %d mismatch: %r" % (i + 1, line))
    return problems


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    outdir = os.path.join(root, "resources", "themes")
    os.makedirs(outdir, exist_ok=True)
    ok = True
    for name, theme in THEMES.items():
        path = os.path.join(outdir, name + ".xojo_theme")
        if "--check-only" not in sys.argv:
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(render(theme))
        problems = check_file(path)
        notes = []
        report = []
        for role, under, needed in CONTRAST:
            ratio = contrast(theme[role], theme[under])
            report.append("%s/%s %.2f" % (role, under, ratio))
            if ratio < needed:
                problems.append("%s on %s contrast %.2f < %.1f" % (role, under, ratio, needed))
        for vision, matrix in VISIONS:
            for first, second in LOOK_ALIKE_PAIRS:
                d = distance(simulate(theme[first], matrix), simulate(theme[second], matrix))
                if d < LOOK_ALIKE_DISTANCE:
                    text = "%s and %s look alike (%.3f)" % (first, second, d)
                    if matrix is not None:
                        text += " with " + vision
                    (problems if matrix is None else notes).append(text)
        print("%-15s %s" % (name, ", ".join(report)))
        for n in notes:
            print("   note:", n)
        for p in problems:
            ok = False
            print("   PROBLEM:", p)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
