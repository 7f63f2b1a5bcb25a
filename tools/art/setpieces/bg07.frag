<!-- Volcanic ridge: a crater with a glowing lava lake. -->
<g transform="translate(220 210)">
<ellipse rx="62" ry="52" fill="#1a1614" opacity="0.5" transform="translate(6 7)"/>
<path d="M-60,0 C-62,-30 -30,-52 4,-50 C36,-50 62,-28 60,2 C58,32 30,52 -2,52 C-34,52 -58,30 -60,0 Z" fill="#4a423d" stroke="#2a2421" stroke-width="2"/>
<path d="M-44,0 C-46,-22 -22,-38 4,-37 C28,-36 46,-20 44,2 C42,24 22,38 -2,38 C-26,38 -43,22 -44,0 Z" fill="#2e2724"/>
<path d="M-30,2 C-31,-14 -15,-25 3,-24 C20,-23 31,-12 30,3 C28,17 14,26 -2,26 C-18,26 -29,16 -30,2 Z" fill="#6a2614"/>
<path d="M-20,2 C-20,-8 -9,-15 3,-14 C14,-13 21,-6 20,3 C18,11 9,16 -1,16 C-11,16 -19,10 -20,2 Z" fill="#a8401a" opacity="0.6"/>
<g fill="#3a2a22" opacity="0.8"><circle cx="-8" cy="-4" r="2.5"/><circle cx="9" cy="6" r="2"/><circle cx="2" cy="-12" r="1.6"/></g>
<path d="M-30,30 L-48,70 M28,32 L40,66" stroke="#c4461c" stroke-width="2" opacity="0.7" fill="none"/>
</g>
