<!-- Mountain fortress: a radar outpost with a helipad above the fortress. -->
<g transform="translate(135 150)">
<rect x="-40" y="-30" width="96" height="70" rx="6" fill="#5b6b7c" opacity="0.25" transform="translate(5 6)"/>
<rect x="-40" y="-30" width="96" height="70" rx="6" fill="#d5dde5" stroke="#8b97a4" stroke-width="1.5"/>
<circle cx="-14" cy="-2" r="18" fill="#eef2f6" stroke="#7b8794" stroke-width="1.5"/>
<path d="M-26,-2 A12,12 0 0 1 -2,-2" fill="none" stroke="#a9b5c1" stroke-width="1.2"/>
<circle cx="30" cy="6" r="14" fill="#9aa7b4" stroke="#6b7784" stroke-width="1.2"/>
<path d="M24,0 L24,12 M36,0 L36,12 M24,6 L36,6" stroke="#eef2f6" stroke-width="2"/>
<rect x="-34" y="22" width="30" height="12" rx="1" fill="#7f8c98" stroke="#5b6772" stroke-width="1"/>
<path d="M56,6 C80,8 96,20 110,30" fill="none" stroke="#b8c3ce" stroke-width="4" opacity="0.8"/>
</g>
