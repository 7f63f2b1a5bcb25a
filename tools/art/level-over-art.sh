#!/bin/bash
# Writes the level-over screen's stars and buttons, assets/images/LevelOver/star_*.svg and btn_*.svg:
# an earned (yellow) and an empty (blue) star, and the Continue and Upgrade buttons with their
# pressed looks (darker, 3 points lower, without the gloss). The panel, panel.svg, is drawn by hand.
# The labels are then turned into outlines by svgtext (built in build/<preset>/tools/art/).
# Run from the repository root: tools/art/level-over-art.sh [SVGTEXT]
set -eu
out=assets/images/LevelOver
mkdir -p "$out"

# name  top colour  bottom colour  outline  title  highlight opacity
star() {
cat > "$out/$1.svg" <<EOF
<svg xmlns="http://www.w3.org/2000/svg" width="84" height="84" viewBox="0 0 84 84">
<title>$5</title>
<defs>
<linearGradient id="s" x1="0" y1="6" x2="0" y2="78" gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="$2"/><stop offset="1" stop-color="$3"/></linearGradient>
</defs>
<path d="M42,6 L52.6,29.4 L78,32.2 L59,49.4 L64.2,74.6 L42,61.8 L19.8,74.6 L25,49.4 L6,32.2 L31.4,29.4 Z" fill="#000814" opacity="0.3" transform="translate(0,3)"/>
<path d="M42,6 L52.6,29.4 L78,32.2 L59,49.4 L64.2,74.6 L42,61.8 L19.8,74.6 L25,49.4 L6,32.2 L31.4,29.4 Z" fill="url(#s)" stroke="$4" stroke-width="3" stroke-linejoin="round"/>
<path d="M42,14 L49.5,31 L67,33.5 L42,40 Z" fill="#ffffff" opacity="$6"/>
</svg>
EOF
}

# name  top  middle  bottom  outline  label  [p = pressed]
button() {
local dy=0 gloss='<rect x="6.5" y="5.5" width="163" height="26.7" rx="24.5" fill="url(#g2)"/>' title="$6 button"
if [ "${7:-}" = p ]; then dy=3; gloss=""; title="$6 button (pressed)"; fi
cat > "$out/$1.svg" <<EOF
<svg xmlns="http://www.w3.org/2000/svg" width="176" height="66" viewBox="0 0 176 66">
<title>$title</title>
<defs>
<linearGradient id="g1" x1="0" y1="1" x2="0" y2="61" gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="$2"/><stop offset="0.5" stop-color="$3"/><stop offset="1" stop-color="$4"/></linearGradient>
<linearGradient id="g2" x1="0" y1="1" x2="0" y2="31" gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="#ffffff" stop-opacity="0.4"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>
</defs>
<rect x="2" y="6" width="172" height="58" rx="29" fill="#000814" opacity="0.35"/>
<g transform="translate(0,$dy)">
<rect x="2" y="1" width="172" height="58" rx="29" fill="$5"/><rect x="4.5" y="3.5" width="167" height="53" rx="26.5" fill="url(#g1)"/><rect x="5.5" y="4.5" width="165" height="51" rx="25.5" fill="none" stroke="#ffffff" stroke-width="1.2" opacity="0.7"/>$gloss
<text x="88" y="38.5" font-family="DejaVu Sans" font-weight="bold" font-size="21" text-anchor="middle" fill="#ffffff" stroke="$5" stroke-width="4.5" stroke-linejoin="round" paint-order="stroke">$6</text>
</g>
</svg>
EOF
}

star star_yellow "#fff3a0" "#ffa812" "#7a3c00" "Earned star" 0.45
star star_blue "#4f7fb8" "#1c3a66" "#0a1a33" "Star not earned" 0.12
button btn_continue "#8cf0a8" "#2fbf78" "#18865a" "#06331f" CONTINUE
button btn_continue_p "#6fd48c" "#23a063" "#136e49" "#06331f" CONTINUE p
button btn_upgrade "#ffd070" "#ff8f2a" "#d4501a" "#401404" UPGRADE
button btn_upgrade_p "#e6b658" "#e07a1e" "#b04212" "#401404" UPGRADE p

svgtext=${1:-build/release/tools/art/svgtext}
"$svgtext" "$out"/btn_*.svg
