<!-- Frozen sea: an icebreaker cutting a channel through the floes. -->
<defs><linearGradient id="sp-channel" x1="0" y1="470" x2="0" y2="760" gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="#2f5f80" stop-opacity="0.8"/><stop offset="0.7" stop-color="#2f5f80" stop-opacity="0.5"/><stop offset="1" stop-color="#2f5f80" stop-opacity="0"/></linearGradient></defs>
<path d="M292,470 C290,560 300,650 296,760 L330,760 C326,650 336,560 326,470 Z" fill="url(#sp-channel)"/>
<g fill="#dfeef7" opacity="0.85">
<path d="M296,520 l6,-3 l3,5 l-6,3 Z"/><path d="M320,560 l5,2 l-2,5 l-5,-2 Z"/><path d="M300,610 l7,1 l-1,6 l-6,-2 Z"/>
<path d="M318,660 l5,-2 l2,5 l-5,2 Z"/><path d="M302,710 l6,2 l-2,5 l-6,-1 Z"/><path d="M322,740 l4,-3 l3,4 l-4,3 Z"/>
</g>
<g transform="translate(311 420)">
<path d="M0,-62 C14,-44 17,-10 17,20 L15,56 L-15,56 L-17,20 C-17,-10 -14,-44 0,-62 Z" fill="#2a3c4c" opacity="0.4" transform="translate(5 6)"/>
<path d="M0,-62 C14,-44 17,-10 17,20 L15,56 L-15,56 L-17,20 C-17,-10 -14,-44 0,-62 Z" fill="#b84a3a" stroke="#5c2a22" stroke-width="1.5"/>
<path d="M0,-52 C10,-38 12,-10 12,18 L11,50 L-11,50 L-12,18 C-12,-10 -10,-38 0,-52 Z" fill="#d9dee3"/>
<rect x="-9" y="-6" width="18" height="26" rx="2" fill="#f2f4f6" stroke="#7b858f" stroke-width="1"/>
<rect x="-6" y="-2" width="12" height="4" fill="#3d5870"/>
<circle cx="0" cy="32" r="4" fill="#e5a13a" stroke="#7b5a22" stroke-width="1"/>
<path d="M-8,42 L8,42" stroke="#7b858f" stroke-width="2"/>
</g>
