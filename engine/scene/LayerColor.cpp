/*
 * Fills a node's rectangle with one flat colour, window-sized unless a size is given. The colour
 * is split on the way in, with red, green and blue going to the node's colour and alpha to its
 * opacity. Drawing reads the displayed values, so a parent's fade or tint still reaches the fill.
 */
#include "scene/LayerColor.h"

#include "base/Macros.h"
#include "core/Director.h"
#include "renderer/Renderer.h"

namespace engine {

LayerColor* LayerColor::create() { return initAndAutorelease(new LayerColor); }

LayerColor* LayerColor::create(const Color4B& color)
{
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    auto* l = new LayerColor;
    if (!l->initWithColor(color, width, height)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LayerColor::init()
{
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    Layer::init();
    // With both cascades off, children are computed against 255 and white, so a layer of alpha 0
    // can still hold opaque children.
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& t, uint32_t flags)
{
    if (!renderer || _displayedOpacity == 0) return;
    Vec2 p[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(_contentSize.width, 0)),
                 t.apply(Vec2(_contentSize.width, _contentSize.height)), t.apply(Vec2(0, _contentSize.height))};
    if (renderer->isOutside(p, 4)) return;
    // The corners run round the rectangle from the origin; without a texture the coordinates stay
    // 0.
    SDL_Vertex* v = renderer->addQuad(nullptr, BlendMode::Normal, _globalZOrder);
    SDL_Color c{_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{SDL_FPoint{p[i].x, p[i].y}, c, SDL_FPoint{0, 0}};
}

}  // namespace engine
