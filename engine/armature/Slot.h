#pragma once

#include <string>
#include <vector>

#include "armature/ArmatureData.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "scene/Sprite.h"

namespace engine::armature {

class Armature;
class Bone;

// A slot hangs displays on a bone and shows one of them (or none) with its own colour. Slots draw
// in the skeleton's slot order.
class Slot : public Ref {
public:
    const std::string& getName() const { return _data->name; }
    Bone* getBone() const { return _bone; }

    // Index into the slot's displays; -1 (or any index without a display) shows nothing. A movement
    // with a display timeline for this slot overrides it while it plays.
    int getDisplayIndex() const { return _displayIndex; }
    void setDisplayIndex(int index);
    std::size_t getDisplayCount() const { return _data->displays.size(); }

    // The slot's own colour multipliers (setup colour or the movement's); the armature's colour and
    // opacity multiply on top.
    const ColorData& getColor() const { return _color; }
    void setColor(const ColorData& color);

    // The sprite of the image display shown now; null when hidden, a collider or a missing part.
    Sprite* getDisplaySprite() const;
    // The armature the slot shows now (an armature display), playing its own movement; else null.
    Armature* getChildArmature() const;
    // Slot space (the shown display's space) to the armature node's space.
    const AffineTransform& getDrawTransform() const { return _drawTransform; }

private:
    friend class Armature;
    friend class ArmatureAnimation;
    Slot() = default;
    ~Slot() override;  // where Armature is complete

    // Pushes the slot colour and the armature's shown colour and opacity into the sprites.
    void applyColor(const Color3B& armatureColor, uint8_t armatureOpacity);

    const SlotData* _data = nullptr;
    Armature* _armature = nullptr;
    Bone* _bone = nullptr;
    int _displayIndex = 0;
    ColorData _color;
    std::vector<RefPtr<Sprite>> _sprites;           // one per display; null for non-images
    std::vector<RefPtr<Armature>> _childArmatures;   // one per display; null but for armature displays
    std::vector<AffineTransform> _displayTransforms;  // display space (sprite corner) to bone space
    AffineTransform _drawTransform;
};

}  // namespace engine::armature
