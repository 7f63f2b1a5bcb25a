#include "progress/MenuDayGift.h"

#include <cstdio>
#include <ctime>

#include "Common/Utils.h"
#include "Sound.h"
#include "config/GlobalData.h"
#include "menus/SceneFlow.h"
#include "progress/GameData.h"
#include "core/Director.h"
#include "scene/Transition.h"
#include "ui/Button.h"
#include "ui/LayoutLoader.h"
#include "ui/Text.h"
#include "ui/Timeline.h"

using namespace engine;

namespace {

const int kGiftDays = 7;

std::tm localDay(long t)
{
    std::time_t value = static_cast<std::time_t>(t);
    std::tm parts{};
    localtime_r(&value, &parts);
    return parts;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian), so that a difference counts dates,
// not multiples of 24 hours.
long daysFromCivil(long year, unsigned month, unsigned day)
{
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

long dayNumber(long t)
{
    std::tm parts = localDay(t);
    return daysFromCivil(parts.tm_year + 1900L, static_cast<unsigned>(parts.tm_mon + 1),
                         static_cast<unsigned>(parts.tm_mday));
}

}  // namespace

// ---- the decision ----

int MenuDayGift::truncTime(long t)
{
    std::tm parts = localDay(t);
    parts.tm_hour = 0;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    parts.tm_isdst = -1;  // whatever holds at that midnight
    std::time_t midnight = std::mktime(&parts);
    if (midnight < 0) return 0;
    return static_cast<int>(midnight);
}

int MenuDayGift::calendarDaysBetween(long from, long to) { return static_cast<int>(dayNumber(to) - dayNumber(from)); }

bool MenuDayGift::displayDayGift() { return displayDayGift(static_cast<long>(std::time(nullptr))); }

bool MenuDayGift::displayDayGift(long now)
{
    GameData* store = GameData::getInstance();
    int today = truncTime(now);
    int last = truncTime(store->getValueToInt("day_reward_last_login", 0));
    int days = store->getValueToInt("day_reward_login_days", 0);
    // Dates, not 24-hour spans: a day of 23 or 25 hours (a clock change) still counts as one.
    int diff = calendarDaysBetween(last, today);
    if (diff >= 2) {
        store->setValue("day_reward_last_login", today);
        days = 1;
    } else if (diff == 1) {
        store->setValue("day_reward_last_login", today);
        days = days + 1;
    } else {
        return false;  // the same day, or the clock went back
    }
    store->setValue("day_reward_login_days", days);
    store->saveData();
    return true;
}

MenuDayGift::TDayGift MenuDayGift::giftOfDay(int day)
{
    static const TDayGift gifts[kGiftDays] = {
        {500, 0, 0}, {500, 1, 0}, {1000, 0, 0}, {1000, 1, 1}, {1500, 0, 0}, {2000, 0, 0}, {3000, 1, 1},
    };
    if (day < 1 || day > kGiftDays) return TDayGift{};
    return gifts[day - 1];
}

// ---- the screen ----

Scene* MenuDayGift::scene() { return SceneFlow::sceneWith<MenuDayGift>(); }

bool MenuDayGift::init()
{
    if (!Layer::init()) return false;
    winSize = Director::getInstance()->getWinSize();
    SetObject();
    Sound::playSound(107, true);
    return true;
}

void MenuDayGift::SetObject()
{
    Node* root = ui::LayoutLoader::createNode(kLayout);
    if (root) {
        addChild(root);
        if (auto* button = ui::findByName<ui::Button>(root, "getGiftButton")) {
            button->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
                if (type == ui::Widget::TouchEventType::Ended) collect();
            });
        }
    } else {
        GAME_ERROR("MenuDayGift: the layout %s could not be built", kLayout);
    }

    streakDay = GameData::getInstance()->getValueToInt("day_reward_login_days", 0);
    if (!root) return;
    char name[32];
    for (int i = 1; i <= kGiftDays; ++i) {
        std::snprintf(name, sizeof name, "up21_%d", i);
        if (Node* n = ui::findByName(root, name)) n->setVisible(i == streakDay);
        std::snprintf(name, sizeof name, "received_%d", i);
        if (Node* n = ui::findByName(root, name)) n->setVisible(i < streakDay);
    }
}

void MenuDayGift::collect()
{
    // One gift per screen, however many taps reach the button.
    if (collected) return;
    collected = true;
    Sound::playSound(105, false);
    SetDataVal();
    if (MenuDayGiftPromptLayer* prompt = MenuDayGiftPromptLayer::create()) addChild(prompt, 10);
}

void MenuDayGift::SetDataVal()
{
    GameData* store = GameData::getInstance();
    int money = store->getValueToInt("money", 0);
    int killer = store->getValueToInt("killer", 0);
    int shield = store->getValueToInt("shield", 0);
    TDayGift gift = giftOfDay(streakDay);
    store->setValue("killer", killer + gift.killer);
    store->setValue("shield", shield + gift.shield);
    store->setValue("money", money + gift.money);
    store->saveData();
}

void MenuDayGift::toHangar()
{
    // Replaced, not pushed: the gift screen is never come back to.
    SceneFlow::replaceWith(SceneFlow::hangarScene(), SceneFlow::kFade);
}

// ---- the prompt ----

bool MenuDayGiftPromptLayer::doInit()
{
    Node* root = ui::LayoutLoader::createNode(kLayout);
    if (!root) {
        GAME_ERROR("MenuDayGiftPromptLayer: the layout %s could not be built", kLayout);
        return true;  // the dimmed layer still takes the tap that goes on
    }
    ui::Timeline* timeline = ui::LayoutLoader::createTimeline(kLayout);
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
    addChild(root);

    Node* box = ui::findByName(root, "DialogBox");
    auto* label = box ? ui::findByName<ui::Text>(box, "LabelPrompt") : nullptr;
    if (!label) {
        GAME_ERROR("MenuDayGiftPromptLayer: %s has no DialogBox with a LabelPrompt", kLayout);
        return true;
    }
    char key[48];
    std::snprintf(key, sizeof key, "%s%d", "day_gift_prompt_",
                  GameData::getInstance()->getValueToInt("day_reward_login_days", 0));
    label->setMaxLineWidth(kPromptWidth);
    label->setString(GlobalData::getInstance()->getParameter(key, std::string()));
    return true;
}

bool MenuDayGiftPromptLayer::onTouchBegan(Touch*, Event*)
{
    if (!leaving) {
        leaving = true;
        MenuDayGift::toHangar();
    }
    return true;
}
