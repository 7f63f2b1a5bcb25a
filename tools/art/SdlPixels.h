// Decoding pictures into Legibility.h's pixel buffers with SDL2_image, for the art tools and the
// asset tests alike.
#pragma once

#include "Legibility.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include <string>

namespace legibility {

// Straight RGBA of a surface, which is freed; empty when there is none.
inline Pixels decodeSurface(SDL_Surface* s)
{
    Pixels p;
    if (!s)
        return p;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R G B A
    SDL_FreeSurface(s);
    if (!c)
        return p;
    p.w = c->w;
    p.h = c->h;
    p.rgba.resize(std::size_t(p.w) * p.h * 4);
    for (int y = 0; y < p.h; ++y)
        std::memcpy(&p.rgba[std::size_t(y) * p.w * 4], static_cast<unsigned char*>(c->pixels) + y * c->pitch,
                    std::size_t(p.w) * 4);
    SDL_FreeSurface(c);
    return p;
}

inline Pixels loadPixels(const std::string& file) { return decodeSurface(IMG_Load(file.c_str())); }

}  // namespace legibility
