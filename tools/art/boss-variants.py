#!/usr/bin/env python3
"""Writes the mk II / mk III boss armatures into their base skeleton files.

  python3 tools/art/boss-variants.py          (from the repository root)

A variant is the base armature of assets/armatures/<Base>/<Base>.json (the first in its "armature"
list, edited by hand) copied under a new name, with
  - its own colouring: the hull and armour slots multiplied by ARMOUR (percent per channel), the
    fires and glows by FIRES; colour key frames of the movements are multiplied the same way, so a
    hurt flash returns to the variant's colours, not the base's;
  - extra parts: copies of a slot (the same picture, on the same bone) drawn just above it, moved by
    (dx, dy) in the skeleton's y-down space.
Variants live in the base's file because they share its parts sheet; an ARMATURE row names each by
its armature name. The base armature's text is kept as written; the variants after it are rewritten
on every run. Deterministic.
"""
import copy
import json

# base -> [(variant name, ARMOUR tint, FIRES tint, [(slot to copy, new slot, dx, dy), ...])]
VARIANTS = {
    "Warbird": [("WarbirdMk2", dict(rM=60, gM=66, bM=84), dict(rM=100, gM=70, bM=55),
                 [("turretL", "turretL2", -30, 14), ("turretR", "turretR2", 30, 14)])],
    "SandCrawler": [("SandCrawlerMk2", dict(rM=60, gM=72, bM=92), dict(rM=80, gM=90, bM=100),
                     [("gunL", "gunL2", 0, 40), ("gunR", "gunR2", 0, 40)])],
    "Kraken": [("KrakenMk2", dict(rM=70, gM=84, bM=100), dict(rM=100, gM=72, bM=55),
                [("turret2", "turret2b", 0, -30)]),
               ("KrakenMk3", dict(rM=84, gM=62, bM=100), dict(rM=80, gM=55, bM=100),
                [("turret2", "turret2b", 0, -30), ("gunL", "gunL2", -4, 44), ("gunR", "gunR2", 4, 44)])],
    "Hive": [("HiveMk2", dict(rM=80, gM=90, bM=70), dict(rM=100, gM=75, bM=60),
              [("turretL", "turretL2", 0, 40), ("turretR", "turretR2", 0, 40)])],
    "Colossus": [("ColossusMk2", dict(rM=100, gM=86, bM=58), dict(rM=100, gM=70, bM=50),
                  [("gunFL", "gunFL2", -18, -26), ("gunFR", "gunFR2", 18, -26)])],
}

# Slots whose names hold one of these are fires, glows and lights: they take the FIRES tint.
FIRE_WORDS = ("flame", "exhaust", "glow", "Glow", "muzzle", "smoke", "vent", "core", "lamp", "tip", "cockpit",
              "bay", "light", "stinger")


def is_fire(slot):
    return any(w in slot for w in FIRE_WORDS)


def times(colour, tint):
    out = dict(colour or {})
    for k, v in tint.items():
        out[k] = round(out.get(k, 100) * v / 100)
    return out


def variant(base, name, armour, fires, extras):
    a = copy.deepcopy(base)
    a["name"] = name
    tint_of = lambda slot: None if "Box" in slot else (fires if is_fire(slot) else armour)
    skins = {s["name"]: s for s in a["skin"][0]["slot"]}
    for src, new, dx, dy in extras:
        i = next(k for k, s in enumerate(a["slot"]) if s["name"] == src)
        s = copy.deepcopy(a["slot"][i])
        s["name"] = new
        s.pop("z", None)
        a["slot"].insert(i + 1, s)
        d = copy.deepcopy(skins[src])
        d["name"] = new
        for disp in d["display"]:
            t = disp.setdefault("transform", {})
            t["x"] = t.get("x", 0) + dx
            t["y"] = t.get("y", 0) + dy
        a["skin"][0]["slot"].append(d)
        # The copy moves and flashes with the slot it copies.
        for anim in a["animation"]:
            for sl in list(anim.get("slot", [])):
                if sl["name"] == src:
                    c = copy.deepcopy(sl)
                    c["name"] = new
                    anim["slot"].append(c)
    for s in a["slot"]:
        t = tint_of(s["name"])
        if t:
            s["color"] = times(s.get("color"), t)
    for anim in a["animation"]:
        for sl in anim.get("slot", []):
            t = tint_of(sl["name"])
            if t:
                for fr in sl.get("colorFrame", []):
                    fr["value"] = times(fr.get("value"), t)
    return a


def end_of_first(text):
    """Index just past the first object of the "armature" array."""
    start = text.index("{", text.index('"armature"'))
    depth, i, in_str = 0, start, False
    while True:
        c = text[i]
        if in_str:
            if c == "\\":
                i += 1
            elif c == '"':
                in_str = False
        elif c == '"':
            in_str = True
        elif c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1


def main():
    for base, variants in VARIANTS.items():
        path = "assets/armatures/%s/%s.json" % (base, base)
        text = open(path).read()
        doc = json.loads(text)
        cut = end_of_first(text)
        written = [json.dumps(variant(doc["armature"][0], *v), separators=(",", ":"), sort_keys=False)
                   for v in variants]
        out = text[:cut] + "".join(",\n    " + w for w in written) + "\n  ]\n}\n"
        json.loads(out)
        with open(path, "w", newline="\n") as fh:
            fh.write(out)
        print("boss-variants.py: %s: %s" % (path, ", ".join(v[0] for v in variants)))


if __name__ == "__main__":
    main()
