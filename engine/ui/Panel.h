#pragma once

#include "ui/Widget.h"

namespace engine::ui {

// A rectangular container: an optional solid background (colour and its own opacity) and optional
// clipping of its children, and of the touches that reach them, to its rectangle. Anchored at its
// bottom-left corner by default; takes no touches unless touch is enabled (then it swallows the
// touches that begin on it, which makes it a modal backdrop).
class Panel : public Widget, public ClipArea {
public:
    static Panel* create();
    bool init() override;

    void setBackgroundColor(const Color3B& color);
    const Color3B& getBackgroundColor() const { return _backgroundColor; }
    bool hasBackground() const { return _hasBackground; }
    void removeBackground() { _hasBackground = false; }
    void setBackgroundOpacity(uint8_t opacity) { _backgroundOpacity = opacity; }
    uint8_t getBackgroundOpacity() const { return _backgroundOpacity; }

    void setClippingEnabled(bool clip) { _clipping = clip; }
    bool isClippingEnabled() const { return _clipping; }

    bool isClipping() const override { return _clipping; }
    bool clipContains(const Vec2& worldPoint) const override;

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    Panel() = default;

    Color3B _backgroundColor = Color3B::WHITE;
    uint8_t _backgroundOpacity = 255;
    bool _hasBackground = false;
    bool _clipping = false;
};

}  // namespace engine::ui
