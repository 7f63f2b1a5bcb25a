#pragma once

#include "base/Macros.h"
#include "battle/PopupLayer.h"
#include "scene/Scene.h"

// The daily login gift. On the first start of a new calendar day the streak advances (or starts
// again at day 1 after a missed day) and the gift screen shows the seven gifts, today's highlighted;
// one tap collects it, a prompt says what was received, and the next tap goes on to the hangar.
class MenuDayGift : public engine::Layer {
public:
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MenuDayGift)
    bool init() override;
    void SetObject();
    // Adds the gift of `streakDay` to the progress and saves.
    void SetDataVal();

    // Local midnight of the day holding `t` (0 when that would be negative).
    static int truncTime(long t);
    // Calendar days from the local day of `from` to that of `to`, whatever the clock changes between.
    static int calendarDaysBetween(long from, long to);
    // Advances the streak when a new day has begun since the last gift; true when the gift screen is due.
    static bool displayDayGift();
    static bool displayDayGift(long now);

    struct TDayGift {
        int money = 0;
        int killer = 0;
        int shield = 0;
    };
    // The gift of streak day `day`: days 1 to 7 have one, later days nothing.
    static TDayGift giftOfDay(int day);

    // Replaces the running scene with the hangar through a 0.5 s cross-fade.
    static void toHangar();

    int getStreakDay() const { return streakDay; }

    static constexpr const char* kLayout = "DayGifts/Scene.csb";

protected:
    MenuDayGift() = default;
    void collect();

    engine::Size winSize;
    int streakDay = 0;
    bool collected = false;  // the gift of this screen has been taken
};

// The dialog over the gift screen that says what was received; any tap goes on to the hangar.
class MenuDayGiftPromptLayer : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(MenuDayGiftPromptLayer)
    bool doInit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    static constexpr const char* kLayout = "DayGifts/Prompt.csb";
    static constexpr float kPromptWidth = 180;

protected:
    MenuDayGiftPromptLayer() = default;

private:
    bool leaving = false;  // the way on was taken: later taps do nothing
};
