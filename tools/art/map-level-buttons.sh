#!/bin/sh
# Writes the twelve level buttons of the level map, assets/images/img/menu/guan1.svg .. guan12.svg:
# one tile per level in the colours of its place, the level number, and three empty star slots along
# the bottom where the map lays its earned stars (at x 36, 56, 76 and 14 above the bottom edge).
# The level number is drawn as outlines by tools/art/svgtext (SVGTEXT names the built program).
# Run from the repository root: tools/art/map-level-buttons.sh
set -eu
out=assets/images/img/menu
mkdir -p "$out"

# level  top colour  bottom colour  place
while read -r n top bottom place; do
cat > "$out/guan$n.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="112" height="112" viewBox="0 0 112 112">
<title>Level $n button: $place</title>
<defs>
<linearGradient id="place" x1="0" y1="4" x2="0" y2="106" gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="$top"/><stop offset="1" stop-color="$bottom"/></linearGradient>
<linearGradient id="gloss" x1="0" y1="6" x2="0" y2="50" gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="#ffffff" stop-opacity="0.45"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>
</defs>
<rect x="4" y="8" width="104" height="102" rx="20" fill="#000814" opacity="0.35"/>
<rect x="4" y="3" width="104" height="102" rx="20" fill="#0b1f3f"/>
<rect x="7" y="6" width="98" height="96" rx="17" fill="url(#place)"/>
<rect x="8" y="7" width="96" height="94" rx="16" fill="none" stroke="#ffffff" stroke-width="1.5" opacity="0.7"/>
<path d="M10,22 Q10,9 23,9 L89,9 Q102,9 102,22 L102,40 Q56,54 10,40 Z" fill="url(#gloss)"/>
<text x="56" y="66" font-family="DejaVu Sans" font-weight="bold" font-size="44" text-anchor="middle" fill="#ffffff" stroke="#0b1f3f" stroke-width="6" stroke-linejoin="round" paint-order="stroke">$n</text>
<rect x="22" y="86" width="68" height="21" rx="10.5" fill="#0b1f3f" opacity="0.55"/>
<g fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="1.3" stroke-linejoin="round">
<path transform="translate(36 98)" d="M0,-8 L2.35,-3.24 L7.61,-2.47 L3.8,1.24 L4.7,6.47 L0,4 L-4.7,6.47 L-3.8,1.24 L-7.61,-2.47 L-2.35,-3.24 Z"/>
<path transform="translate(56 98)" d="M0,-8 L2.35,-3.24 L7.61,-2.47 L3.8,1.24 L4.7,6.47 L0,4 L-4.7,6.47 L-3.8,1.24 L-7.61,-2.47 L-2.35,-3.24 Z"/>
<path transform="translate(76 98)" d="M0,-8 L2.35,-3.24 L7.61,-2.47 L3.8,1.24 L4.7,6.47 L0,4 L-4.7,6.47 L-3.8,1.24 L-7.61,-2.47 L-2.35,-3.24 Z"/>
</g>
</svg>
SVG
done <<'TABLE'
1 #5fb8e8 #f2a85e Coastline at dawn
2 #f0b060 #a8462a Desert canyon
3 #bfe4f6 #4f8fcc Frozen sea
4 #5cb85a #1c5a32 Jungle river
5 #3f8ad0 #173d78 Naval fleet
6 #3a4a9a #10163a Night city
7 #8a3a2a #e2562a Volcanic ridge
8 #9aa4b4 #3c4452 Storm front
9 #dfe8ee #6d7886 Mountain fortress
10 #8cc8f0 #3a3c9c Upper sky
11 #b070e0 #4a2290 Edge of the Vortex
12 #6a3aae #1c0a40 Heart of the Vortex
TABLE
"${SVGTEXT:-build/release/tools/art/svgtext}" "$out"/guan*.svg
