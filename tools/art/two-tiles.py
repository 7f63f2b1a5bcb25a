#!/usr/bin/env python3
"""Makes a level background two tiles long, so a level does not show one picture over and over.

  python3 tools/art/two-tiles.py [NN ...]        (from the repository root; default: every set piece)

assets/images/img/bg/bgNN.svg holds the level's ground: one 480 x 800 tile whose top joins its bottom.
This script turns it into a 480 x 1600 picture: the ground is defined once (<g id="ground">) and used
twice, each copy clipped to its own 800 points so the ground's edge-wrapping copies do not double up
at the join; the upper copy (the one that scrolls in second) carries the set piece from
tools/art/setpieces/bgNN.frag, an SVG fragment in that tile's coordinates kept clear of its top and
bottom edges. Run again after editing a set piece: the picture's ground is kept, the set piece
replaced. Edit the ground in bgNN.svg itself (inside <g id="ground">).
"""
import os
import re
import sys

BG = "assets/images/img/bg"
PIECES = "tools/art/setpieces"
W, TILE = 480, 800
MARK = "<!-- set piece from tools/art/setpieces/%s.frag -->"
END = "<!-- end of set piece -->"


def split_single(text):
    """(title, defs inner, body) of a one-tile background."""
    m = re.match(r'\s*<svg[^>]*>\s*(<title>.*?</title>)?\s*(<defs>(.*?)</defs>)?(.*)</svg>\s*$', text, re.S)
    if not m:
        raise SystemExit("not a one-tile background")
    return m.group(1) or "", m.group(3) or "", m.group(4)


def pair(name, title, defs, body, piece):
    return "\n".join([
        '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="%d" height="%d" '
        'viewBox="0 0 %d %d">' % (W, 2 * TILE, W, 2 * TILE),
        title,
        "<!-- Two tiles: the ground twice, the upper copy with a set piece (tools/art/two-tiles.py). -->",
        "<defs>" + defs.rstrip("\n"),
        '<clipPath id="tile-band"><rect width="%d" height="%d"/></clipPath>' % (W, TILE),
        '<g id="ground">' + body.strip("\n"),
        "</g>",
        "</defs>",
        '<use xlink:href="#ground" clip-path="url(#tile-band)"/>',
        '<g transform="translate(0 %d)"><use xlink:href="#ground" clip-path="url(#tile-band)"/></g>' % TILE,
        MARK % name,
        piece.strip("\n"),
        END,
        "</svg>",
        ""])


def main():
    names = sys.argv[1:] or sorted(f[:-5] for f in os.listdir(PIECES) if f.endswith(".frag"))
    for n in names:
        name = n if n.startswith("bg") else "bg" + n
        path = os.path.join(BG, name + ".svg")
        text = open(path).read()
        with open(os.path.join(PIECES, name + ".frag")) as fh:
            piece = fh.read()
        if '<g id="ground">' in text:
            head, rest = text.split("<defs>", 1)
            defs, rest = rest.split('<clipPath id="tile-band">', 1)
            body = rest.split('<g id="ground">', 1)[1].rsplit("</g>\n</defs>", 1)[0]
            title = re.search(r"<title>.*?</title>", head, re.S).group(0)
        else:
            title, defs, body = split_single(text)
        with open(path, "w", newline="\n") as fh:
            fh.write(pair(name, title, defs, body, piece))
        print("two-tiles.py: %s is two tiles, set piece %s.frag" % (path, name))


if __name__ == "__main__":
    main()
