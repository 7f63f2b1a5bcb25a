<!-- Storm front: a lightning strike lighting the cloud deck from inside. -->
<g transform="translate(250 380)">
<ellipse rx="120" ry="100" fill="#8fa4c8" opacity="0.12"/>
<ellipse rx="70" ry="58" fill="#a8bde0" opacity="0.14"/>
<path d="M-14,-86 L6,-34 L-10,-30 L14,28 L-2,30 L22,92" fill="none" stroke="#c9d8f5" stroke-width="5" opacity="0.25" stroke-linejoin="round"/>
<path d="M-14,-86 L6,-34 L-10,-30 L14,28 L-2,30 L22,92" fill="none" stroke="#e8efff" stroke-width="1.6" opacity="0.85" stroke-linejoin="round"/>
<path d="M6,-34 L36,-12 M14,28 L-18,54" fill="none" stroke="#e8efff" stroke-width="1" opacity="0.6"/>
</g>
