#include "menus/MenuWeapons.h"

#include "Common/Utils.h"
#include "Sound.h"
#include "config/GlobalData.h"
#include "core/Director.h"
#include "menus/MenuButtons.h"
#include "menus/TutorialMenuLayers.h"
#include "menus/SceneFlow.h"
#include "progress/AchievementMgr.h"
#include "progress/GameData.h"
#include "ui/Button.h"
#include "ui/LayoutLoader.h"
#include "ui/Text.h"
#include "ui/Timeline.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

const char* const MenuWeapons::kLevelKeys[kItems] = {"reinforce_crystal", "reinforce_wingman", "reinforce_weapon",
                                                      "reinforce_hp",      "reinforce_shield",  "reinforce_killer"};

namespace {

constexpr const char* kWho = "MenuWeapons";

Node* childNamed(Node* parent, const char* format, int a, int b = 0)
{
    char name[32];
    std::snprintf(name, sizeof name, format, a, b);
    Node* n = parent ? parent->getChildByName(name) : nullptr;
    if (!n && parent) GAME_ERROR("%s: %s has no %s under %s", kWho, MenuWeapons::kLayout, name, parent->getName().c_str());
    return n;
}

}  // namespace

Scene* MenuWeapons::scene() { return SceneFlow::sceneWith<MenuWeapons>(); }

bool MenuWeapons::init()
{
    if (!Layer::init()) return false;
    SetObject();
    return true;
}

TReinforceData* MenuWeapons::record(int item)
{
    const auto& list = GlobalData::getInstance()->reinforceList;
    return item >= 0 && item < static_cast<int>(list.size()) ? list[static_cast<size_t>(item)] : nullptr;
}

void MenuWeapons::SetObject()
{
    const auto& list = GlobalData::getInstance()->reinforceList;
    itemCount = std::min(static_cast<int>(list.size()), kItems);
    if (itemCount < kItems)
        GAME_ERROR("%s: the configuration holds %d reinforcement items, not %d; showing those", kWho, itemCount, kItems);
    for (int i = 0; i < itemCount; ++i) {
        gradeCount[i] = std::min(static_cast<int>(list[static_cast<size_t>(i)]->grades.size()), kLevels);
        if (gradeCount[i] < kLevels)
            GAME_ERROR("%s: item %d has %d levels, not %d; showing those", kWho, i + 1, gradeCount[i], kLevels);
    }
    AddSceneMenu();
    if (TutorialUpgradeLayer::isDue(this))
        if (TutorialUpgradeLayer* t = TutorialUpgradeLayer::create()) {
            t->setMainLayer(this);
            addChild(t, 100);
        }
}

void MenuWeapons::AddSceneMenu()
{
    root = ui::LayoutLoader::createNode(kLayout);
    if (!root) {
        GAME_ERROR("%s: the layout %s could not be built", kWho, kLayout);
        IniParam();
        return;
    }
    addChild(root);
    moneyLabel = ui::findByName<ui::Text>(root, "labelTopMoney");
    menus::bindButton(root, "buttonReturn", [this] { BackToMain(); }, kWho);

    remarkBox = ui::findByName(root, "remarkBox");
    if (remarkBox) {
        upgradeButton = menus::bindButton(remarkBox, "buttonUpgrade", [this] { UpgradeWeapon(); }, kWho);
        remarkLabel = ui::findByName<ui::Text>(remarkBox, "labelRemark");
        if (remarkLabel) remarkLabel->setMaxLineWidth(kRemarkWidth);
        costLabel = ui::findByName<ui::Text>(remarkBox, "labelCostMoney");
        costIcon = ui::findByName(remarkBox, "picMoneyCost");
        remarkBox->setVisible(false);
    } else {
        GAME_ERROR("%s: %s has no remarkBox", kWho, kLayout);
    }

    for (int i = 0; i < kItems; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "item_%d", i + 1);
        itemButtons[i] = ui::findByName<ui::Button>(root, name);
        std::snprintf(name, sizeof name, "itemBg_%d", i + 1);
        itemHighlights[i] = ui::findByName(root, name);
        if (itemHighlights[i]) itemHighlights[i]->setVisible(false);
        if (!itemButtons[i]) continue;
        // Items the configuration does not hold are not shown.
        if (i >= itemCount) {
            itemButtons[i]->setVisible(false);
            continue;
        }
        itemButtons[i]->addTouchEventListener([this, i](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::Ended) SelectWeapon(i);
        });
        std::snprintf(name, sizeof name, "name_%d", i + 1);
        if (auto* label = dynamic_cast<ui::Text*>(itemButtons[i]->getChildByName(name)))
            label->setString(record(i)->name);
        Node* bar = childNamed(itemButtons[i], "bar_%d", i + 1);
        for (int j = 0; j < kLevels && bar; ++j) {
            levelMarks[i][j] = childNamed(bar, "level_%d_%d", i + 1, j + 1);
            char slot[24];
            std::snprintf(slot, sizeof slot, "slot_%d_%d", i + 1, j + 1);
            levelSlots[i][j] = bar->getChildByName(slot);
            // A level the configuration does not hold has no slot either.
            if (levelSlots[i][j]) levelSlots[i][j]->setVisible(j < gradeCount[i]);
        }
    }
    IniParam();
    ui::Timeline* timeline = ui::LayoutLoader::createTimeline(kLayout);
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
}

void MenuWeapons::onEnter()
{
    Layer::onEnter();
    money = GameData::getInstance()->getValueToInt("money", 0);
    if (moneyLabel) moneyLabel->setString(menus::decimal(money));
}

void MenuWeapons::IniParam()
{
    GameData* store = GameData::getInstance();
    money = store->getValueToInt("money", 0);
    for (int i = 0; i < kItems; ++i) {
        int level = store->getValueToInt(kLevelKeys[i], 0);
        levels[i] = level < 0 || level > kLevels ? 0 : level;
    }
    for (int i = 0; i < itemCount; ++i) {
        const TReinforceData* r = record(i);
        for (int j = 0; j < gradeCount[i]; ++j) {
            prices[i][j] = r->grades[static_cast<size_t>(j)].money;
            remarks[i][j] = r->grades[static_cast<size_t>(j)].remark;
        }
        for (int j = 0; j < kLevels; ++j)
            if (levelMarks[i][j]) levelMarks[i][j]->setVisible(j < levels[i] && j < gradeCount[i]);
    }
    if (moneyLabel) moneyLabel->setString(menus::decimal(money));
    if (selectedItem >= 0 && selectedItem < itemCount) ShowUpgradeinfo(selectedItem);
}

void MenuWeapons::ShowUpgradeinfo(int item)
{
    if (item < 0 || item >= itemCount) return;
    int level = levels[item];
    bool complete = level >= gradeCount[item];
    if (complete) {
        if (remarkLabel)
            remarkLabel->setString(GlobalData::getInstance()->getParameter("upgrade_weapon_max_level", std::string()));
    } else if (remarkLabel) {
        remarkLabel->setString(remarks[item][level]);
    }
    if (costLabel) {
        costLabel->setVisible(!complete);
        if (!complete) costLabel->setString(menus::decimal(prices[item][level]));
    }
    if (upgradeButton) upgradeButton->setVisible(!complete);
    if (costIcon) costIcon->setVisible(!complete);
    if (itemHighlights[item]) itemHighlights[item]->setVisible(true);
    if (moneyLabel) moneyLabel->setString(menus::decimal(money));
}

void MenuWeapons::SelectWeapon(int item)
{
    if (item < 0 || item >= itemCount || item == selectedItem) return;
    Sound::playSound(menus::kClickSound, false);
    selectedItem = item;
    for (int i = 0; i < kItems; ++i)
        if (itemHighlights[i]) itemHighlights[i]->setVisible(i == item);
    ShowUpgradeinfo(item);
    if (remarkBox) menus::popIn(remarkBox, 0.6f, 0.8f, 0.2f);
}

void MenuWeapons::UpgradeWeapon()
{
    if (selectedItem < 0 || selectedItem >= itemCount) return;
    // The purchase writes the money back: start from the store's figure, never an older copy.
    money = GameData::getInstance()->getValueToInt("money", 0);
    int level = levels[selectedItem];
    if (level >= gradeCount[selectedItem] || money < prices[selectedItem][level]) return;
    if (!SetSystemUpgradeVal()) return;
    GameData* store = GameData::getInstance();
    if (store->getValueToInt("reinforce_first", 0) == 0) {
        store->setValue("reinforce_first", 1);
        judge("reinforce_first");
    }
}

bool MenuWeapons::SetSystemUpgradeVal()
{
    int item = selectedItem;
    if (item < 0 || item >= itemCount) return false;
    int level = levels[item];
    if (level >= gradeCount[item]) return false;
    int price = prices[item][level];
    if (money < price) return false;
    money -= price;
    level = std::min(level + 1, kLevels);
    levels[item] = level;

    GameData* store = GameData::getInstance();
    store->setValue("money", money);
    const TReinforceData* bought = record(item);
    const TReinforceGradeData& grade = bought->grades[static_cast<size_t>(level - 1)];
    store->setValue(grade.key.c_str(), grade.value);
    store->setValue(kLevelKeys[item], level);
    if (item == 4) store->incValue("shield", 1);
    if (item == 5) store->incValue("killer", 1);

    if (store->getValueToInt("reinforce_all", 0) == 0) {
        int complete = 0;
        for (int i = 0; i < itemCount; ++i) {
            const TReinforceData* r = record(i);
            if (store->getValueToInt(r->key.c_str(), 0) >= gradeCount[i]) ++complete;
            if (i == item) judge(r->key);
        }
        if (complete == itemCount) {
            store->setValue("reinforce_all", 1);
            judge("reinforce_all");
        }
    }
    store->saveData();
    IniParam();
    return true;
}

void MenuWeapons::judge(const std::string& key)
{
    judgedKeys.push_back(key);
    AchievementMgr::getInstance()->judgeAchievement(this, key.c_str());
}

void MenuWeapons::BackToMain()
{
    if (leaving) return;
    leaving = true;
    Director::getInstance()->popScene();
}
