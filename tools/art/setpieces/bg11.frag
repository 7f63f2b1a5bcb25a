<!-- Edge of the Vortex: a torn-off rock island with a broken tower, and debris caught in the swirl. -->
<g transform="translate(150 410) rotate(-12)">
<path d="M-58,-6 L-40,-40 L-6,-50 L34,-42 L60,-12 L52,26 L18,46 L-24,44 L-52,22 Z" fill="#1c0f3a" opacity="0.45" transform="translate(8 10)"/>
<path d="M-58,-6 L-40,-40 L-6,-50 L34,-42 L60,-12 L52,26 L18,46 L-24,44 L-52,22 Z" fill="#4a3a6e" stroke="#2a1d4a" stroke-width="2"/>
<path d="M-44,-6 L-30,-30 L-4,-38 L26,-32 L46,-10 L40,18 L14,32 L-18,30 L-40,14 Z" fill="#6a5a8e"/>
<path d="M-30,-10 L-6,-22 L20,-14 L26,8 L4,18 L-22,12 Z" fill="#5b8a6a" opacity="0.7"/>
<rect x="-6" y="-14" width="18" height="18" fill="#8c7fae" stroke="#3a2d5a" stroke-width="1.5"/>
<path d="M-6,-14 L2,-20 L12,-14" fill="none" stroke="#3a2d5a" stroke-width="1.5"/>
</g>
<g fill="#4a3a6e" stroke="#2a1d4a" stroke-width="1">
<path d="M250,300 l12,-4 l6,9 l-10,7 Z"/><path d="M280,470 l8,-2 l4,7 l-8,4 Z"/><path d="M70,560 l10,-3 l5,8 l-9,5 Z"/>
</g>
