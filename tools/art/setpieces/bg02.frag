<!-- Desert canyon: an old stone bridge across the gorge. -->
<g transform="translate(232 420) rotate(-4)">
<rect x="-178" y="-6" width="356" height="26" rx="3" fill="#5a3218" opacity="0.35" transform="translate(6 10)"/>
<rect x="-150" y="-14" width="16" height="40" rx="2" fill="#8a5630"/>
<rect x="-60" y="-14" width="16" height="40" rx="2" fill="#8a5630"/>
<rect x="44" y="-14" width="16" height="40" rx="2" fill="#8a5630"/>
<rect x="134" y="-14" width="16" height="40" rx="2" fill="#8a5630"/>
<rect x="-178" y="-8" width="356" height="24" rx="3" fill="#c98e5a" stroke="#7a4a2a" stroke-width="1.5"/>
<path d="M-170,-2 L170,-2 M-170,10 L170,10" stroke="#a8703f" stroke-width="1" opacity="0.7"/>
<path d="M-120,-8 L-120,16 M-40,-8 L-40,16 M40,-8 L40,16 M120,-8 L120,16" stroke="#7a4a2a" stroke-width="1" opacity="0.6"/>
<rect x="-186" y="-14" width="20" height="36" rx="3" fill="#b07a48" stroke="#7a4a2a" stroke-width="1.5"/>
<rect x="166" y="-14" width="20" height="36" rx="3" fill="#b07a48" stroke="#7a4a2a" stroke-width="1.5"/>
</g>
