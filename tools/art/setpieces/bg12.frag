<!-- Heart of the Vortex: a ring of light, the storm's eye seen from above. -->
<g transform="translate(240 400)">
<ellipse rx="150" ry="110" fill="#b58cff" opacity="0.08"/>
<ellipse rx="112" ry="82" fill="none" stroke="#c9a8ff" stroke-width="14" opacity="0.16"/>
<ellipse rx="112" ry="82" fill="none" stroke="#e4d4ff" stroke-width="2" opacity="0.45"/>
<ellipse rx="80" ry="58" fill="none" stroke="#c9a8ff" stroke-width="6" opacity="0.12" stroke-dasharray="20 14"/>
<ellipse rx="40" ry="30" fill="#2a1060" opacity="0.35"/>
</g>
