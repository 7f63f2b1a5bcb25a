#include "battle/BlastPool.h"

#include <algorithm>

#include "Common/Utils.h"
#include "actions/Animate.h"
#include "base/Macros.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "core/Director.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "scene/TextureCache.h"

using namespace engine;

const char* const BlastPool::kFireballTexture = "img/blast/ExplosionFrame.png";
const char* const BlastPool::kLightTexture = "img/blast/Light.png";
const char* const BlastPool::kSmokeParticles = "img/blast/Smoke.plist";
const char* const BlastPool::kSparkParticles = "img/blast/SmallParticle.plist";
const char* const BlastPool::kSparkParticles2 = "img/blast/SmallParticle2.plist";

namespace {

constexpr int kFireballFrames = 16;
constexpr float kFireballFrameSide = 64;
constexpr float kFireballFrameTime = 0.05f;

ParticleSystem* stoppedEmitter(Node* parent, const char* file)
{
    ParticleSystem* p = ParticleSystem::create(file);
    if (!p) return nullptr;
    p->setBlendMode(BlendMode::Additive);
    p->stopSystem();
    parent->addChild(p, BlastNode::kParticleZ);
    return p;
}

}  // namespace

// ---- BlastNode ----

BlastNode* BlastNode::create(Node* parent) { return initAndAutorelease(new BlastNode, parent); }

bool BlastNode::init(Node* parent)
{
    if (!parent || !Node::init()) return false;
    parent->addChild(this, kNodeZ);
    active = false;
    Size win = Director::getInstance()->getWinSize();
    Vec2 centre(win.width / 2, win.height / 2);
    TextureCache* cache = TextureCache::getInstance();

    smoke = stoppedEmitter(parent, BlastPool::kSmokeParticles);

    if (Texture2D* lightTexture = cache->addImage(BlastPool::kLightTexture)) {
        light = Sprite::createWithTexture(lightTexture);
        light->setPosition(centre);
        light->setVisible(false);
        light->setOpacity(180);
        parent->addChild(light, kLightZ);
    }

    fireballTexture = cache->addImage(BlastPool::kFireballTexture);
    if (fireballTexture) {
        fireball = Sprite::createWithTexture(fireballTexture, Rect(0, 0, 1, 1));
        fireball->setPosition(centre);
        // Idle means hidden: a visible 1 x 1 texel would sit in the middle of the screen.
        fireball->setVisible(false);
        parent->addChild(fireball, kFireballZ);
    }

    sparks = stoppedEmitter(parent, BlastPool::kSparkParticles);
    sparks2 = stoppedEmitter(parent, BlastPool::kSparkParticles2);

    if (!smoke || !light || !fireball || !sparks || !sparks2) {
        // The factory discards a node that fails; nothing of it may stay on the parent.
        for (Node* n : {static_cast<Node*>(smoke), static_cast<Node*>(light), static_cast<Node*>(fireball),
                        static_cast<Node*>(sparks), static_cast<Node*>(sparks2)})
            if (n) n->removeFromParent();
        removeFromParent();
        return false;
    }
    lightAction = Spawn::create({ScaleTo::create(1.6f, 3.0f), FadeTo::create(1.2f, 10)});
    endAction = Sequence::create({DelayTime::create(kDuration), CallFunc::create([this] { PostExplosion(); })});
    return true;
}

void BlastNode::run(const Vec2& position, float scale)
{
    smoke->setScale(scale / 1.5f);
    sparks->setScale(scale * 0.5f);
    sparks2->setScale(scale * 0.5f);
    fireball->setScale((1 + getRandom()) * scale);

    // A node still playing starts over: its end, its fireball frames and its light all restart, so
    // two explosions never share one light's fade.
    stopAllActions();
    fireball->stopAllActions();
    light->stopAllActions();
    active = true;

    for (Node* n : {static_cast<Node*>(sparks), static_cast<Node*>(sparks2), static_cast<Node*>(smoke),
                    static_cast<Node*>(fireball), static_cast<Node*>(light)})
        n->setPosition(position);
    fireball->setVisible(true);
    light->setVisible(true);
    fireball->setRotation(360 * getRandom());

    sparks->resetSystem();
    sparks2->resetSystem();
    smoke->resetSystem();

    if (!fireballAnimation) {
        Vector<SpriteFrame*> frames;
        frames.reserve(kFireballFrames);
        for (int i = 0; i < kFireballFrames; ++i) {
            Rect r((i % 4) * kFireballFrameSide, (i / 4) * kFireballFrameSide, kFireballFrameSide, kFireballFrameSide);
            frames.pushBack(SpriteFrame::create(fireballTexture, r));
        }
        Animation* animation = Animation::createWithSpriteFrames(frames, kFireballFrameTime);
        animation->setRestoreOriginalFrame(true);
        fireballAnimation = Animate::create(animation);
    }
    fireball->runAction(fireballAnimation.get());

    light->setScale(0.7f);
    light->setOpacity(255);
    light->runAction(lightAction.get());
    runAction(endAction.get());
}

void BlastNode::PostExplosion()
{
    if (fireball) fireball->setVisible(false);
    if (light) light->setVisible(false);
    active = false;
}

// ---- BlastPool ----

BlastPool* BlastPool::getInstance()
{
    static BlastPool* pool = nullptr;
    if (!pool) {
        pool = new BlastPool;
        pool->init();
    }
    return pool;
}

bool BlastPool::init()
{
    if (initialised) return true;
    TextureCache* cache = TextureCache::getInstance();
    cache->addImage(kFireballTexture);
    cache->addImage(kLightTexture);
    initialised = true;
    return true;
}

BlastNode* BlastPool::getOneBlast(Node* parent)
{
    for (const Entry& e : blasts)
        if (e.parent == parent && !e.node->isActive()) return e.node;
    BlastNode* node = BlastNode::create(parent);
    if (!node) {
        GAME_ERROR("BlastPool: an explosion could not be made (its textures or particles are missing)");
        return nullptr;
    }
    blasts.push_back(Entry{node, parent});
    return node;
}

void BlastPool::clear(Node* parent)
{
    blasts.erase(std::remove_if(blasts.begin(), blasts.end(), [parent](const Entry& e) { return e.parent == parent; }),
                 blasts.end());
}

std::size_t BlastPool::size(const Node* parent) const
{
    return static_cast<std::size_t>(
        std::count_if(blasts.begin(), blasts.end(), [parent](const Entry& e) { return e.parent == parent; }));
}
