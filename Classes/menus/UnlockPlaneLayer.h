#pragma once

#include "battle/PopupLayer.h"

namespace engine {
class Node;
namespace ui {
class Button;
}
}  // namespace engine

class MenuPlaneLayer;

// The dialog that sells plane 4 for in-game money: OK buys the goods "plane_4th" when the money
// covers it, cancel closes. The hangar's buttons follow the outcome at once.
class UnlockPlaneLayer : public PopupLayer {
public:
    static UnlockPlaneLayer* create(MenuPlaneLayer* hangar, int plane);
    bool init(MenuPlaneLayer* hangar, int plane);
    bool doInit() override;
    void onEnter() override;

    // OK: buys the plane when the money covers the dialog's threshold and the goods' price.
    void buy();
    void close();

    engine::Node* getLayoutRoot() const { return root; }

    static constexpr int kThreshold = 50000;
    static constexpr const char* kGoods = "plane_4th";
    static constexpr float kCloseDelay = 1.0f;

protected:
    UnlockPlaneLayer() = default;
    // The goods bought with money; false (and nothing charged) when it cannot be.
    bool buyGoodsWithMoney(const char* goods);

    MenuPlaneLayer* hangar = nullptr;  // the dialog's parent, alive while it is
    int plane = 0;
    engine::Node* root = nullptr;
    engine::ui::Button* okButton = nullptr;
    engine::Node* notEnoughMoney = nullptr;
    engine::Node* buySuccess = nullptr;
    engine::Node* buyFail = nullptr;
    bool closing = false;
};
