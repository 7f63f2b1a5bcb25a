#pragma once

#include "base/Macros.h"
#include "battle/PopupLayer.h"

// Asked over the pause dialog before leaving the level: OK leaves for the hangar (the battle layer
// does it when it is back on screen), Cancel closes the question.
class BackToMainMenuLayer : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(BackToMainMenuLayer)
    bool doInit() override;
    void btnOkTouchListener();
    void btnCancelTouchListener();

    static constexpr const char* kLayout = "Pause/ReturnToMainMenu.csb";

protected:
    BackToMainMenuLayer() = default;

private:
    DialogButtons buttons;
};
