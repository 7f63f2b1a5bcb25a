#!/usr/bin/env python3
"""Writes the bullet frames, assets/sheets/img/bullet/bullet/{pb,wb,eb}_NN.svg.

Every bullet is one shape (a path drawn once in the file's <defs>) painted in layers by <use>:
  enemy bullets   soft warm glow, a dark halo (the shape with a wide dark stroke), the glowing body,
                  and a white-hot core (the same shape scaled down);
  player bullets  soft cool glow, a dark outline, the bright body, and a white core (the shape
                  scaled down).
The dark ring reads on snow, sand and sky; the bright body and core on night, rock and sea. Colours
are the PALETTES below and the shapes the BULLETS table: change one there and run, from the
repository root:  python3 tools/art/bullets.py
Output is deterministic (same table, same bytes). The hit sparks (hit_*.svg) are not written here.
"""
import math
import os

OUT = "assets/sheets/img/bullet/bullet"

# Per family: glow, body light (centre) -> body mid -> body deep (edge), rim (dark ring), core.
PALETTES = {
    "blue":   dict(glow="#58c8ff", light="#f2fdff", mid="#8ee9ff", deep="#2a8cff", rim="#061638", core="#ffffff"),
    "teal":   dict(glow="#3ff0d0", light="#f0fffb", mid="#7ff7dc", deep="#12b89a", rim="#03261f", core="#ffffff"),
    "violet": dict(glow="#a08cff", light="#f6f2ff", mid="#c6b8ff", deep="#6d55f0", rim="#140a40", core="#ffffff"),
    "mint":   dict(glow="#6dffc8", light="#f2fff9", mid="#9cffd9", deep="#17c98e", rim="#032a1c", core="#ffffff"),
    "orange": dict(glow="#ff8a1f", light="#fff4d6", mid="#ffb347", deep="#ff6a00", rim="#2a0700", core="#ffffff"),
    "red":    dict(glow="#ff3a1f", light="#ffe6d6", mid="#ff7a52", deep="#e0200a", rim="#2a0300", core="#ffffff"),
    "pink":   dict(glow="#ff3a8a", light="#ffe6f2", mid="#ff7ab4", deep="#e0125e", rim="#2a0216", core="#ffffff"),
    "yellow": dict(glow="#ffc21f", light="#fffbe0", mid="#ffe066", deep="#ff9a00", rim="#2a1400", core="#ffffff"),
}

# Ring widths in design points: enemy halo, player outline (each is the stroke outside the shape).
ENEMY_HALO = 1.7
PLAYER_RIM = 1.0


def f(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def ellipse(rx, ry):
    return "M%s,0 A%s,%s 0 1 0 %s,0 A%s,%s 0 1 0 %s,0 Z" % (f(-rx), f(rx), f(ry), f(rx), f(rx), f(ry), f(-rx))


def star(points, r_out, r_in, turn=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180.0 / points)
        pts.append("%s,%s" % (f(r * math.cos(a)), f(r * math.sin(a))))
    return "M" + " L".join(pts) + " Z"


def needle(w, h):
    """A pointed streak, tip up, centred on the origin."""
    x, y = w / 2, h / 2
    return ("M0,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s 0,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s 0,%s Z" % (
        f(-y), f(x * 0.9), f(-y * 0.84), f(x), f(-y * 0.5), f(x), f(-y * 0.15),
        f(x), f(y * 0.45), f(x * 0.5), f(y * 0.9), f(y),
        f(-x * 0.5), f(y * 0.9), f(-x), f(y * 0.45), f(-x), f(-y * 0.15),
        f(-x), f(-y * 0.5), f(-x * 0.9), f(-y * 0.84), f(-y)))


def capsule(w, h):
    r = w / 2
    return "M%s,%s A%s,%s 0 0 1 %s,%s L%s,%s A%s,%s 0 0 1 %s,%s Z" % (
        f(-r), f(-h / 2 + r), f(r), f(r), f(r), f(-h / 2 + r), f(r), f(h / 2 - r), f(r), f(r), f(-r), f(h / 2 - r))


def shell(w, h):
    """A round-nosed slug with a flat base."""
    x, y = w / 2, h / 2
    return "M0,%s C%s,%s %s,%s %s,%s L%s,%s L%s,%s L%s,%s L%s,%s C%s,%s %s,%s 0,%s Z" % (
        f(-y), f(x * 0.8), f(-y * 0.9), f(x), f(-y * 0.45), f(x), f(-y * 0.15), f(x), f(y * 0.8),
        f(x * 0.6), f(y), f(-x * 0.6), f(y), f(-x), f(y * 0.8), f(-x), f(-y * 0.45), f(-x * 0.8), f(-y * 0.9), f(-y))


def diamond(w, h):
    return "M0,%s L%s,0 L0,%s L%s,0 Z" % (f(-h / 2), f(w / 2), f(h / 2), f(-w / 2))


def crescent(w, h):
    """An arc opening downwards, a wave of energy."""
    x, y = w / 2, h / 2
    return "M%s,%s Q0,%s %s,%s Q0,%s %s,%s Z" % (f(-x), f(y), f(-y * 2.2), f(x), f(y), f(-y * 0.2), f(-x), f(y))


def arrow(w, h):
    x, y = w / 2, h / 2
    return "M0,%s L%s,%s L%s,%s L%s,%s L%s,%s L0,%s L%s,%s L%s,%s L%s,%s L%s,%s Z" % (
        f(-y), f(x * 0.45), f(-y * 0.2), f(x * 0.3), f(0), f(x), f(y * 0.55), f(x * 0.4), f(y), f(y * 0.7),
        f(-x * 0.4), f(y), f(-x), f(y * 0.55), f(-x * 0.3), f(0), f(-x * 0.45), f(-y * 0.2))


def teardrop(w, h):
    """Round end down (the way enemy bullets fly), point up."""
    x, y = w / 2, h / 2
    return "M0,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s 0,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s 0,%s Z" % (
        f(-y), f(x * 0.4), f(-y * 0.55), f(x), f(-y * 0.05), f(x), f(y * 0.35),
        f(x), f(y * 0.78), f(x * 0.55), f(y), f(y),
        f(-x * 0.55), f(y), f(-x), f(y * 0.78), f(-x), f(y * 0.35),
        f(-x), f(-y * 0.05), f(-x * 0.4), f(-y * 0.55), f(-y))


# name, canvas w, h, palette, side ("player" or "enemy"), shapes [(path, dx, dy)], core scale, ring (True: the
# shape is a ring drawn as a stroke of this width), extra marks drawn over the body.
BULLETS = [
    ("pb_01", 10, 18, "blue", "player", [(needle(4.2, 13), 0, 0)], 0.45, None, ""),
    ("pb_02", 16, 18, "blue", "player", [(needle(4.2, 13), -3.6, 0), (needle(4.2, 13), 3.6, 0)], 0.45, None, ""),
    ("pb_03", 9, 28, "blue", "player", [(capsule(3.6, 23), 0, 0)], 0.4, None, ""),
    ("pb_04", 16, 24, "teal", "player", [(teardrop(9.5, 16), 0, 0)], 0.45, None, ""),
    ("pb_05", 14, 26, "blue", "player", [(shell(8.2, 20), 0, 0)], 0.42, None,
     '<path d="M-3.2,-1 L3.2,-1 M-3.2,3 L3.2,3" stroke="#0b2a66" stroke-width="1"/>'),
    ("pb_06", 12, 17, "blue", "player", [(diamond(6.4, 12.4), 0, 0)], 0.42, None, ""),
    ("pb_07", 28, 14, "blue", "player", [(crescent(22, 8), 0, 1)], 0.5, None, ""),
    ("pb_08", 14, 21, "violet", "player", [(needle(5, 16), 0, 0)], 0.45, None,
     '<ellipse cx="0" cy="-2.5" rx="4.6" ry="1.6" fill="none" stroke="#f4f0ff" stroke-width="1.1"/>'),
    ("pb_09", 18, 40, "blue", "player", [(needle(7.6, 34), 0, 0)], 0.42, None, ""),
    ("pb_10", 16, 30, "blue", "player", [(arrow(10, 22), 0, 0)], 0.4, None, ""),
    ("wb_01", 9, 15, "mint", "player", [(needle(3.8, 10.5), 0, 0)], 0.45, None, ""),
    ("wb_02", 10, 15, "mint", "player", [(ellipse(2.3, 4.6), 0, 0)], 0.45, None, ""),
    ("eb_01", 18, 18, "orange", "enemy", [(ellipse(4.3, 4.3), 0, 0)], 0.42, None, ""),
    ("eb_02", 20, 20, "red", "enemy", [(ellipse(5, 5), 0, 0)], 0.42, None, ""),
    ("eb_03", 26, 26, "red", "enemy", [(ellipse(7, 7), 0, 0)], 0.42, None, ""),
    ("eb_04", 18, 18, "pink", "enemy", [(ellipse(4.4, 4.4), 0, 0)], 0.42, None, ""),
    ("eb_05", 22, 22, "orange", "enemy", [(ellipse(5.6, 5.6), 0, 0)], 0.0, 2.8, ""),
    ("eb_06", 16, 22, "orange", "enemy", [(ellipse(3.8, 6.6), 0, 0)], 0.42, None, ""),
    ("eb_07", 22, 22, "yellow", "enemy", [(star(5, 7.4, 3.4), 0, 0.4)], 0.36, None, ""),
    ("eb_08", 34, 34, "red", "enemy", [(ellipse(9.4, 9.4), 0, 0)], 0.42, None,
     '<circle r="11.8" fill="none" stroke="#ffb06b" stroke-width="0.9" opacity="0.7"/>'),
    ("eb_09", 22, 22, "pink", "enemy", [(ellipse(5, 5), 0, 0)], 0.42, None,
     '<circle r="7.6" fill="none" stroke="#ff8a9a" stroke-width="0.9" opacity="0.85"/>'),
    ("eb_10", 16, 26, "red", "enemy", [(ellipse(3.4, 8.8), 0, 0)], 0.4, None, ""),
    ("eb_11", 26, 26, "red", "enemy", [(star(8, 9.6, 5.4, -90), 0, 0)], 0.45, None, ""),
    ("eb_12", 18, 24, "orange", "enemy", [(teardrop(9.6, 15.5), 0, 0)], 0.4, None, ""),
]


def svg_for(name, w, h, pal_name, side, shapes, core, ring, extra):
    p = PALETTES[pal_name]
    cx, cy = w / 2, h / 2
    glow_r = max(w, h) / 2
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             'width="%d" height="%d" viewBox="0 0 %d %d">' % (w, h, w, h),
             "<title>%s: %s %s bullet, written by tools/art/bullets.py</title>" % (name, pal_name, side),
             "<defs>"]
    # One shape, placed copies included, so halo, body and core are the same outline.
    place = []
    for i, (d, dx, dy) in enumerate(shapes):
        if not any(d == e for e, _, _ in shapes[:i]):
            lines.append('<path id="part%d" d="%s"/>' % (i + 1, d))
        first = next(j for j, (e, _, _) in enumerate(shapes) if e == d) + 1
        place.append((first, dx, dy))
    lines.append('<g id="shape">%s</g>' % "".join(
        '<use xlink:href="#part%d" transform="translate(%s %s)"/>' % (k, f(dx), f(dy)) for k, dx, dy in place))
    lines.append('<radialGradient id="glow" cx="0" cy="0" r="%s" gradientUnits="userSpaceOnUse">'
                 '<stop offset="0" stop-color="%s" stop-opacity="0.45"/><stop offset="0.6" stop-color="%s" stop-opacity="0.2"/>'
                 '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' % (f(glow_r), p["glow"], p["glow"], p["glow"]))
    if side == "enemy":
        lines.append('<radialGradient id="body" cx="0.42" cy="0.4" r="0.62"><stop offset="0" stop-color="%s"/>'
                     '<stop offset="0.35" stop-color="%s"/><stop offset="0.75" stop-color="%s"/>'
                     '<stop offset="1" stop-color="%s"/></radialGradient>' % (p["light"], p["mid"], p["deep"], p["deep"]))
    else:
        lines.append('<linearGradient id="body" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                     '<stop offset="0.5" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
                     % (p["light"], p["mid"], p["deep"]))
    lines.append("</defs>")
    lines.append('<g transform="translate(%s %s)">' % (f(cx), f(cy)))
    lines.append('<ellipse rx="%s" ry="%s" fill="url(#glow)"/>' % (f(w / 2), f(h / 2)))
    rim = ENEMY_HALO if side == "enemy" else PLAYER_RIM
    if ring:
        lines.append('<use xlink:href="#shape" fill="none" stroke="%s" stroke-width="%s"/>' % (p["rim"], f(ring + 2 * rim)))
        lines.append('<use xlink:href="#shape" fill="none" stroke="%s" stroke-width="%s"/>' % (p["deep"], f(ring)))
        lines.append('<use xlink:href="#shape" fill="none" stroke="%s" stroke-width="%s"/>' % (p["light"], f(ring * 0.4)))
        lines.append('<circle r="1.8" fill="%s" stroke="%s" stroke-width="1"/>' % (p["core"], p["rim"]))
    else:
        lines.append('<use xlink:href="#shape" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
                     % (p["rim"], p["rim"], f(2 * rim)))
        lines.append('<use xlink:href="#shape" fill="url(#body)"/>')
        if core > 0:
            for k, dx, dy in place:
                lines.append('<use xlink:href="#part%d" fill="%s" transform="translate(%s %s) scale(%s)"/>'
                             % (k, p["core"], f(dx), f(dy), f(core)))
        if extra:
            lines.append(extra)
    lines.append("</g>")
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    os.makedirs(OUT, exist_ok=True)
    for b in BULLETS:
        with open(os.path.join(OUT, b[0] + ".svg"), "w", newline="\n") as fh:
            fh.write(svg_for(*b))
    print("bullets.py: wrote %d frames to %s" % (len(BULLETS), OUT))


if __name__ == "__main__":
    main()
