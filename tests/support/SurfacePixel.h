#pragma once

#include <SDL.h>

#include <cstdint>

#include "base/Types.h"

// The colour of one pixel of a 32-bit surface (a rendered frame, x right and y down).
inline engine::Color4B surfacePixel(SDL_Surface* s, int x, int y)
{
    uint32_t v = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return engine::Color4B(r, g, b, a);
}
