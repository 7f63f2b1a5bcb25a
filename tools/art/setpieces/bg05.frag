<!-- Naval fleet: an aircraft carrier steaming north with its wake. -->
<defs><linearGradient id="sp-wake" x1="0" y1="120" x2="0" y2="360" gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="#ffffff" stop-opacity="1"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient></defs>
<g transform="translate(140 390)">
<path d="M-14,120 C-30,200 -40,280 -50,360 M14,120 C30,200 40,280 50,360" stroke="url(#sp-wake)" stroke-width="2" opacity="0.22" fill="none"/>
<path d="M-8,120 C-10,200 -6,280 -10,360 L10,360 C6,280 10,200 8,120 Z" fill="url(#sp-wake)" opacity="0.18"/>
<path d="M0,-122 C16,-100 20,-60 20,0 L20,110 L14,122 L-14,122 L-20,110 L-20,0 C-20,-60 -16,-100 0,-122 Z" fill="#1c3550" opacity="0.45" transform="translate(6 8)"/>
<path d="M0,-122 C16,-100 20,-60 20,0 L20,110 L14,122 L-14,122 L-20,110 L-20,0 C-20,-60 -16,-100 0,-122 Z" fill="#5e6c78" stroke="#33404b" stroke-width="1.5"/>
<path d="M-2,-110 L26,-40 L26,112 L-24,112 L-24,-70 Z" fill="#6f7d89" stroke="#33404b" stroke-width="1.2"/>
<path d="M1,-100 L1,104" stroke="#dfe6ec" stroke-width="1.2" stroke-dasharray="8 6" opacity="0.8"/>
<path d="M-18,-60 L16,20" stroke="#dfe6ec" stroke-width="1" stroke-dasharray="6 5" opacity="0.6"/>
<rect x="16" y="10" width="10" height="30" rx="1" fill="#4b5863" stroke="#2a343c" stroke-width="1"/>
<rect x="18" y="16" width="6" height="5" fill="#a9b6c1"/>
<g fill="#8996a1" stroke="#2a343c" stroke-width="0.8"><path d="M-10,60 l6,-8 l6,8 l-6,3 Z"/><path d="M-12,82 l6,-8 l6,8 l-6,3 Z"/></g>
</g>
