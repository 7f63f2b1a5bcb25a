#!/usr/bin/env python3
"""Makes the second frame of a two-frame animation draw the first and only its own differences.

  python3 tools/art/share-frames.py assets/sheets/img/enemy/e-01 [more sheet folders ...]

For every NAME_2.svg beside a NAME_1.svg: the elements of frame 2 that frame 1 does not have (lit
navigation lights, a longer exhaust flame) stay in NAME_2.svg with the definitions they use, and the
rest becomes <image xlink:href="NAME_1.svg">, so the plane itself is drawn in one file and a change
to it is one edit. Frames already in that form are left alone. Drawn elements are compared with
the groups around them and the frames' id prefixes (e1f1-, e1f2- ...) made equal; an element of its
own is written inside copies of its groups.
"""
import os
import re
import sys

DEF_TAGS = ("linearGradient", "radialGradient", "clipPath", "filter", "mask", "pattern")


TAG = re.compile(r"<(/?)([A-Za-z][\w:-]*)([^>]*?)(/?)>", re.S)


def leaves(body):
    """The drawn elements of a body in order, each as (its enclosing <g ...> tags, its own markup)."""
    out, stack, pos = [], [], 0
    while True:
        m = TAG.search(body, pos)
        if not m:
            return out
        closing, name, _, selfclose = m.groups()
        if name == "g" and not selfclose:
            if closing:
                stack.pop()
            else:
                stack.append(m.group(0))
            pos = m.end()
        elif closing:
            pos = m.end()  # </svg>
        elif selfclose:
            out.append((tuple(stack), m.group(0)))
            pos = m.end()
        else:
            end = body.index("</%s>" % name, m.end()) + len(name) + 3
            out.append((tuple(stack), body[m.start():end]))
            pos = end


def split(text):
    head, rest = text.split("<defs>", 1) if "<defs>" in text else (None, None)
    if head is None:
        return None
    defs, body = rest.split("</defs>", 1)
    svg_open = re.search(r"<svg[^>]*>", head).group(0)
    return svg_open, defs, leaves(body.replace("</svg>", ""))


def prefix_of(text, frame):
    m = re.search(r'id="([A-Za-z0-9]*?f)%d-' % frame, text)
    return m.group(1) if m else None


def share(folder, name):
    one, two = os.path.join(folder, name + "_1.svg"), os.path.join(folder, name + "_2.svg")
    t1, t2 = open(one).read(), open(two).read()
    if "<image" in t2:
        return "already shares"
    p1, p2 = prefix_of(t1, 1), prefix_of(t2, 2)
    a, b = split(t1), split(t2)
    if not (a and b and p1 and p2):
        return "not in the expected form, left alone"
    _, _, lines1 = a
    svg_open, defs2, lines2 = b
    key = lambda leaf, p: (tuple(g.replace(p, "@-") for g in leaf[0]), leaf[1].replace(p, "@-"))
    same = set(key(l, p1 + "1-") for l in lines1)
    extra = [l for l in lines2 if key(l, p2 + "2-") not in same]
    if len(extra) * 2 > len(lines2):
        return "frames differ too much, left alone"
    extra = ["".join(g for g in groups) + leaf + "</g>" * len(groups) for groups, leaf in extra]
    used = set(re.findall(r"url\(#([^)]+)\)", "\n".join(extra)))
    keep = []
    for tag in DEF_TAGS:
        for m in re.finditer(r"<%s\b[^>]*\bid=\"([^\"]+)\".*?</%s>" % (tag, tag), defs2, re.S):
            if m.group(1) in used:
                keep.append(m.group(0))
    w = re.search(r'width="([^"]+)"', svg_open).group(1)
    h = re.search(r'height="([^"]+)"', svg_open).group(1)
    out = ['<?xml version="1.0" encoding="UTF-8"?>', svg_open,
           "<!-- Frame 2: frame 1 (%s_1.svg) with what differs drawn over it (tools/art/share-frames.py). -->" % name]
    if keep:
        out.append("<defs>" + "\n".join(keep) + "</defs>")
    out.append('<image xlink:href="%s_1.svg" x="0" y="0" width="%s" height="%s"/>' % (name, w, h))
    out.extend(extra)
    out.append("</svg>")
    with open(two, "w", newline="\n") as fh:
        fh.write("\n".join(out) + "\n")
    return "shares frame 1, %d of %d elements its own" % (len(extra), len(lines2))


def main():
    for folder in sys.argv[1:]:
        for f in sorted(os.listdir(folder)):
            if f.endswith("_2.svg") and os.path.exists(os.path.join(folder, f[:-6] + "_1.svg")):
                print("%s/%s: %s" % (folder, f, share(folder, f[:-6])))


if __name__ == "__main__":
    main()
