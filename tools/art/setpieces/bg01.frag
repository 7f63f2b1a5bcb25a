<!-- Coastline: a lighthouse on a rocky islet, and a sailing boat. -->
<g transform="translate(352 380)">
<ellipse rx="50" ry="38" fill="#8fdbd8" opacity="0.45"/>
<path d="M-34,4 C-36,-14 -18,-28 2,-26 C22,-26 36,-12 34,4 C32,20 14,28 -4,27 C-22,26 -32,18 -34,4 Z" fill="#5f665e" transform="translate(4 4)" opacity="0.5"/>
<path d="M-34,4 C-36,-14 -18,-28 2,-26 C22,-26 36,-12 34,4 C32,20 14,28 -4,27 C-22,26 -32,18 -34,4 Z" fill="#6b7168"/>
<path d="M-26,0 C-26,-12 -12,-20 2,-19 C16,-18 26,-8 25,2 C22,10 10,14 -4,14 C-16,13 -25,9 -26,0 Z" fill="#8c9184"/>
<rect x="8" y="2" width="12" height="9" fill="#c96b4f" stroke="#5a5d55" stroke-width="1"/>
<path d="M0,-3 L96,-46 L100,-26 Z" fill="#fff6c8" opacity="0.16"/>
<circle cx="0" cy="-3" r="11" fill="#f4f1e8" stroke="#5a5d55" stroke-width="1.5"/>
<circle cx="0" cy="-3" r="7.5" fill="none" stroke="#d9534a" stroke-width="3"/>
<circle cx="0" cy="-3" r="3.5" fill="#ffe9a8"/>
</g>
<g transform="translate(410 610) rotate(-18)">
<path d="M0,14 L-7,70 M0,14 L7,70" stroke="#ffffff" stroke-width="1.2" opacity="0.35"/>
<path d="M0,-14 C5,-6 5,8 0,14 C-5,8 -5,-6 0,-14 Z" fill="#f4f1e8" stroke="#5a5d55" stroke-width="1"/>
<path d="M0,-9 Q11,0 0,10 Z" fill="#ffffff" opacity="0.9"/>
<path d="M0,-10 L0,10" stroke="#8a623c" stroke-width="1.4"/>
</g>
