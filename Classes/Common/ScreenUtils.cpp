#include "Common/ScreenUtils.h"

#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "core/Director.h"
#include "renderer/Texture2D.h"
#include "scene/ClippingNode.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

// Held by hand rather than by a static RefPtr: the texture must not outlive the renderer at exit.
engine::Texture2D* g_latestScreen = nullptr;

}  // namespace

engine::FiniteTimeAction* delayToDo(float delay, const std::function<void()>& callback)
{
    return engine::Sequence::create({engine::DelayTime::create(delay), engine::CallFunc::create(callback)});
}

engine::Texture2D* captureScreen()
{
    if (g_latestScreen) {
        g_latestScreen->release();
        g_latestScreen = nullptr;
    }
    engine::Director* director = engine::Director::getInstance();
    engine::Size visible = director->getVisibleSize();
    engine::RenderTexture* target =
        engine::RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
    if (!target) return nullptr;  // the engine has logged why
    // Cleared first: whatever the scene leaves uncovered must not show stale pixels.
    target->beginWithClear(0, 0, 0, 0);
    if (engine::Scene* running = director->getRunningScene()) target->drawNode(running);
    target->end();
    g_latestScreen = target->getTexture();
    g_latestScreen->retain();
    return g_latestScreen;
}

engine::Texture2D* getLatestScreen() { return g_latestScreen; }

engine::ClippingNode* LayerAddLight(engine::Node* node, const engine::Vec2& position, const std::string& maskFile,
                                    int maskX, int maskY, const std::string& lightFile, int spare, int lightY)
{
    (void)spare;
    engine::Sprite* mask = engine::Sprite::create(maskFile);
    mask->setPosition(static_cast<float>(maskX), static_cast<float>(maskY));
    float w = mask->getContentSize().width;
    float y = static_cast<float>(lightY);

    engine::Sprite* light = engine::Sprite::create(lightFile);
    light->setPosition(-w, y);

    engine::ClippingNode* clip = engine::ClippingNode::create();
    clip->setPosition(position);
    if (node) node->addChild(clip);
    clip->setAlphaThreshold(0.05f);
    clip->setContentSize(mask->getContentSize());
    clip->setStencil(mask);
    // The mask is also drawn: the button picture under the sweeping light.
    clip->addChild(mask, 1);
    clip->addChild(light, 2);

    light->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::Show::create(),
        engine::MoveTo::create(0.8f, engine::Vec2(w / 2 - 20, y)),
        engine::Hide::create(),
        engine::MoveTo::create(2.0f, engine::Vec2(20 - w / 2, y)),
    })));
    return clip;
}
