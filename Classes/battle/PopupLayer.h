#pragma once

#include "base/RefPtr.h"
#include "core/EventListener.h"
#include "scene/LayerColor.h"

// The base of the modal dialogs: a dimmed full-screen layer that takes every touch, so nothing
// below it hears one while it is shown. Each dialog builds its content in doInit.
class PopupLayer : public engine::LayerColor {
public:
    bool init() override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual bool doInit() = 0;

    // The backdrop: black at this opacity.
    static constexpr uint8_t kShade = 160;

protected:
    PopupLayer() = default;
    ~PopupLayer() override;

    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
};
