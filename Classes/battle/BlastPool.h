#pragma once

#include <vector>

#include "base/RefPtr.h"
#include "base/Types.h"
#include "scene/Node.h"

namespace engine {
class Action;
class Animate;
class ParticleSystem;
class Sprite;
class Texture2D;
}  // namespace engine

// One composite explosion: a flash of light, a 16-frame fireball at a random angle and size, and three
// particle bursts. Its sprites and emitters live on the node's parent (the battle layer), next to the
// node itself, so they draw at their own z-orders over the planes. Everything is made once in init and
// only moved, shown and restarted by run.
class BlastNode : public engine::Node {
public:
    static BlastNode* create(engine::Node* parent);
    virtual bool init(engine::Node* parent);

    bool isActive() const { return active; }
    // Plays the explosion at `position`; `scale` 1 suits a 64 x 64 plane. A node still playing starts over.
    void run(const engine::Vec2& position, float scale);
    // Hides the fireball and the light; the node is free again (the particles run out by themselves).
    void PostExplosion();

    engine::Sprite* getFireball() const { return fireball; }
    engine::Sprite* getLight() const { return light; }
    engine::ParticleSystem* getSparks() const { return sparks; }
    engine::ParticleSystem* getSparks2() const { return sparks2; }
    engine::ParticleSystem* getSmoke() const { return smoke; }

    static constexpr int kNodeZ = 4000;
    static constexpr int kLightZ = 4001;
    static constexpr int kFireballZ = 4002;
    static constexpr int kParticleZ = 4003;
    // Seconds the fireball plays (16 frames of 0.05 s); the node is busy that long.
    static constexpr float kDuration = 0.8f;

protected:
    BlastNode() = default;

private:
    // Children of the parent, which keeps them alive as long as this node.
    engine::Sprite* fireball = nullptr;
    engine::Sprite* light = nullptr;
    engine::Texture2D* fireballTexture = nullptr;
    engine::RefPtr<engine::Animate> fireballAnimation;  // built on the first run
    engine::ParticleSystem* sparks = nullptr;
    engine::ParticleSystem* sparks2 = nullptr;
    engine::ParticleSystem* smoke = nullptr;
    bool active = false;
    // The light's swell and fade and the node's end-of-explosion timer, built once and run again.
    engine::RefPtr<engine::Action> lightAction;
    engine::RefPtr<engine::Action> endAction;
};

// The process-wide pool of explosion nodes. The loading screen initialises it first so that the
// explosion textures are in the texture cache before any level. Nodes belong to the battle layer that
// asked for them (the pool holds no reference): a layer only ever gets back its own nodes, and forgets
// them when it is torn down.
class BlastPool {
public:
    static BlastPool* getInstance();
    // Once: loads "img/blast/ExplosionFrame.png" and "img/blast/Light.png" into the texture cache.
    // Always true; a missing texture is logged by the cache.
    bool init();
    bool isInitialised() const { return initialised; }

    // The first idle node of `parent`, or a new one made on `parent`; null when one cannot be made.
    // It becomes busy only when run, so run it at once.
    BlastNode* getOneBlast(engine::Node* parent);
    // Forgets the nodes of `parent`, which is being torn down.
    void clear(engine::Node* parent);
    // Nodes held for `parent`.
    std::size_t size(const engine::Node* parent) const;

    static const char* const kFireballTexture;
    static const char* const kLightTexture;
    static const char* const kSmokeParticles;
    static const char* const kSparkParticles;
    static const char* const kSparkParticles2;

private:
    BlastPool() = default;
    struct Entry {
        BlastNode* node;
        engine::Node* parent;
    };
    std::vector<Entry> blasts;
    bool initialised = false;
};
