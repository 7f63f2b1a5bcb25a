<!-- Upper sky: an airship drifting below, with its shadow on the cloud deck. -->
<g transform="translate(330 400) rotate(8)">
<ellipse rx="24" ry="70" fill="#3a3c7c" opacity="0.2" transform="translate(22 30)"/>
<path d="M-10,58 L-26,76 L-8,70 Z M10,58 L26,76 L8,70 Z" fill="#8a94b8" stroke="#555e86" stroke-width="1"/>
<ellipse rx="24" ry="70" fill="#aeb8d8" stroke="#6c76a0" stroke-width="1.5"/>
<ellipse cx="-6" rx="12" ry="58" fill="#c6cee8" opacity="0.8"/>
<path d="M-23,-20 Q0,-26 23,-20 M-23,20 Q0,14 23,20" fill="none" stroke="#8a94b8" stroke-width="1" opacity="0.8"/>
<rect x="-6" y="-10" width="12" height="26" rx="4" fill="#8a7058" stroke="#55443a" stroke-width="1"/>
</g>
