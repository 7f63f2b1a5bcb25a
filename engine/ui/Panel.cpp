/*
 * Draws an optional coloured rectangle and can clip its content to its bounds. With clipping on,
 * visit wraps the usual traversal in a clip push and pop; draw adds the background as one
 * untextured quad. Both work from the content size in local space, carried through the node's
 * transform.
 */
#include "ui/Panel.h"

#include "base/Macros.h"
#include "renderer/Renderer.h"

namespace engine::ui {

Panel* Panel::create() { return initAndAutorelease(new Panel); }

bool Panel::init()
{
    Widget::init();
    setAnchorPoint(Vec2::ZERO);
    return true;
}

void Panel::setBackgroundColor(const Color3B& color)
{
    _backgroundColor = color;
    // Until a colour is set, draw adds nothing.
    _hasBackground = true;
}

bool Panel::clipContains(const Vec2& worldPoint) const
{
    // Tested in local space, so the panel's own scale and rotation count.
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p);
}

void Panel::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!_clipping || !renderer) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // Tested here too, so a hidden panel pushes no clip.
    if (!_visible) return;
    AffineTransform mv = parentTransform.concat(getNodeToParentTransform());
    renderer->pushClip(mv.applyRect(Rect(0, 0, _contentSize.width, _contentSize.height)), _globalZOrder);
    Widget::visit(renderer, parentTransform, parentFlags);
    renderer->popClip(_globalZOrder);
}

void Panel::draw(Renderer* renderer, const AffineTransform& t, uint32_t flags)
{
    if (!_hasBackground || !renderer) return;
    // Opacities multiply: 128 under a displayed 128 gives 64.
    auto alpha = static_cast<uint8_t>(_backgroundOpacity * _displayedOpacity / 255);
    if (alpha == 0) return;
    Vec2 p[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(_contentSize.width, 0)),
                 t.apply(Vec2(_contentSize.width, _contentSize.height)), t.apply(Vec2(0, _contentSize.height))};
    if (renderer->isOutside(p, 4)) return;
    SDL_Vertex* v = renderer->addQuad(nullptr, BlendMode::Normal, _globalZOrder);
    SDL_Color c{static_cast<uint8_t>(_backgroundColor.r * _displayedColor.r / 255),
                static_cast<uint8_t>(_backgroundColor.g * _displayedColor.g / 255),
                static_cast<uint8_t>(_backgroundColor.b * _displayedColor.b / 255), alpha};
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{SDL_FPoint{p[i].x, p[i].y}, c, SDL_FPoint{0, 0}};
}

}  // namespace engine::ui
