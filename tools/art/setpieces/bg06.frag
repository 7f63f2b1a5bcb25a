<!-- Night city: a lit stadium over four blocks. -->
<g transform="translate(150 440)">
<ellipse rx="86" ry="66" fill="#0d1630" opacity="0.6" transform="translate(5 6)"/>
<ellipse rx="86" ry="66" fill="#2b3866" stroke="#151d3a" stroke-width="2"/>
<ellipse rx="74" ry="55" fill="#3a4a80"/>
<ellipse rx="74" ry="55" fill="none" stroke="#56679f" stroke-width="1" stroke-dasharray="3 3"/>
<rect x="-46" y="-30" width="92" height="60" rx="4" fill="#2f6b4f" stroke="#d8e4f0" stroke-width="1.2" opacity="0.9"/>
<path d="M0,-30 L0,30" stroke="#d8e4f0" stroke-width="1" opacity="0.8"/>
<circle r="9" fill="none" stroke="#d8e4f0" stroke-width="1" opacity="0.8"/>
<g fill="#ffd98a" opacity="0.85"><circle cx="-80" cy="-40" r="3"/><circle cx="80" cy="-40" r="3"/><circle cx="-80" cy="40" r="3"/><circle cx="80" cy="40" r="3"/></g>
<g fill="#ffd98a" opacity="0.1"><circle cx="-80" cy="-40" r="16"/><circle cx="80" cy="-40" r="16"/><circle cx="-80" cy="40" r="16"/><circle cx="80" cy="40" r="16"/></g>
</g>
