#pragma once

#include <memory>
#include <string>
#include <vector>

#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureData.h"
#include "armature/Bone.h"
#include "armature/ColliderBody.h"
#include "armature/Slot.h"
#include "base/RefPtr.h"
#include "scene/Node.h"

namespace engine::armature {

// A skeletal armature built from loaded data (ArmatureDataManager). It is an ordinary node whose
// origin is the skeleton's origin (keep the anchor point at its default (0, 0)); it draws its slots
// in slot order between its negative-z and other children, and advances its animation with its own
// scheduled update while it is in a running scene.
//
// The colour and opacity of the armature multiply into every display. The content size is the size
// of the setup-pose bounds (getSetupBounds), which in general do not start at the origin.
class Armature : public Node {
public:
    // Null, with a log line, when no armature of that name is loaded. Shows the setup pose; nothing
    // plays until getAnimation()->play(...).
    static Armature* create(const std::string& name);

    const std::string& getArmatureName() const { return _data->name; }
    const ArmatureData* getArmatureData() const { return _data.get(); }
    ArmatureAnimation* getAnimation() const { return _animation.get(); }

    // Null when the skeleton has no bone or slot of that name.
    Bone* getBone(const std::string& name) const;
    Slot* getSlot(const std::string& name) const;
    const std::vector<Bone*>& getBones() const { return _bones; }
    const std::vector<Slot*>& getSlots() const { return _slots; }

    // Every collider polygon shown now, over all bones, in the armature node's space.
    const std::vector<ColliderBody*>& getColliderBodies() const { return _activeColliders; }
    // Whether any shown collider polygon overlaps `rect` (armature node space); touching counts.
    bool collidersIntersectRect(const Rect& rect) const;

    // Union of the image displays' rectangles in the setup pose, in the armature node's space.
    const Rect& getSetupBounds() const { return _setupBounds; }
    // The setup bounds in the parent's space.
    Rect getBoundingBox() const override;

    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    void onEnter() override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    // Puts every bone and slot back to the setup pose (the animation's play does this too).
    void resetToSetupPose();
    // Recomputes bone, display and collider placement after bones or slots changed.
    void refreshPose();

protected:
    Armature() = default;
public:
    ~Armature() override;

private:
    bool initWithData(std::shared_ptr<const ArmatureData> data);
    // Places every bone from its pose (and its inverse-kinematics turn), parents first.
    void placeBones();
    // The armature an armature display shows, playing its movement; null (logged) when it cannot be.
    RefPtr<Armature> createShown(const DisplayData& display, const std::string& slot);
    void solveInverseKinematics();

    std::shared_ptr<const ArmatureData> _data;
    RefPtr<ArmatureAnimation> _animation;
    std::vector<Bone*> _bones;  // owned: one reference each
    std::vector<Slot*> _slots;  // owned: one reference each
    std::vector<ColliderBody> _colliders;
    std::vector<ColliderBody*> _activeColliders;
    Rect _setupBounds;
};

}  // namespace engine::armature
