#include "menus/UnlockPlaneLayer.h"

#include "Analytics.h"
#include "Common/ScreenUtils.h"
#include "Common/Utils.h"
#include "Sound.h"
#include "config/GlobalData.h"
#include "core/Director.h"
#include "menus/MenuButtons.h"
#include "menus/MenuPlaneLayer.h"
#include "progress/GameData.h"
#include "ui/Button.h"
#include "ui/LayoutLoader.h"

#include <cstdio>

using namespace engine;

namespace {

constexpr const char* kWho = "UnlockPlaneLayer";

void showIf(Node* n, bool shown)
{
    if (n) n->setVisible(shown);
}

}  // namespace

UnlockPlaneLayer* UnlockPlaneLayer::create(MenuPlaneLayer* hangar, int plane)
{
    return initAndAutorelease(new (std::nothrow) UnlockPlaneLayer, hangar, plane);
}

bool UnlockPlaneLayer::init(MenuPlaneLayer* owner, int n)
{
    hangar = owner;
    plane = n;
    return PopupLayer::init();
}

bool UnlockPlaneLayer::doInit()
{
    char layout[48];
    std::snprintf(layout, sizeof layout, "Gift/BuyPlane%d.csb", plane);
    root = ui::LayoutLoader::createNode(layout);
    if (!root) {
        GAME_ERROR("%s: the layout %s could not be built", kWho, layout);
        return false;
    }
    Size win = Director::getInstance()->getWinSize();
    root->setAnchorPoint(Vec2(0.5f, 0.5f));
    root->setPosition(Vec2(win.width / 2, win.height / 2));
    menus::popIn(root, 0.85f, 1.0f, 0.1f);
    addChild(root);

    okButton = ui::findByName<ui::Button>(root, "ButtonOk");
    if (okButton) {
        okButton->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::Ended) buy();
        });
    }
    menus::bindButton(root, "ButtonCancel", [this] { close(); }, kWho);
    notEnoughMoney = ui::findByName(root, "SpriteNotEnoughMoney");
    buySuccess = ui::findByName(root, "SpriteBuySuccess");
    buyFail = ui::findByName(root, "SpriteBuyFail");
    showIf(buySuccess, false);
    showIf(buyFail, false);
    return true;
}

void UnlockPlaneLayer::onEnter()
{
    PopupLayer::onEnter();
    if (hangar) hangar->updateButtonState();
    showIf(buySuccess, false);
    showIf(buyFail, false);
    bool affordable = GameData::getInstance()->getValueToInt("money", 0) >= kThreshold;
    showIf(okButton, affordable);
    showIf(notEnoughMoney, !affordable);
}

bool UnlockPlaneLayer::buyGoodsWithMoney(const char* goods)
{
    auto& goodsMap = GlobalData::getInstance()->goodsMap;
    auto it = goodsMap.find(goods);
    if (it == goodsMap.end() || !it->second) {
        GAME_ERROR("%s: no goods record %s; nothing bought", kWho, goods);
        return false;
    }
    const TGoodsData* record = it->second;
    GameData* store = GameData::getInstance();
    if (record->price < 0 || store->getValueToInt("money", 0) < record->price) return false;
    store->incValue("money", -record->price);
    Analytics::getInstance()->buy(record->goods.c_str(), 1, record->price);
    return true;
}

void UnlockPlaneLayer::buy()
{
    Sound::playSound(menus::kClickSound, false);
    if (closing) return;
    GameData* store = GameData::getInstance();
    if (store->getValueToInt("money", 0) < kThreshold) return;
    if (!buyGoodsWithMoney(kGoods)) {
        showIf(buyFail, true);
        showIf(buySuccess, false);
        return;
    }
    char key[24];
    std::snprintf(key, sizeof key, "use_aircraft_%d", plane);
    store->setValue(key, 1);
    if (hangar) hangar->updateButtonState();
    store->saveData();
    // One purchase: the dialog goes by itself.
    if (okButton) okButton->setEnabled(false);
    showIf(buyFail, false);
    showIf(buySuccess, true);
    closing = true;
    runAction(delayToDo(kCloseDelay, [this] { removeFromParent(); }));
}

void UnlockPlaneLayer::close()
{
    if (closing) return;
    closing = true;
    removeFromParent();
}
