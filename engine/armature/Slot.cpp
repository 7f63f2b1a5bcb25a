#include "armature/Slot.h"

#include <algorithm>
#include <cmath>

#include "armature/Armature.h"

namespace engine::armature {

namespace {
uint8_t toByte(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Slot::~Slot() = default;

void Slot::setDisplayIndex(int index)
{
    if (_displayIndex == index) return;
    _displayIndex = index;
    _armature->refreshPose();
}

void Slot::setColor(const ColorData& color)
{
    if (_color == color) return;
    _color = color;
    applyColor(_armature->getDisplayedColor(), _armature->getDisplayedOpacity());
}

Sprite* Slot::getDisplaySprite() const
{
    if (_displayIndex < 0 || static_cast<std::size_t>(_displayIndex) >= _sprites.size()) return nullptr;
    return _sprites[static_cast<std::size_t>(_displayIndex)].get();
}

Armature* Slot::getChildArmature() const
{
    if (_displayIndex < 0 || static_cast<std::size_t>(_displayIndex) >= _childArmatures.size()) return nullptr;
    return _childArmatures[static_cast<std::size_t>(_displayIndex)].get();
}

void Slot::applyColor(const Color3B& armatureColor, uint8_t armatureOpacity)
{
    Color3B own(toByte(_color.r), toByte(_color.g), toByte(_color.b));
    uint8_t alpha = toByte(_color.a);
    for (const RefPtr<Armature>& child : _childArmatures) {
        if (!child) continue;
        // A shown armature has no parent node: it gets the product of the slot's and ours.
        auto mul = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
        child->setColor(Color3B(mul(own.r, armatureColor.r), mul(own.g, armatureColor.g), mul(own.b, armatureColor.b)));
        child->setOpacity(mul(alpha, armatureOpacity));
    }
    for (const RefPtr<Sprite>& sprite : _sprites) {
        if (!sprite) continue;
        // The sprites have no parent: set their own value, then multiply in the armature's.
        sprite->setColor(own);
        sprite->updateDisplayedColor(armatureColor);
        sprite->setOpacity(alpha);
        sprite->updateDisplayedOpacity(armatureOpacity);
    }
}

}  // namespace engine::armature
