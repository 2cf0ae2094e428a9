#!/usr/bin/env python3
"""Writes the built-in Diravizi themes into resources/themes/ and checks them.

Usage: python3 tools/art/make_themes.py [--check-only]

Every theme is written as exactly 21 lines, UTF-8 without BOM, LF endings.
Colours are RRGGBBAA with an alpha byte of 00 (opaque).  After writing, the
script verifies the layout of each file and the WCAG contrast ratio of the
main text roles against the editor background (and the highlight backgrounds).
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
        keywords="0F6E7A", strings="A8365F", integers="A85400", floats="8C5A14",
        source="2B2F38", comments="77736A", autocomplete="ABA596",
        background="FBF7F0", cursor="0F6E7A", brace_match="8FC5C9",
        brace_unmatched="D7263D", debugger="F3E4BE", url="2A62A8",
        block="E3F1EF", font="DejaVu Sans Mono", size=13),
    # Deep blue-black night sky with periwinkle text and soft pastels.
    "Midnight": dict(
        keywords="82AAFF", strings="A6E3A1", integers="F7A072", floats="FFC777",
        source="C8D3F5", comments="7180AD", autocomplete="4A5580",
        background="0B1020", cursor="FFCC66", brace_match="4E6AAE",
        brace_unmatched="FF5370", debugger="1D2B4D", url="5FD7FF",
        block="151D36", font="Menlo", size=13),
    # White canvas, near-black ink and saturated dark hues for projectors.
    "Presentation": dict(
        keywords="0033B3", strings="067D17", integers="A01C00", floats="7A2E9E",
        source="000000", comments="56606B", autocomplete="9AA0A6",
        background="FFFFFF", cursor="000000", brace_match="7FA7E0",
        brace_unmatched="E00000", debugger="FFF1A0", url="0050C8",
        block="E3EEFF", font="DejaVu Sans Mono", size=16),
    # The published Solarized palette on its dark base.  Comments use base00
    # rather than base01: base01 on base03 is only 2.79:1, too faint for text
    # people read; base01 is kept for the autocomplete ghost text.
    "Solarized Dark": dict(
        keywords="859900", strings="2AA198", integers="D33682", floats="6C71C4",
        source="839496", comments="657B83", autocomplete="586E75",
        background="002B36", cursor="93A1A1", brace_match="B58900",
        brace_unmatched="DC322F", debugger="073642", url="268BD2",
        block="073642", font="Source Code Pro", size=13),
    # Neutral graphite greys with cool steel-blue and sage accents.
    "Space Gray": dict(
        keywords="8FB3E0", strings="A9C99A", integers="E0A87A", floats="D9BC8C",
        source="D4D6D9", comments="8A9099", autocomplete="676C74",
        background="2B2D30", cursor="E8E8E8", brace_match="6A7F99",
        brace_unmatched="E06C75", debugger="41464E", url="7FC1E8",
        block="35383D", font="Menlo", size=12),
    # Warm dusk: plum background, orange keywords, gold strings, coral numbers.
    "Sunset": dict(
        keywords="FF8C5A", strings="F2C14E", integers="FF6F91", floats="EE9AC8",
        source="F2DCCB", comments="A8889F", autocomplete="765B73",
        background="2A1B2E", cursor="FFB347", brace_match="8E5C8A",
        brace_unmatched="FF4D4D", debugger="4D2D49", url="D7A6FF",
        block="3A2540", font="Consolas", size=14),
    # Loud stage colours on deep indigo, like a keynote slide.
    "XDC 2016": dict(
        keywords="FF5C8A", strings="3EE6C1", integers="FFC53D", floats="FF9F43",
        source="F4F1FF", comments="8F89C2", autocomplete="5E5896",
        background="16123A", cursor="FFC53D", brace_match="6C63FF",
        brace_unmatched="FF3D3D", debugger="332880", url="5AB8FF",
        block="221C52", font="Source Code Pro", size=14),
}

MINIMUM = {"source": 4.5, "keywords": 4.5, "strings": 4.5, "comments": 3.0,
           "integers": 3.0, "floats": 3.0, "url": 3.0, "cursor": 3.0}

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


def luminance(hex6):
    def chan(v):
        c = v / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (int(hex6[i:i + 2], 16) for i in (0, 2, 4))
    return 0.2126 * chan(r) + 0.7152 * chan(g) + 0.0722 * chan(b)


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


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
        bg = theme["background"]
        report = []
        for role, minimum in MINIMUM.items():
            ratio = contrast(theme[role], bg)
            report.append("%s %.2f" % (role, ratio))
            if ratio < minimum:
                problems.append("%s contrast %.2f < %.1f" % (role, ratio, minimum))
        for tint in ("debugger", "block"):
            ratio = contrast(theme["source"], theme[tint])
            report.append("source/%s %.2f" % (tint, ratio))
            # Highlight tints only need to keep plain code comfortably legible;
            # 4.0 admits Solarized's own base0-on-base02 pairing (4.11).
            if ratio < 4.0:
                problems.append("source on %s contrast %.2f < 4.0" % (tint, ratio))
        print("%-15s %s" % (name, ", ".join(report)))
        for p in problems:
            ok = False
            print("   PROBLEM:", p)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
