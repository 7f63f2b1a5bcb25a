#include "progress/MenuAchievement.h"

#include <cstdio>
#include <iterator>

#include "Common/Utils.h"
#include "Sound.h"
#include "config/GlobalData.h"
#include "menus/SceneFlow.h"
#include "progress/GameData.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "core/Director.h"
#include "ui/Button.h"
#include "ui/LayoutLoader.h"
#include "ui/Text.h"
#include "ui/Timeline.h"

using namespace engine;

const Size MenuAchievement::kTableSize(400, 405);
const Size MenuAchievement::kCellSize(400, 67);

namespace {

const char* const kCellRoot = "RootNode";

std::string format(const char* fmt, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, fmt, value);
    return text;
}

void setText(ui::Text* label, const std::string& text)
{
    if (label) label->setString(text);
}

void showChild(Node* root, const char* name, bool visible)
{
    if (Node* n = ui::findByName(root, name)) n->setVisible(visible);
}

}  // namespace

Scene* MenuAchievement::scene() { return SceneFlow::sceneWith<MenuAchievement>(); }

bool MenuAchievement::init()
{
    if (!Layer::init()) return false;
    SetObject();
    return true;
}

void MenuAchievement::SetObject()
{
    Node* root = ui::LayoutLoader::createNode(kLayout);
    if (!root) {
        GAME_ERROR("MenuAchievement: the layout %s could not be built", kLayout);
        return;
    }
    addChild(root);

    GameData* store = GameData::getInstance();
    Node* listBg = ui::findByName(root, "ListBg");
    if (listBg) {
        labelEnemy = ui::findByName<ui::Text>(listBg, "LabelEnemy");
        labelMoney = ui::findByName<ui::Text>(listBg, "LabelMoney");
        labelScore = ui::findByName<ui::Text>(listBg, "LabelScore");
        setText(labelEnemy, format("%d", store->getValueToInt("enemy", 0)));
        setText(labelMoney, format("%d", store->getValueToInt("money", 0)));
        setText(labelScore, format("%d", store->getValueToInt("score", 0)));
    } else {
        GAME_ERROR("MenuAchievement: %s has no ListBg", kLayout);
    }

    labelReceivedReward = ui::findByName<ui::Text>(root, "LabelReceivedReward");
    if (labelReceivedReward) labelReceivedReward->setVisible(false);

    if (auto* ok = ui::findByName<ui::Button>(root, "ButtonOk")) {
        ok->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::Ended) onOk();
        });
    }

    if (listBg) {
        ui::TableView* table = ui::TableView::create(this, kTableSize);
        table->setDirection(ui::ScrollView::Direction::Vertical);
        table->setDelegate(this);
        table->setPosition(Vec2(25, 15));
        table->setVerticalFillOrder(ui::TableView::VerticalFillOrder::TopDown);
        table->setName("TableAchievement");
        listBg->addChild(table);
        table->reloadData();
    }

    ui::Timeline* timeline = ui::LayoutLoader::createTimeline(kLayout);
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
}

void MenuAchievement::onOk()
{
    // A second touch while the scene is leaving would pop the screen below too.
    if (leaving) return;
    leaving = true;
    Sound::playSound(105, false);
    stopAllActions();
    Director::getInstance()->popScene();
}

long MenuAchievement::numberOfCellsInTableView(ui::TableView*)
{
    return static_cast<long>(GlobalData::getInstance()->achievementMap.size());
}

Size MenuAchievement::cellSizeForTable(ui::TableView*) { return kCellSize; }

TAchievementData* MenuAchievement::recordAt(long idx)
{
    const auto& map = GlobalData::getInstance()->achievementMap;
    if (idx < 0 || idx >= static_cast<long>(map.size())) return nullptr;
    return std::next(map.begin(), idx)->second;
}

ui::TableViewCell* MenuAchievement::tableCellAtIndex(ui::TableView* table, long idx)
{
    TAchievementData* record = recordAt(idx);
    if (!record) return nullptr;

    ui::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = ui::TableViewCell::create();
    Node* root = cell->getChildByName(kCellRoot);
    if (!root) {
        root = ui::LayoutLoader::createNode(kCellLayout);
        if (!root) {
            GAME_ERROR("MenuAchievement: the layout %s could not be built", kCellLayout);
            return cell;
        }
        root->setPosition(Vec2::ZERO);
        cell->addChild(root, 0, kCellRoot);
        if (auto* button = ui::findByName<ui::Button>(root, "ButtonReceive")) {
            button->addTouchEventListener([this, button, root](Ref*, ui::Widget::TouchEventType type) {
                if (type == ui::Widget::TouchEventType::Ended)
                    receiveReward(static_cast<TAchievementData*>(button->getUserData()), root);
            });
        }
    }

    char text[256];
    std::snprintf(text, sizeof text, "%d.%s", record->id, record->name.c_str());
    setText(ui::findByName<ui::Text>(root, "LabelTitle"), text);
    std::snprintf(text, sizeof text, "[%sX%d]", record->rewardName.c_str(), record->rewardValue);
    setText(ui::findByName<ui::Text>(root, "LabelReward"), text);
    setText(ui::findByName<ui::Text>(root, "LableRemark"), record->remark);
    auto* button = ui::findByName<ui::Button>(root, "ButtonReceive");
    if (button) button->setUserData(record);

    if (GameData::getInstance()->getValueToInt(record->key.c_str(), 0) >= record->value) record->finished = 1;
    bool finished = record->finished == 1;
    bool claimed = record->received == 1;
    showChild(root, "SpriteReceived", finished && claimed);
    if (button) button->setVisible(finished && !claimed);
    return cell;
}

void MenuAchievement::receiveReward(TAchievementData* record, Node* cellRoot)
{
    // Only a finished, unclaimed reward is credited, and only once.
    if (!record || record->finished != 1 || record->received == 1) return;
    Sound::playSound(105, false);
    if (cellRoot) {
        showChild(cellRoot, "SpriteReceived", true);
        showChild(cellRoot, "ButtonReceive", false);
    }

    GameData* store = GameData::getInstance();
    store->incValue(record->rewardKey.c_str(), record->rewardValue);
    record->received = 1;
    store->saveData();
    if (record->rewardKey == "money") setText(labelMoney, format("%d", store->getValueToInt("money", 0)));

    if (!labelReceivedReward) return;
    std::string prefix = GlobalData::getInstance()->getParameter("received_reward", "");
    char notice[256];
    std::snprintf(notice, sizeof notice, "%s%sX%d", prefix.c_str(), record->rewardName.c_str(), record->rewardValue);
    labelReceivedReward->stopAllActions();
    labelReceivedReward->setString(notice);
    labelReceivedReward->setVisible(true);
    labelReceivedReward->setOpacity(0);
    labelReceivedReward->setScale(0.85f);
    labelReceivedReward->runAction(Sequence::create(
        {Spawn::create({FadeTo::create(0.2f, 255), ScaleTo::create(0.2f, 1.0f)}), DelayTime::create(1.0f),
         Hide::create()}));
}
