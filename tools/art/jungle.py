#!/usr/bin/env python3
"""Writes level 4's background, assets/images/img/bg/bg04.svg: a jungle river seen from above.

The picture is two 800-point tiles stacked (480 x 1600) that scroll as one, so the level shows the
plain stretch and then the stretch with the temple clearing, and the top joins the bottom seamlessly.
The river's course is a sum of sines whose period is the picture's height; canopy crowns are placed
by a seeded random draw and drawn from a few crown shapes defined once (shadow, crown and highlight
are the same shape used three times), crowns crossing the top or bottom edge are repeated at the
other edge. Colours are PALETTE, sizes the constants below; run from the repository root:
  python3 tools/art/jungle.py
Deterministic: the same script gives the same bytes.
"""
import math
import random

OUT = "assets/images/img/bg/bg04.svg"
W, H = 480, 1600
SEED = 4

PALETTE = dict(
    floor="#1f4a2c", shadow="#10301c", highlight="#b4d67a", haze="#5a8a55",
    crowns=[("#73a858", "#4f8a3e", "#356532"), ("#7fb15e", "#5b9145", "#3a6a34"), ("#67995a", "#467f44", "#30592f"),
            ("#86b15c", "#679445", "#446f34"), ("#6ea065", "#4a8450", "#335d3a")],
    bloom=("#c9d98a", "#9dbb66", "#5e7f44"),
    bank="#2a4a33", water_deep="#3f6b52", water="#467a5a", water_light="#5a9168", ripple="#a9d2b0",
    sand="#c9b27a", stone="#8d8a78", stone_dark="#5d6358", stone_light="#b9b49c", moss="#5a8a55", boat="#8a623c",
    boat_rim="#503823",
)
CROWN_SHAPES = 8
CROWNS = 1500           # crowns drawn over the whole picture
RIVER_WIDTH = 74        # points, before the slow swell
CLEARING = (150, 330)   # temple clearing centre, in the upper tile (shown second)


def f(v):
    s = ("%.1f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def river_x(y):
    t = 2 * math.pi * y / H
    return 250 + 70 * math.sin(2 * t + 0.6) + 28 * math.sin(3 * t + 2.1) + 14 * math.sin(5 * t)


def river_half_width(y):
    t = 2 * math.pi * y / H
    return RIVER_WIDTH / 2 + 9 * math.sin(4 * t + 1.3)


def blob(rng, r):
    """A closed lumpy crown around the origin, eight cubic segments."""
    n = 8
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * (0.82 + 0.3 * rng.random())
        pts.append((rr * math.cos(a), rr * math.sin(a)))
    d = "M%s,%s" % (f(pts[0][0]), f(pts[0][1]))
    for i in range(n):
        p0, p1 = pts[i], pts[(i + 1) % n]
        a0 = 2 * math.pi * i / n + math.pi / 2
        a1 = 2 * math.pi * ((i + 1) % n) / n + math.pi / 2
        k = 0.36 * r
        c0 = (p0[0] + k * math.cos(a0), p0[1] + k * math.sin(a0))
        c1 = (p1[0] - k * math.cos(a1), p1[1] - k * math.sin(a1))
        d += " C%s,%s %s,%s %s,%s" % (f(c0[0]), f(c0[1]), f(c1[0]), f(c1[1]), f(p1[0]), f(p1[1]))
    return d + " Z"


def river_path(offset, scale_w):
    left, right = [], []
    for y in range(-20, H + 21, 20):
        x, hw = river_x(y), river_half_width(y) * scale_w
        left.append((x - hw + offset, y))
        right.append((x + hw + offset, y))
    d = "M" + " L".join("%s,%s" % (f(x), f(y)) for x, y in left)
    d += " L" + " L".join("%s,%s" % (f(x), f(y)) for x, y in reversed(right)) + " Z"
    return d


def in_clearing(x, y, margin=0):
    cx, cy = CLEARING
    return (x - cx) ** 2 / (95 + margin) ** 2 + (y - cy) ** 2 / (80 + margin) ** 2 < 1


def main():
    rng = random.Random(SEED)
    P = PALETTE
    out = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="%d" height="%d" '
           'viewBox="0 0 %d %d">' % (W, H, W, H),
           "<title>Jungle river: two tiles, the upper with a temple clearing (written by tools/art/jungle.py)</title>",
           "<defs>"]
    for i, (a, b, c) in enumerate(P["crowns"] + [P["bloom"]]):
        out.append('<radialGradient id="crown%d" cx="0.38" cy="0.35" r="0.7"><stop offset="0" stop-color="%s"/>'
                   '<stop offset="0.55" stop-color="%s"/><stop offset="1" stop-color="%s"/></radialGradient>' % (i, a, b, c))
    for k in range(CROWN_SHAPES):
        out.append('<path id="shape%d" d="%s"/>' % (k, blob(rng, 20)))
    # One tree per shape and colour: shadow, crown and highlight are the same outline.
    for k in range(CROWN_SHAPES):
        for i in range(len(P["crowns"]) + 1):
            out.append('<g id="tree%d-%d"><use xlink:href="#shape%d" fill="%s" opacity="0.3" transform="translate(7 6)"/>'
                       '<use xlink:href="#shape%d" fill="url(#crown%d)"/>'
                       '<use xlink:href="#shape%d" fill="%s" opacity="0.22" transform="translate(-6 -6) scale(0.42)"/></g>'
                       % (k, i, k, P["shadow"], k, i, k, P["highlight"]))
    out.append("</defs>")
    out.append('<rect width="%d" height="%d" fill="%s"/>' % (W, H, P["floor"]))

    # The river under the canopy: bank shadow, water, lighter current, sandbars, ripples.
    out.append('<path d="%s" fill="%s"/>' % (river_path(0, 1.25), P["bank"]))
    out.append('<path d="%s" fill="%s"/>' % (river_path(0, 1.0), P["water_deep"]))
    out.append('<path d="%s" fill="%s"/>' % (river_path(-3, 0.72), P["water"]))
    out.append('<path d="%s" fill="%s" opacity="0.6"/>' % (river_path(-6, 0.3), P["water_light"]))
    for y in range(60, H, 190):
        side = 1 if (y // 190) % 2 else -1
        x = river_x(y) + side * river_half_width(y) * 0.7
        out.append('<ellipse cx="%s" cy="%d" rx="7" ry="%d" fill="%s" opacity="0.9" transform="rotate(%d %s %d)"/>'
                   % (f(x), y, 22 + (y * 7) % 12, P["sand"], -12 * side, f(x), y))
    for y in range(30, H, 55):
        x = river_x(y) - 8 + (y * 13) % 17
        out.append('<path d="M%s,%d l0,16" stroke="%s" stroke-width="1" opacity="0.45"/>' % (f(x), y, P["ripple"]))
    # A boat on the plain stretch.
    bx, by = river_x(1180), 1180
    out.append('<g transform="translate(%s %d) rotate(-8)"><path d="M0,-9 q5,9 0,18 q-5,-9 0,-18 Z" fill="%s" stroke="%s" '
               'stroke-width="0.8"/></g>' % (f(bx), by, P["boat"], P["boat_rim"]))

    # The temple clearing in the upper tile: a stepped stone pyramid on a mossy floor.
    cx, cy = CLEARING
    out.append('<ellipse cx="%d" cy="%d" rx="92" ry="76" fill="%s"/>' % (cx, cy, P["moss"]))
    out.append('<ellipse cx="%d" cy="%d" rx="78" ry="64" fill="%s" opacity="0.55"/>' % (cx, cy, P["sand"]))
    out.append('<g transform="translate(%d %d)">' % (cx, cy))
    out.append('<rect x="-40" y="-34" width="86" height="86" fill="%s" opacity="0.35"/>' % P["shadow"])
    for i, s in enumerate((80, 62, 44, 26)):
        out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s" stroke="%s" stroke-width="1.5"/>'
                   % (-s / 2, -s / 2, s, s, P["stone"] if i % 2 == 0 else P["stone_light"], P["stone_dark"]))
    out.append('<rect x="-5" y="-40" width="10" height="40" fill="%s" opacity="0.6"/>' % P["stone_dark"])
    out.append('<rect x="-8" y="-8" width="16" height="16" fill="%s"/>' % P["stone_dark"])
    out.append('<path d="M-40,-40 L-13,-13 M40,-40 L13,-13 M-40,40 L-13,13 M40,40 L13,13" stroke="%s" stroke-width="1" '
               'opacity="0.6"/>' % P["stone_dark"])
    out.append("</g>")

    # Canopy: crowns everywhere except the river and the clearing; blossoming trees now and then.
    crowns = []
    while len(crowns) < CROWNS:
        x, y = rng.uniform(-20, W + 20), rng.uniform(0, H)
        s = rng.uniform(0.75, 1.25)
        if abs(x - river_x(y)) < river_half_width(y) + 8 + 6 * s:
            continue
        if in_clearing(x, y, 10):
            continue
        k = rng.randrange(CROWN_SHAPES)
        c = len(P["crowns"]) if rng.random() < 0.015 else rng.randrange(len(P["crowns"]))
        crowns.append((y, x, s, k, c))
    crowns.sort()
    for y, x, s, k, c in crowns:
        for dy in (0, -H, H):
            yy = y + dy
            if -40 < yy < H + 40:
                out.append('<use xlink:href="#tree%d-%d" transform="translate(%s %s) scale(%s)"/>' % (k, c, f(x), f(yy), f(s)))
    out.append('<rect width="%d" height="%d" fill="%s" opacity="0.16"/>' % (W, H, P["haze"]))
    out.append("</svg>")
    with open(OUT, "w", newline="\n") as fh:
        fh.write("\n".join(out) + "\n")
    print("jungle.py: wrote %s (%d crowns)" % (OUT, len(crowns)))


if __name__ == "__main__":
    main()
