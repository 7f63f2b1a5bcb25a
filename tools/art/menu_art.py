#!/usr/bin/env python3
"""Writes the SVG sources of the menu screens' art (settings, hangar, reinforcement, plane purchase).

Run from the repository root after a build: python3 tools/art/menu_art.py [SVGTEXT]
The SVGs land under assets/images/ and the layouts it builds (the reinforcement screen, the plane
purchase) under assets/layouts/; all are committed, and assetgen rasterises and checks them. Their
labels are written as text, then turned into outlines by svgtext (the built tools/art/svgtext, or the
program given), so the pictures do not depend on the fonts where they are rasterised.
One look for every menu: glossy rounded shapes, a dark outline, a soft drop shadow, white text with
a dark stroke, the player's side in blues and teals, money in gold.
"""

import glob
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
IMAGES = os.path.join(ROOT, "assets", "images")
PLAYER_SHEET = os.path.join(ROOT, "assets", "sheets", "img", "player", "p01-1")

# Palettes: top, middle and bottom of the fill, the outline, the rim light.
PAL = {
    "blue": ("#8fe6ff", "#1fa6e8", "#1466c0", "#062a55", "#dff7ff"),
    "teal": ("#9ff5e6", "#22c2b0", "#128072", "#053a34", "#e0fff9"),
    "green": ("#8cf0a8", "#2fbf78", "#18865a", "#06331f", "#e6ffe9"),
    "gold": ("#fff0a0", "#ffc43a", "#e0850f", "#4a2a02", "#fffbe0"),
    "orange": ("#ffd070", "#ff8f2a", "#d4501a", "#401404", "#fff0cc"),
    "grey": ("#dfe4ea", "#98a2b0", "#5e6876", "#1d242e", "#f4f7fa"),
    "red": ("#ffa090", "#ec4a3c", "#a8201a", "#3d0806", "#ffe2dc"),
    "navy": ("#3a82cf", "#1f559a", "#133a6e", "#081a35", "#a8e2ff"),
    "violet": ("#d4b8ff", "#8a5ce8", "#4b2aa8", "#1a0c48", "#f0e6ff"),
}


WRITTEN = []  # every SVG this run wrote, for svgtext


class Svg:
    def __init__(self, w, h, title):
        self.w, self.h, self.title = w, h, title
        self.defs = []
        self.body = []
        self.n = 0

    def gid(self):
        self.n += 1
        return "m%d" % self.n

    def gradient(self, kind, attrs, stops):
        i = self.gid()
        s = "".join('<stop offset="%g" stop-color="%s"%s/>' % (o, c, '' if a is None else ' stop-opacity="%g"' % a)
                    for o, c, a in stops)
        self.defs.append('<%s id="%s" %s gradientUnits="userSpaceOnUse">%s</%s>' % (kind, i, attrs, s, kind))
        return "url(#%s)" % i

    def vgrad(self, y1, y2, stops):
        return self.gradient("linearGradient", 'x1="0" y1="%g" x2="0" y2="%g"' % (y1, y2), stops)

    def hgrad(self, x1, x2, stops):
        return self.gradient("linearGradient", 'x1="%g" y1="0" x2="%g" y2="0"' % (x1, x2), stops)

    def rgrad(self, cx, cy, r, stops):
        return self.gradient("radialGradient", 'cx="%g" cy="%g" r="%g"' % (cx, cy, r), stops)

    def blur(self, sd):
        i = self.gid()
        self.defs.append('<filter id="%s" x="-0.5" y="-0.5" width="2" height="2"><feGaussianBlur stdDeviation="%g"/>'
                         '</filter>' % (i, sd))
        return "url(#%s)" % i

    def add(self, s):
        self.body.append(s)

    def text(self, x, y, s, size, fill="#ffffff", stroke=None, sw=0, anchor="middle", weight="bold", extra="",
             family="DejaVu Sans"):
        st = ' stroke="%s" stroke-width="%g" stroke-linejoin="round" paint-order="stroke"' % (stroke, sw) if stroke else ""
        s = s.replace("&", "&amp;").replace("<", "&lt;")
        self.add('<text x="%g" y="%g" font-family="%s" font-weight="%s" font-size="%g" text-anchor="%s" fill="%s"%s%s>'
                 '%s</text>' % (x, y, family, weight, size, anchor, fill, st, extra, s))

    def save(self, rel):
        path = os.path.join(IMAGES, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        out = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="%d" '
               'height="%d" viewBox="0 0 %d %d">' % (self.w, self.h, self.w, self.h),
               "<title>%s</title>" % self.title, "<defs>"] + self.defs + ["</defs>"] + self.body + ["</svg>"]
        with open(path, "w") as f:
            f.write("\n".join(out) + "\n")
        WRITTEN.append(path)


def outline_texts(program):
    """Turns the labels of every written SVG into outlines."""
    if not program:
        found = sorted(glob.glob(os.path.join(ROOT, "build", "*", "tools", "art", "svgtext")))
        program = found[0] if found else None
    if not program or not os.path.exists(program):
        sys.exit("menu_art: svgtext not found; build the project first or name the program")
    subprocess.run([program] + WRITTEN, check=True)


# ---- shapes in the common look ----

def glossy_rect(s, x, y, w, h, r, pal, shadow=True, gloss=True):
    hi, mid, lo, line, rim = PAL[pal]
    if shadow:
        s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#000814" opacity="0.35"/>' % (x, y + 4, w, h, r))
    s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (x, y, w, h, r, line))
    fill = s.vgrad(y, y + h, [(0, hi, None), (0.5, mid, None), (1, lo, None)])
    s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (x + 2.5, y + 2.5, w - 5, h - 5, max(r - 2.5, 0), fill))
    s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="none" stroke="%s" stroke-width="1.2" opacity="0.75"/>'
          % (x + 3.5, y + 3.5, w - 7, h - 7, max(r - 3.5, 0), rim))
    if gloss:
        g = s.vgrad(y + 4, y + h * 0.5, [(0, "#ffffff", 0.42), (1, "#ffffff", 0)])
        s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (x + 4.5, y + 4.5, w - 9, h * 0.46, max(r - 4.5, 0), g))


def glossy_circle(s, cx, cy, r, pal, shadow=True):
    hi, mid, lo, line, rim = PAL[pal]
    if shadow:
        s.add('<circle cx="%g" cy="%g" r="%g" fill="#000814" opacity="0.35"/>' % (cx, cy + 4, r))
    s.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy, r, line))
    ring = s.vgrad(cy - r, cy + r, [(0, rim, None), (0.5, mid, None), (1, line, None)])
    s.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy, r - 1.5, ring))
    fill = s.rgrad(cx - r * 0.25, cy - r * 0.35, r * 1.25, [(0, hi, None), (0.6, mid, None), (1, lo, None)])
    s.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy, r - 3.5, fill))
    g = s.vgrad(cy - r, cy, [(0, "#ffffff", 0.45), (1, "#ffffff", 0)])
    s.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (cx, cy - r * 0.42, r * 0.72, r * 0.45, g))


def panel(s, x, y, w, h, r=24, pal="navy", inset=None):
    hi, mid, lo, line, rim = PAL[pal]
    s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#000814" opacity="0.4"/>' % (x + 2, y + 6, w, h, r))
    s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (x, y, w, h, r, line))
    fill = s.vgrad(y, y + h, [(0, hi, None), (0.5, mid, None), (1, lo, None)])
    s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (x + 3, y + 3, w - 6, h - 6, r - 3, fill))
    s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="none" stroke="%s" stroke-width="1.2" opacity="0.75"/>'
          % (x + 4, y + 4, w - 8, h - 8, r - 4, rim))
    g = s.vgrad(y + 5, y + h * 0.45, [(0, "#ffffff", 0.2), (1, "#ffffff", 0)])
    s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (x + 5, y + 5, w - 10, h * 0.42, r - 5, g))
    if inset:
        ix, iy, iw, ih = inset
        well = s.vgrad(iy, iy + ih, [(0, "#0a2146", None), (1, "#123563", None)])
        s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="16" fill="%s" stroke="#061530" stroke-width="1.5"/>'
              % (ix, iy, iw, ih, well))
    for cx, cy in ((x + 14, y + 16), (x + w - 14, y + 16), (x + 14, y + h - 16), (x + w - 14, y + h - 16)):
        s.add('<circle cx="%g" cy="%g" r="3.2" fill="#0a1f3d"/><circle cx="%g" cy="%g" r="2" fill="#9fd8ff"/>'
              % (cx, cy, cx, cy - 0.5))


def plate(s, cx, cy, w, h, label, size, pal="orange"):
    glossy_rect(s, cx - w / 2, cy - h / 2, w, h, h * 0.32, pal, shadow=False)
    s.text(cx, cy + size * 0.36, label, size, stroke=PAL[pal][3], sw=5)


# ---- icons, drawn around (0, 0) at about unit size 1 = 20 px, placed with a transform ----

def outlined_stroke(s, transform, d, line, fill, wide, narrow):
    """A stroked path defined once and drawn twice: the outline colour wide, the fill colour narrow."""
    i = s.gid()
    s.defs.append('<path id="%s" d="%s" fill="none" stroke-linecap="round" stroke-linejoin="round"/>' % (i, d))
    return "<g %s>%s</g>" % (transform, "".join('<use href="#%s" stroke="%s" stroke-width="%g"/>' % (i, colour, width)
                                                for colour, width in ((line, wide), (fill, narrow))))


def icon(s, name, cx, cy, k, line="#062a55", fill="#ffffff"):
    t = 'transform="translate(%g,%g) scale(%g)"' % (cx, cy, k)
    sw = 2.2 / k
    if name == "gear":
        pts = []
        import math
        for i in range(16):
            a = i * math.pi / 8
            rr = 10 if i % 2 == 0 else 7.4
            for d in (-0.17, 0.17):
                pts.append("%.2f,%.2f" % (rr * math.cos(a + d), rr * math.sin(a + d)))
        s.add('<g %s><path d="M%s Z M3.4,0 A3.4,3.4 0 1 0 -3.4,0 A3.4,3.4 0 1 0 3.4,0 Z" fill="%s" fill-rule="evenodd" '
              'stroke="%s" stroke-width="%g" stroke-linejoin="round"/></g>' % (t, " L".join(pts), fill, line, sw))
    elif name == "info":
        s.add('<g %s><circle cx="0" cy="-6.5" r="2.6" fill="%s" stroke="%s" stroke-width="%g"/>'
              '<path d="M-3.5,-2 H2 V6 H3.6 V9 H-3.6 V6 H-2 V1 H-3.5 Z" fill="%s" stroke="%s" stroke-width="%g" '
              'stroke-linejoin="round"/></g>' % (t, fill, line, sw, fill, line, sw))
    elif name == "help":
        s.add('<g %s><path d="M-6,-4 C-6,-11 6,-11 6,-4 C6,0 1.5,0.5 1.5,4 H-2 C-2,-1 2.5,-1.5 2.5,-4 C2.5,-7 -2.5,-7 -2.5,-4 Z" '
              'fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/><circle cx="-0.25" cy="8" r="2.4" fill="%s" '
              'stroke="%s" stroke-width="%g"/></g>' % (t, fill, line, sw, fill, line, sw))
    elif name == "close":
        s.add(outlined_stroke(s, t, "M-6,-6 L6,6 M6,-6 L-6,6", line, fill, 6.4, 3.4))
    elif name == "back":
        s.add(outlined_stroke(s, t, "M2,-8 L-6,0 L2,8 M-6,0 H8", line, fill, 6.4, 3.4))
    elif name == "speaker":
        s.add('<g %s><path d="M-10,-3.5 H-5 L1,-9 V9 L-5,3.5 H-10 Z" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>'
              '<path d="M4,-4 A6,6 0 0 1 4,4 M6.5,-8 A11,11 0 0 1 6.5,8" fill="none" stroke="%s" stroke-width="4.6" stroke-linecap="round"/>'
              '<path d="M4,-4 A6,6 0 0 1 4,4 M6.5,-8 A11,11 0 0 1 6.5,8" fill="none" stroke="%s" stroke-width="2.2" stroke-linecap="round"/></g>'
              % (t, fill, line, sw, line, fill))
    elif name == "check":
        s.add(outlined_stroke(s, t, "M-9,0 L-3,7 L10,-8", line, fill, 7, 3.8))
    elif name == "trophy":
        s.add('<g %s><path d="M-8,-7 c-5,0 -5,7 1.7,7.4 M8,-7 c5,0 5,7 -1.7,7.4" fill="none" stroke="%s" stroke-width="2" '
              'stroke-linecap="round"/><path d="M-8,-9 H8 C8,1 4,4.6 0,5 C-4,4.6 -8,1 -8,-9 Z" fill="%s" stroke="%s" '
              'stroke-width="%g" stroke-linejoin="round"/><path d="M-2,5 h4 v3 h3 v3 h-10 v-3 h3 Z" fill="%s" stroke="%s" '
              'stroke-width="%g" stroke-linejoin="round"/><path d="M0,-6 L1,-3.6 L3.4,-3.4 L1.6,-1.8 L2.1,0.6 L0,-0.7 '
              'L-2.1,0.6 L-1.6,-1.8 L-3.4,-3.4 L-1,-3.6 Z" fill="#ffc43a"/></g>' % (t, line, fill, line, sw, fill, line, sw))
    elif name == "wrench":
        s.add('<g %s><g transform="rotate(-45)"><rect x="-2.6" y="-3" width="5.2" height="15" rx="2.2" fill="%s" stroke="%s" '
              'stroke-width="%g"/><path d="M-6.5,-9 a6.5,6.5 0 1 0 13,0 l-3,0 l0,4 l-7,0 l0,-4 Z" fill="%s" stroke="%s" '
              'stroke-width="%g" stroke-linejoin="round"/></g></g>' % (t, fill, line, sw, fill, line, sw))
    elif name == "lock" or name == "unlock":
        shackle = "M-5,-2 V-6 A5,5 0 0 1 5,-6 V-2" if name == "lock" else "M-5,-2 V-6 A5,5 0 0 1 5,-6 V-8"
        tr = "" if name == "lock" else ' transform="translate(-7,0)"'
        s.add('<g %s><path d="%s" fill="none" stroke="%s" stroke-width="5.2" stroke-linecap="round"%s/>'
              '<path d="%s" fill="none" stroke="%s" stroke-width="2.4" stroke-linecap="round"%s/>'
              '<rect x="-8" y="-3" width="16" height="12" rx="2.5" fill="%s" stroke="%s" stroke-width="%g"/>'
              '<circle cx="0" cy="2.5" r="1.8" fill="%s"/><rect x="-0.8" y="3" width="1.6" height="3.4" fill="%s"/></g>'
              % (t, shackle, line, tr, shackle, fill, tr, fill, line, sw, line, line))
    elif name == "star":
        s.add('<g %s><path d="M0,-10 L2.9,-3.9 L9.5,-3.1 L4.6,1.5 L5.9,8.1 L0,4.8 L-5.9,8.1 L-4.6,1.5 L-9.5,-3.1 L-2.9,-3.9 Z" '
              'fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/></g>' % (t, fill, line, sw))
    elif name == "heart":
        s.add('<g %s><path d="M0,9 C-12,1 -10,-9 -4.5,-9 C-2,-9 -0.6,-7.4 0,-6 C0.6,-7.4 2,-9 4.5,-9 C10,-9 12,1 0,9 Z" '
              'fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/></g>' % (t, fill, line, sw))
    elif name == "bullets":
        b = ""
        for x in (-6, 0, 6):
            b += ('<path d="M%g,-9 C%g,-9 %g,-5 %g,-3 V8 H%g V-3 C%g,-5 %g,-9 %g,-9 Z" fill="%s" stroke="%s" stroke-width="%g" '
                  'stroke-linejoin="round"/>' % (x, x + 2.4, x + 2.4, x + 2.4, x - 2.4, x - 2.4, x - 2.4, x, fill, line, sw))
        s.add('<g %s>%s</g>' % (t, b))
    elif name == "missile":
        s.add('<g %s><g transform="rotate(35)"><path d="M0,-11 C2.6,-8 3,-5 3,-2 V6 L6,10 H-6 L-3,6 V-2 C-3,-5 -2.6,-8 0,-11 Z" '
              'fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/><path d="M-3,-2 H3" stroke="#ec4a3c" '
              'stroke-width="2"/></g></g>' % (t, fill, line, sw))
    elif name == "plane":
        s.add('<g %s><path d="M0,-10 C0.8,-9 1,-6 1,-3.5 L9.5,2.2 L9.5,3.8 L1,1.8 L0.8,6.2 L3.8,8.5 L3.8,9.8 L0,9 '
              'L-3.8,9.8 L-3.8,8.5 L-0.8,6.2 L-1,1.8 L-9.5,3.8 L-9.5,2.2 L-1,-3.5 C-1,-6 -0.8,-9 0,-10 Z" fill="%s" '
              'stroke="%s" stroke-width="%g" stroke-linejoin="round"/></g>' % (t, fill, line, sw))
    elif name == "wingmen":
        icon(s, "plane", cx - 5 * k, cy + 2 * k, k * 0.62, line, fill)
        icon(s, "plane", cx + 5 * k, cy + 2 * k, k * 0.62, line, fill)
        icon(s, "plane", cx, cy - 3 * k, k * 0.75, line, fill)
    elif name == "coin":
        s.add('<g %s><circle r="9.5" fill="#4a2a02"/><circle r="8" fill="%s"/><circle r="5.6" fill="none" stroke="#b86a08" '
              'stroke-width="1.4"/><path d="M-1.2,-3.6 H1.2 V3.6 H-1.2 Z" fill="#b86a08"/><ellipse cx="-2.5" cy="-4" rx="3" '
              'ry="1.6" fill="#ffffff" opacity="0.6"/></g>' % (t, s.rgrad(-3 * k + cx, -3 * k + cy, 12 * k,
                                                                       [(0, "#fff6b0", None), (0.6, "#ffc43a", None),
                                                                        (1, "#e0850f", None)])))
    elif name == "shield":
        s.add('<g %s><path d="M0,-10 L8,-7 C8,1 5,6 0,10 C-5,6 -8,1 -8,-7 Z" fill="%s" stroke="%s" stroke-width="%g" '
              'stroke-linejoin="round"/><path d="M0,-6 L4.5,-4.4 C4.5,0.5 2.8,3.6 0,6 Z" fill="%s" opacity="0.45"/></g>'
              % (t, fill, line, sw, line))
    elif name == "bomber":
        s.add('<g %s><path d="M0,-7 L11,4 L7,6 L0,2 L-7,6 L-11,4 Z" fill="%s" stroke="%s" stroke-width="%g" '
              'stroke-linejoin="round"/><circle cx="0" cy="-1" r="1.8" fill="%s"/></g>' % (t, fill, line, sw, line))
    elif name == "finger":
        s.add('<g %s><path d="M-2,-10 C0,-10.6 1.6,-9.6 1.6,-8 V-1.5 C3,-2.4 4.8,-2 5.4,-0.6 C6.8,-1.4 8.4,-0.6 8.6,0.8 '
              'C9.8,0.4 11,1.2 11,2.8 V6 C11,9 9,12 5,12 H0 C-2,12 -3.4,11 -4.6,9.4 L-9,3.4 C-9.8,2.2 -9.2,0.8 -7.8,0.6 '
              'C-6.8,0.4 -6,1 -5.2,1.8 V-8 C-5.2,-9.2 -3.8,-10 -2,-10 Z" fill="%s" stroke="%s" stroke-width="%g" '
              'stroke-linejoin="round"/></g>' % (t, fill, line, sw))
    else:
        raise ValueError(name)


def plane_svg(n, frame=1):
    """The inner markup of player plane n (its own ids are prefixed, so it embeds cleanly)."""
    with open(os.path.join(PLAYER_SHEET, "player%d_%d.svg" % (n, frame))) as f:
        src = f.read()
    src = re.sub(r"<\?xml[^>]*>", "", src)
    inner = re.sub(r"^.*?<svg[^>]*>", "", src, flags=re.S)
    return inner.rsplit("</svg>", 1)[0]


def embed_plane(s, n, cx, cy, size, rotate=0):
    s.add('<g transform="rotate(%g %g %g)"><svg x="%g" y="%g" width="%g" height="%g" viewBox="0 0 80 80">%s</svg></g>'
          % (rotate, cx, cy, cx - size / 2, cy - size / 2, size, size, plane_svg(n)))


# ---- the settings dialog (Setting/) ----

def settings():
    s = Svg(400, 520, "Settings dialog panel")
    panel(s, 0, 0, 400, 520, 26, "navy", inset=(18, 92, 364, 410))
    # The tab strip behind the three page buttons.
    s.add('<rect x="62" y="22" width="276" height="62" rx="31" fill="#0a2146" stroke="#061530" stroke-width="1.5"/>')
    # A faint emblem in the well's lower part (only the sound page leaves it in view).
    s.add('<g opacity="0.13">')
    icon(s, "plane", 200, 410, 5.2, "#9fd8ff", "#9fd8ff")
    s.add('</g>')
    s.save("Setting/panel.svg")

    for name, ic, pal in (("tab_sound", "gear", "blue"), ("tab_about", "info", "blue"), ("tab_help", "help", "blue")):
        for pressed in (False, True):
            s = Svg(84, 56, "Settings page button")
            glossy_rect(s, 2, 1, 80, 50, 25, "teal" if pressed else pal)
            icon(s, ic, 42, 26 + (1 if pressed else 0), 1.45, PAL[pal][3])
            s.save("Setting/%s%s.svg" % (name, "_p" if pressed else ""))

    for pressed in (False, True):
        s = Svg(60, 60, "Close button")
        glossy_circle(s, 30, 28, 26, "orange" if pressed else "red")
        icon(s, "close", 30, 28, 1.2, PAL["red"][3])
        s.save("Setting/btn_close%s.svg" % ("_p" if pressed else ""))

    s = Svg(240, 56, "Settings page title")
    plate(s, 120, 28, 236, 52, "SETTINGS", 26)
    s.save("Setting/conf_title.svg")

    s = Svg(340, 120, "Sound switch row")
    well = s.vgrad(0, 120, [(0, "#1b4a86", None), (1, "#10305c", None)])
    s.add('<rect x="1" y="1" width="338" height="118" rx="18" fill="%s" stroke="#5fb4ff" stroke-width="1.5" '
          'stroke-opacity="0.6"/>' % well)
    glossy_circle(s, 52, 60, 32, "blue")
    icon(s, "speaker", 50, 60, 1.55)
    s.text(100, 56, "SOUND", 28, stroke="#061530", sw=5, anchor="start")
    s.text(101, 84, "Music and effects", 16, fill="#a9d8ff", anchor="start", weight="normal")
    s.save("Setting/conf_sound.svg")

    s = Svg(76, 76, "Sound check box")
    s.add('<rect x="4" y="8" width="68" height="68" rx="16" fill="#000814" opacity="0.35"/>')
    s.add('<rect x="4" y="4" width="68" height="68" rx="16" fill="#061530"/>')
    inner = s.vgrad(6, 70, [(0, "#0b1d3a", None), (1, "#24508a", None)])
    s.add('<rect x="7" y="7" width="62" height="62" rx="13" fill="%s" stroke="#7fc4ff" stroke-width="1.5" '
          'stroke-opacity="0.7"/>' % inner)
    s.text(38, 46, "OFF", 15, fill="#6f8fb8")
    s.save("Setting/check_bg.svg")

    s = Svg(76, 76, "Sound check mark")
    glow = s.rgrad(38, 38, 34, [(0, "#8cf0a8", 0.55), (1, "#8cf0a8", 0)])
    s.add('<rect x="7" y="7" width="62" height="62" rx="13" fill="%s"/>' % glow)
    glossy_rect(s, 9, 9, 58, 58, 12, "green", shadow=False)
    icon(s, "check", 38, 38, 2.1, PAL["green"][3])
    s.save("Setting/check_cross.svg")

    # About: the name, what it is, the version caption (the version itself is a label).
    s = Svg(340, 380, "About page")
    plate(s, 170, 30, 200, 50, "ABOUT", 26, "orange")
    ring = s.rgrad(170, 128, 70, [(0, "#c8b4ff", 0.8), (0.45, "#7a4fe0", 0.45), (1, "#2a1c66", 0)])
    s.add('<circle cx="170" cy="128" r="70" fill="%s"/>' % ring)
    s.add('<path d="M100,128 C100,90 150,70 186,86 C214,99 210,134 180,136 C160,137 156,118 170,112" fill="none" '
          'stroke="#d4b8ff" stroke-width="5" stroke-linecap="round" opacity="0.8"/>')
    embed_plane(s, 1, 170, 126, 92)
    s.add('<g transform="translate(170,222) scale(0.9,1)">')
    s.text(0, 0, "VORTEX", 44, fill=s.vgrad(-34, 0, [(0, "#ffffff", None), (0.5, "#d6f3ff", None), (0.55, "#7fc4f0", None),
                                                    (1, "#2f7ad6", None)]), stroke="#061535", sw=7)
    s.add('</g>')
    s.text(170, 256, "Six planes, twelve skies, one storm.", 15, fill="#d6ecff", weight="normal")
    s.text(170, 278, "Steer, collect, upgrade, survive.", 15, fill="#d6ecff", weight="normal")
    s.add('<path d="M40,302 H300" stroke="#7fc4ff" stroke-width="1.2" opacity="0.5"/>')
    s.text(170, 328, "VERSION", 15, fill="#ffc43a", stroke="#401404", sw=3)
    s.save("Setting/about.svg")

    # Help: four tips, each an icon disc and two lines.
    s = Svg(340, 380, "Help page")
    plate(s, 170, 30, 240, 50, "HOW TO PLAY", 24, "orange")
    tips = (("finger", "blue", "Drag to steer", "Your plane fires by itself"),
            ("coin", "gold", "Collect coins", "Spend them in the hangar"),
            ("bomber", "red", "Call the bombers", "Clears the sky of enemies"),
            ("shield", "teal", "Raise a shield", "Blocks every hit for a while"))
    for i, (ic, pal, a, b) in enumerate(tips):
        y = 98 + i * 74
        row = s.vgrad(y - 32, y + 32, [(0, "#1b4a86", None), (1, "#10305c", None)])
        s.add('<rect x="6" y="%g" width="328" height="64" rx="16" fill="%s" stroke="#5fb4ff" stroke-width="1.2" '
              'stroke-opacity="0.5"/>' % (y - 32, row))
        glossy_circle(s, 42, y, 24, pal, shadow=False)
        if ic == "coin":
            icon(s, ic, 42, y, 1.5)
        else:
            icon(s, ic, 42, y, 1.35, PAL[pal][3])
        s.text(80, y - 4, a, 19, stroke="#061530", sw=4, anchor="start")
        s.text(81, y + 18, b, 14, fill="#a9d8ff", anchor="start", weight="normal")
    s.save("Setting/help.svg")


# ---- the reinforcement screen (Upgrade/) ----

ITEM_Y = [664 - 80 * i for i in range(6)]
ITEM_ICONS = (("coin", "gold"), ("wingmen", "teal"), ("bullets", "orange"), ("heart", "red"), ("shield", "blue"),
              ("bomber", "violet"))


def workshop_background(title):
    s = Svg(480, 800, title)
    sky = s.vgrad(0, 800, [(0, "#0b1838", None), (0.45, "#12306a", None), (1, "#0a1a3c", None)])
    s.add('<rect width="480" height="800" fill="%s"/>' % sky)
    # A blueprint grid, faint.
    grid = "".join('<path d="M%d,0 V800"/>' % x for x in range(0, 481, 40)) + \
        "".join('<path d="M0,%d H480"/>' % y for y in range(0, 801, 40))
    s.add('<g stroke="#5fb4ff" stroke-width="1" opacity="0.08">%s</g>' % grid)
    s.add('<g opacity="0.07">')
    icon(s, "plane", 240, 430, 16, "#9fd8ff", "none")
    s.add('</g>')
    glow = s.rgrad(240, 400, 360, [(0, "#3a86e8", 0.25), (1, "#3a86e8", 0)])
    s.add('<rect width="480" height="800" fill="%s"/>' % glow)
    # The header band.
    band = s.vgrad(0, 96, [(0, "#1f4f94", None), (1, "#0d2752", None)])
    s.add('<rect x="0" y="0" width="480" height="92" fill="%s"/>' % band)
    s.add('<path d="M0,92 H480" stroke="#7fc4ff" stroke-width="2" opacity="0.6"/>')
    s.add('<path d="M0,95 H480" stroke="#000814" stroke-width="3" opacity="0.4"/>')
    return s


def upgrade():
    s = workshop_background("Reinforcement screen background")
    # Where the detail panel opens (world y 36..196), a hint until an item is chosen.
    s.add('<rect x="36" y="610" width="408" height="144" rx="22" fill="#061530" opacity="0.35" stroke="#7fc4ff" '
          'stroke-opacity="0.45" stroke-width="2" stroke-dasharray="10 8"/>')
    icon(s, "finger", 240, 660, 1.7, "#061530", "#d6ecff")
    s.text(240, 722, "Tap an item to see its next level", 17, fill="#a9d8ff", stroke="#061530", sw=3)
    s.save("Upgrade/background.svg")

    s = Svg(224, 60, "Reinforcement title")
    plate(s, 112, 30, 216, 50, "REINFORCE", 24)
    s.save("Upgrade/title.svg")

    for pressed in (False, True):
        s = Svg(64, 64, "Return button")
        glossy_circle(s, 32, 30, 27, "teal" if pressed else "blue")
        icon(s, "back", 31, 30, 1.35)
        s.save("Upgrade/btn_back%s.svg" % ("_p" if pressed else ""))

    s = Svg(180, 46, "Money box")
    s.add('<rect x="1" y="3" width="178" height="40" rx="20" fill="#061530" stroke="#ffc43a" stroke-width="2" '
          'stroke-opacity="0.7"/>')
    icon(s, "coin", 24, 23, 1.5)
    s.save("Upgrade/money_box.svg")

    for pressed in (False, True):
        s = Svg(440, 74, "Reinforcement item card")
        glossy_rect(s, 1, 1, 438, 68, 20, "teal" if pressed else "navy", gloss=True)
        s.add('<circle cx="40" cy="35" r="29" fill="#061530" opacity="0.8"/>')
        s.add('<path d="M412,23 L422,35 L412,47" fill="none" stroke="#061530" stroke-width="7" stroke-linecap="round" '
              'stroke-linejoin="round"/><path d="M412,23 L422,35 L412,47" fill="none" stroke="#bfe6ff" '
              'stroke-width="3.4" stroke-linecap="round" stroke-linejoin="round"/>')
        s.save("Upgrade/item%s.svg" % ("_p" if pressed else ""))

    s = Svg(460, 94, "Selected item glow")
    glow = s.vgrad(0, 94, [(0, "#ffe27a", None), (1, "#ffb02e", None)])
    s.add('<rect x="5" y="6" width="450" height="80" rx="26" fill="none" stroke="%s" stroke-width="6" opacity="0.35" '
          'filter="%s"/>' % (glow, s.blur(3)))
    s.add('<rect x="7" y="8" width="446" height="76" rx="24" fill="none" stroke="%s" stroke-width="3.5"/>' % glow)
    s.save("Upgrade/item_glow.svg")

    for i, (ic, pal) in enumerate(ITEM_ICONS):
        s = Svg(58, 58, "Reinforcement item icon")
        glossy_circle(s, 29, 27, 25, pal, shadow=False)
        if ic == "coin":
            icon(s, "coin", 29, 27, 1.55)
        else:
            icon(s, ic, 29, 27, 1.3, PAL[pal][3])
        s.save("Upgrade/icon_%d.svg" % (i + 1))

    s = Svg(28, 14, "Level slot")
    s.add('<rect x="1" y="1" width="26" height="12" rx="5" fill="#061530" stroke="#2c5a94" stroke-width="1.2"/>')
    s.save("Upgrade/pip_slot.svg")
    s = Svg(28, 14, "Level reached")
    fill = s.vgrad(1, 13, [(0, "#d8fff4", None), (0.5, "#3fe0b8", None), (1, "#15907a", None)])
    s.add('<rect x="1" y="1" width="26" height="12" rx="5" fill="%s" stroke="#053a34" stroke-width="1.2"/>' % fill)
    s.add('<rect x="4" y="3" width="20" height="3.5" rx="1.7" fill="#ffffff" opacity="0.55"/>')
    s.save("Upgrade/pip_on.svg")

    s = Svg(560, 200, "Reinforcement detail panel")
    panel(s, 0, 0, 560, 200, 26, "navy", inset=(16, 16, 318, 168))
    s.save("Upgrade/remark_box.svg")

    for pressed in (False, True):
        s = Svg(224, 80, "Upgrade button")
        glossy_rect(s, 2, 2, 220, 70, 35, "teal" if pressed else "green")
        s.add('<path d="M40,52 V30 M29,38 L40,25 L51,38" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round" '
              'stroke-linejoin="round"/><path d="M40,52 V30 M29,38 L40,25 L51,38" fill="none" stroke="#ffffff" '
              'stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>' % PAL["green"][3])
        s.text(134, 46, "UPGRADE", 24, stroke=PAL["green"][3], sw=5)
        s.save("Upgrade/btn_upgrade%s.svg" % ("_p" if pressed else ""))

    s = Svg(36, 36, "Coin")
    icon(s, "coin", 18, 18, 1.7)
    s.save("Upgrade/coin.svg")

    # The layout: the items slide in one after another when the screen opens.
    items = []
    for i in range(6):
        n = i + 1
        bar = []
        for j in range(10):
            x = 14 + 30 * j
            bar.append({"type": "Sprite", "name": "slot_%d_%d" % (n, j + 1), "file": "Upgrade/pip_slot.png",
                        "position": [x, 8]})
            bar.append({"type": "Sprite", "name": "level_%d_%d" % (n, j + 1), "file": "Upgrade/pip_on.png",
                        "position": [x, 8], "visible": False})
        items.append({"type": "Sprite", "name": "itemBg_%d" % n, "file": "Upgrade/item_glow.png",
                      "position": [240, ITEM_Y[i] - 2], "visible": False})
        items.append({
            "type": "Button", "name": "item_%d" % n, "position": [240, ITEM_Y[i]],
            "normal": {"file": "Upgrade/item.png"}, "pressed": {"file": "Upgrade/item_p.png"},
            "children": [
                {"type": "Sprite", "name": "icon_%d" % n, "file": "Upgrade/icon_%d.png" % n, "position": [40, 37]},
                {"type": "Text", "name": "name_%d" % n, "text": "", "font": "Upgrade/item_name.fnt",
                 "position": [82, 50], "anchor": [0, 0.5]},
                {"type": "Node", "name": "bar_%d" % n, "position": [82, 12], "size": [300, 16], "children": bar},
            ]})
    remark = {
        "type": "Sprite", "name": "remarkBox", "file": "Upgrade/remark_box.png", "position": [240, 116],
        "scale": 0.8, "visible": False,
        "children": [
            {"type": "Text", "name": "labelRemark", "text": "", "font": "Upgrade/remark.fnt", "position": [32, 170],
             "anchor": [0, 1]},
            {"type": "Sprite", "name": "picMoneyCost", "file": "Upgrade/coin.png", "position": [378, 158]},
            {"type": "Text", "name": "labelCostMoney", "text": "", "font": "Upgrade/money.fnt", "position": [402, 156],
             "anchor": [0, 0.5]},
            {"type": "Button", "name": "buttonUpgrade", "position": [440, 72],
             "normal": {"file": "Upgrade/btn_upgrade.png"}, "pressed": {"file": "Upgrade/btn_upgrade_p.png"}},
        ]}
    children = [
        {"type": "Sprite", "name": "background", "file": "Upgrade/background.png", "position": [240, 400]},
        {"type": "Sprite", "name": "title", "file": "Upgrade/title.png", "position": [186, 752]},
        {"type": "Button", "name": "buttonReturn", "position": [42, 752],
         "normal": {"file": "Upgrade/btn_back.png"}, "pressed": {"file": "Upgrade/btn_back_p.png"}},
        {"type": "Sprite", "name": "moneyBox", "file": "Upgrade/money_box.png", "position": [392, 752]},
        {"type": "Text", "name": "labelTopMoney", "text": "0", "font": "Upgrade/money.fnt", "position": [468, 752],
         "anchor": [1, 0.5], "align": "right"},
    ] + items + [remark]
    tracks = [{"node": "title", "property": "position",
               "frames": [{"frame": 0, "value": [186, 840]}, {"frame": 16, "value": [186, 752], "ease": "out"}]}]
    for i in range(6):
        start = 4 + 4 * i
        tracks.append({"node": "item_%d" % (i + 1), "property": "position",
                       "frames": [{"frame": start, "value": [720, ITEM_Y[i]]},
                                  {"frame": start + 18, "value": [240, ITEM_Y[i]], "ease": "out"}]})
    write_layout("Upgrade/Upgrade.json", {"version": 1,
                                          "root": {"type": "Node", "name": "Upgrade", "size": [480, 800],
                                                   "children": children},
                                          "timeline": {"duration": 46, "tracks": tracks}})


def tutorial_upgrade():
    # The first-purchase hints, placed over the second item's glow and the detail panel's upgrade
    # button (panel at (240, 116), scaled 0.8, 560 x 200; button at (440, 72) in it).
    box_x, box_y, k = 240 - 560 * 0.8 / 2, 116 - 200 * 0.8 / 2, 0.8
    children = [
        {"type": "Sprite", "name": "SpriteItemBg", "file": "Upgrade/item_glow.png", "position": [240, ITEM_Y[1] - 2]},
        {"type": "Sprite", "name": "ButtonUpgrade", "file": "Upgrade/btn_upgrade.png",
         "position": [round(box_x + 440 * k, 1), round(box_y + 72 * k, 1)], "scale": k},
    ]
    write_layout("Upgrade/TutorialUpgradeLayer.json",
                 {"version": 1, "root": {"type": "Node", "name": "TutorialUpgrade", "size": [480, 800],
                                         "children": children}})


# ---- the hangar (img/menu/) ----

PLANES = (
    ("FALCON", "Balanced starter", ("Steady guns that grow", "into a five-way fan."), "blue"),
    ("LANCER", "Focused power", ("Narrow rows of heavy", "fire that widen."), "teal"),
    ("TEMPEST", "Wide coverage", ("Sweeping fans of up", "to seven bullets."), "violet"),
    ("PHOENIX", "Missile master", ("Twin guns, homing", "missiles, bursts."), "orange"),
    ("VIPER", "Fast and fragile", ("Very fast streams", "and tilted rows."), "green"),
    ("TITAN", "Heavy armour", ("Slow, hard-hitting", "rows; tough hull."), "red"),
)


def hangar():
    # The showroom behind the carousel: world y 242..802, the plane's centre at image y 402.
    s = Svg(480, 560, "Hangar showroom")
    sky = s.vgrad(0, 560, [(0, "#0c1f4a", None), (0.4, "#1d4f94", None), (0.75, "#3f86c8", None), (1, "#6fb4e0", None)])
    s.add('<rect width="480" height="560" fill="%s"/>' % sky)
    cloud = s.blur(10)
    for cx, cy, rx, ry, o in ((80, 470, 130, 26, 0.35), (400, 450, 150, 30, 0.3), (240, 520, 260, 34, 0.4),
                              (60, 300, 90, 14, 0.12), (420, 250, 110, 16, 0.12), (250, 170, 140, 14, 0.08)):
        s.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#e6f4ff" opacity="%g" filter="%s"/>' % (cx, cy, rx, ry, o, cloud))
    light = s.rgrad(240, 400, 230, [(0, "#bfe9ff", 0.45), (0.5, "#7fc4ff", 0.15), (1, "#7fc4ff", 0)])
    s.add('<rect width="480" height="560" fill="%s"/>' % light)
    # Light shafts from above.
    for x, w, o in ((150, 50, 0.07), (240, 80, 0.09), (330, 50, 0.07)):
        s.add('<path d="M%g,0 L%g,0 L%g,460 L%g,460 Z" fill="#ffffff" opacity="%g"/>' % (x - w / 4, x + w / 4, x + w, x - w, o))
    # The pad under the plane.
    pad = s.rgrad(240, 446, 110, [(0, "#8fe6ff", 0.55), (0.6, "#1fa6e8", 0.25), (1, "#1fa6e8", 0)])
    s.add('<ellipse cx="240" cy="446" rx="120" ry="30" fill="%s"/>' % pad)
    for rx, o in ((96, 0.55), (70, 0.4), (44, 0.3)):
        s.add('<ellipse cx="240" cy="446" rx="%g" ry="%g" fill="none" stroke="#bfefff" stroke-width="2" opacity="%g"/>'
              % (rx, rx * 0.24, o))
    # The viewfinder's corner brackets around the plane, out of the arrows' way (world 372..672).
    br = ""
    for (x, y, dx, dy) in ((84, 130, 1, 1), (396, 130, -1, 1), (84, 430, 1, -1), (396, 430, -1, -1)):
        br += '<path d="M%g,%g V%g M%g,%g H%g"/>' % (x, y, y + dy * 30, x, y, x + dx * 30)
    s.add('<g fill="none" stroke="#061530" stroke-width="6" stroke-linecap="round" opacity="0.35">%s</g>' % br)
    s.add('<g fill="none" stroke="#bfefff" stroke-width="3" stroke-linecap="round" opacity="0.6">%s</g>' % br)
    # The backing of the four ratings (world 682..746 at the top left).
    s.add('<rect x="14" y="52" width="152" height="70" rx="12" fill="#061530" opacity="0.55" stroke="#7fc4ff" '
          'stroke-opacity="0.35" stroke-width="1.2"/>')
    s.save("img/menu/bk3.jpg.svg")

    # The console below the carousel: world y 0..370 (image y = 370 - world y).
    s = Svg(480, 370, "Hangar console")
    s.add('<path d="M0,40 C60,40 90,22 150,22 H330 C390,22 420,40 480,40 V370 H0 Z" fill="#000814" opacity="0.35" '
          'transform="translate(0,-5)"/>')
    metal = s.vgrad(20, 370, [(0, "#2a5fa6", None), (0.08, "#1a3f78", None), (0.5, "#12305e", None), (1, "#0a1a38", None)])
    s.add('<path d="M0,40 C60,40 90,22 150,22 H330 C390,22 420,40 480,40 V370 H0 Z" fill="#081a35"/>')
    s.add('<path d="M0,44 C60,44 90,26 150,26 H330 C390,26 420,44 480,44 V370 H0 Z" fill="%s"/>' % metal)
    s.add('<path d="M0,45 C60,45 90,27 150,27 H330 C390,27 420,45 480,45" fill="none" stroke="#a8e2ff" stroke-width="1.5" '
          'opacity="0.7"/>')
    # Seams and bolts.
    s.add('<path d="M0,262 H480" stroke="#061530" stroke-width="2"/><path d="M0,264 H480" stroke="#5fb4ff" '
          'stroke-width="1" opacity="0.25"/>')
    for x in (16, 464):
        for y in (70, 240, 300, 350):
            s.add('<circle cx="%g" cy="%g" r="3.2" fill="#0a1f3d"/><circle cx="%g" cy="%g" r="2" fill="#9fd8ff" '
                  'opacity="0.8"/>' % (x, y, x, y - 0.5))
    # The start button's recess (world 247) and the two description wells (world 179).
    s.add('<rect x="128" y="90" width="224" height="66" rx="33" fill="#061530" opacity="0.75"/>')
    s.add('<rect x="36" y="141" width="166" height="100" rx="14" fill="#061530" opacity="0.6"/>')
    s.add('<rect x="216" y="141" width="232" height="100" rx="14" fill="#061530" opacity="0.6"/>')
    s.save("img/menu/bk05.svg")

    # Over the carousel (z above the planes and their bullets): the top bar's shadow, into which the
    # bullets fade before the carousel's edge cuts them. Nothing else, so dialogs below it stay clear.
    s = Svg(480, 420, "Hangar top shadow")
    shade = s.vgrad(14, 30, [(0, "#040c1e", 0.75), (1, "#040c1e", 0)])
    s.add('<rect x="0" y="14" width="480" height="16" fill="%s"/>' % shade)
    s.save("img/menu/bk_mid.svg")

    # The top bar: the score window (star) on the left, the money window (coin) on the right.
    s = Svg(480, 46, "Hangar top bar")
    bar = s.vgrad(0, 46, [(0, "#1f4f94", None), (1, "#0b244c", None)])
    s.add('<rect x="0" y="0" width="480" height="42" fill="%s"/>' % bar)
    s.add('<path d="M0,42 H480" stroke="#7fc4ff" stroke-width="2" opacity="0.7"/>')
    for x0, x1 in ((8, 182), (292, 472)):
        s.add('<rect x="%g" y="6" width="%g" height="30" rx="15" fill="#061530" stroke="#5fb4ff" stroke-width="1.2" '
              'stroke-opacity="0.5"/>' % (x0, x1 - x0))
    icon(s, "star", 24, 21, 1.25, "#4a2a02", "#ffc43a")
    icon(s, "coin", 309, 21, 1.3)
    s.save("img/menu/menu_top_plant.svg")

    # The four rating icons, each a symbol and its name.
    for i, (ic, word) in enumerate((("bullets", "ATK"), ("heart", "HP"), ("wingmen", "WING"), ("missile", "MSL"))):
        s = Svg(56, 15, "Rating icon")
        icon(s, ic, 8, 7.5, 0.62, "#061530", "#ffffff" if ic != "heart" else "#ff7a6a")
        s.text(18, 11.5, word, 10, fill="#d6ecff", stroke="#061530", sw=2, anchor="start")
        s.save("img/menu/2%d.svg" % (i + 1))
    s = Svg(15, 15, "Rating star")
    icon(s, "star", 7.5, 7.8, 0.68, "#4a2a02", "#ffd24a")
    s.save("img/menu/slc_staris.svg")
    s = Svg(15, 15, "Rating star, empty")
    icon(s, "star", 7.5, 7.8, 0.68, "#0a1f3d", "#2c4f7c")
    s.save("img/menu/slc_staris1.svg")

    s = Svg(12, 12, "Page dot")
    s.add('<circle cx="6" cy="6" r="4.5" fill="#2c4f7c" stroke="#061530" stroke-width="1.2"/>')
    s.save("img/menu/activity1.svg")
    s = Svg(16, 16, "Page dot, this plane")
    glow = s.rgrad(8, 8, 8, [(0, "#ffffff", None), (0.5, "#8fe6ff", None), (1, "#1fa6e8", 0)])
    s.add('<circle cx="8" cy="8" r="8" fill="%s"/><circle cx="8" cy="8" r="4.5" fill="#e6fbff" stroke="#062a55" '
          'stroke-width="1.2"/>' % glow)
    s.save("img/menu/activity2.svg")

    for n, flip in ((1, True), (2, False)):
        s = Svg(48, 72, "Carousel arrow")
        d = "M32,10 L12,36 L32,62" if flip else "M16,10 L36,36 L16,62"
        s.add('<path d="%s" fill="none" stroke="#000814" stroke-width="18" stroke-linecap="round" stroke-linejoin="round" '
              'opacity="0.3" transform="translate(0,3)"/>' % d)
        s.add('<path d="%s" fill="none" stroke="#062a55" stroke-width="17" stroke-linecap="round" '
              'stroke-linejoin="round"/>' % d)
        fill = s.vgrad(10, 62, [(0, "#dff7ff", None), (0.5, "#5fd0ff", None), (1, "#1a7ad0", None)])
        s.add('<path d="%s" fill="none" stroke="%s" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>'
              % (d, fill))
        s.save("img/menu/zz%d.svg" % n)

    def pill(name, pal, label, ic, w=196, h=64, size=26):
        s = Svg(w + 4, h + 8, label.title() + " button")
        glossy_rect(s, 2, 2, w, h, h / 2, pal)
        if ic:
            icon(s, ic, 34, 2 + h / 2, 1.3, PAL[pal][3])
            s.text(w / 2 + 18, 2 + h / 2 + size * 0.36, label, size, stroke=PAL[pal][3], sw=5)
        else:
            s.text(w / 2 + 2, 2 + h / 2 + size * 0.36, label, size, stroke=PAL[pal][3], sw=5)
        s.save(name)

    pill("img/menu/button10.svg", "green", "START", "plane")
    pill("img/menu/button11.svg", "teal", "START", "plane")
    pill("img/menu/button-unable.svg", "grey", "LOCKED", "lock")
    pill("img/menu/button-unlock.svg", "gold", "UNLOCK", "unlock")
    pill("img/menu/button-unlock-pressed.svg", "orange", "UNLOCK", "unlock")
    # The start button's glint: the button drawn again as the mask the light runs across.
    pill("img/menu/button10-2.svg", "green", "START", "plane")
    # The glint itself (img/menu/light_7.png) is the level map's, shared.

    def disc(name, pal, ic, r=34):
        s = Svg(2 * r + 6, 2 * r + 8, "Round button")
        glossy_circle(s, r + 3, r + 2, r, pal)
        icon(s, ic, r + 3, r + 2, r / 17.0, PAL[pal][3])
        s.save(name)

    disc("img/menu/button6.svg", "gold", "trophy", 37)
    disc("img/menu/button7.svg", "orange", "trophy", 37)
    disc("img/menu/button8.svg", "blue", "wrench", 37)
    disc("img/menu/button9.svg", "teal", "wrench", 37)
    disc("img/menu/to_menu.svg", "navy", "gear", 30)
    disc("img/menu/to_menu1.svg", "blue", "gear", 30)

    # The "new" badge (img/menu/new-messge.png) is the level map's, shared.

    for i, (name, role, lines, pal) in enumerate(PLANES):
        n = i + 1
        s = Svg(160, 96, "Plane card background")
        glossy_rect(s, 2, 2, 156, 88, 16, pal, shadow=False)
        halo = s.rgrad(80, 46, 60, [(0, "#ffffff", 0.5), (1, "#ffffff", 0)])
        s.add('<rect x="6" y="6" width="148" height="80" rx="12" fill="%s"/>' % halo)
        s.save("img/menu/planeBg%d.svg" % n)
        s = Svg(160, 96, "Plane portrait")
        s.add('<ellipse cx="80" cy="84" rx="44" ry="6" fill="#000814" opacity="0.35"/>')
        embed_plane(s, n, 80, 44, 86, rotate=-12)
        s.save("img/menu/plane%d.svg" % n)
        s = Svg(232, 96, "Plane description")
        s.text(10, 30, name, 25, stroke="#061530", sw=5, anchor="start")
        s.text(11, 50, role, 15, fill=PAL[pal][0], stroke="#061530", sw=3, anchor="start")
        for k, line in enumerate(lines):
            s.text(11, 70 + 17 * k, line, 14, fill="#d6ecff", anchor="start", weight="normal")
        s.save("img/menu/introduce%d.svg" % n)


# ---- the plane purchase dialog (Gift/) ----

def buy_plane():
    s = Svg(380, 440, "Plane purchase panel")
    panel(s, 0, 24, 380, 416, 26, "navy", inset=(20, 84, 340, 200))
    plate(s, 190, 42, 240, 52, "NEW PLANE", 26, "orange")
    halo = s.rgrad(190, 184, 110, [(0, "#bfe9ff", 0.6), (0.6, "#3a86e8", 0.2), (1, "#3a86e8", 0)])
    s.add('<rect x="22" y="86" width="336" height="196" rx="14" fill="%s"/>' % halo)
    embed_plane(s, 4, 190, 172, 132)
    s.text(190, 268, "PHOENIX", 24, stroke="#061530", sw=5)
    s.text(190, 312, "Twin guns and homing missiles", 15, fill="#d6ecff", weight="normal")
    s.add('<rect x="104" y="326" width="172" height="40" rx="20" fill="#061530" stroke="#ffc43a" stroke-width="2" '
          'stroke-opacity="0.7"/>')
    icon(s, "coin", 128, 346, 1.3)
    s.text(206, 355, "50000", 24, fill="#ffd24a", stroke="#4a2a00", sw=4)
    s.save("Gift/buy_panel.svg")

    for name, pal, label in (("btn_buy", "green", "BUY"), ("btn_buy_p", "teal", "BUY"),
                             ("btn_buy_d", "grey", "BUY"), ("btn_cancel", "red", "CANCEL"),
                             ("btn_cancel_p", "orange", "CANCEL")):
        s = Svg(156, 64, label.title() + " button")
        glossy_rect(s, 2, 2, 152, 54, 27, pal)
        s.text(78, 38, label, 22, stroke=PAL[pal][3], sw=5)
        s.save("Gift/%s.svg" % name)

    s = Svg(160, 60, "Not enough coins")
    glossy_rect(s, 2, 2, 156, 54, 18, "grey", shadow=False)
    s.text(80, 26, "NOT ENOUGH", 16, stroke=PAL["grey"][3], sw=4)
    s.text(80, 46, "COINS", 16, stroke=PAL["grey"][3], sw=4)
    s.save("Gift/not_enough.svg")
    s = Svg(240, 50, "Purchase failed")
    glossy_rect(s, 2, 2, 236, 42, 12, "red", shadow=False)
    s.text(120, 30, "PURCHASE FAILED", 17, stroke=PAL["red"][3], sw=4)
    s.save("Gift/buy_fail.svg")
    s = Svg(260, 90, "Unlocked stamp")
    s.add('<g transform="rotate(-8 130 45)">')
    glossy_rect(s, 10, 14, 240, 62, 16, "green")
    s.text(130, 57, "UNLOCKED!", 30, stroke=PAL["green"][3], sw=6)
    s.add('</g>')
    s.save("Gift/buy_success.svg")

    write_layout("Gift/BuyPlane4.json", {"version": 1, "root": {
        "type": "Node", "name": "BuyPlane4", "size": [380, 440], "children": [
            {"type": "Sprite", "name": "SpritePanel", "file": "Gift/buy_panel.png", "position": [190, 220]},
            {"type": "Button", "name": "ButtonOk", "position": [104, 40],
             "normal": {"file": "Gift/btn_buy.png"}, "pressed": {"file": "Gift/btn_buy_p.png"},
             "disabled": {"file": "Gift/btn_buy_d.png"}},
            {"type": "Sprite", "name": "SpriteNotEnoughMoney", "file": "Gift/not_enough.png", "position": [104, 40]},
            {"type": "Button", "name": "ButtonCancel", "position": [276, 40],
             "normal": {"file": "Gift/btn_cancel.png"}, "pressed": {"file": "Gift/btn_cancel_p.png"}},
            {"type": "Sprite", "name": "SpriteBuySuccess", "file": "Gift/buy_success.png", "position": [190, 250],
             "visible": False},
            {"type": "Sprite", "name": "SpriteBuyFail", "file": "Gift/buy_fail.png", "position": [190, 176],
             "visible": False},
        ]}})


def write_layout(rel, doc):
    import json
    path = os.path.join(ROOT, "assets", "layouts", rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    settings()
    upgrade()
    tutorial_upgrade()
    hangar()
    buy_plane()
    outline_texts(sys.argv[1] if len(sys.argv) > 1 else None)
