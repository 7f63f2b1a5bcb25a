#include "progress/AchievementMgr.h"

#include "Common/Utils.h"
#include "config/GlobalData.h"
#include "progress/GameData.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "base/Macros.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

using namespace engine;

namespace {

const char* const kBannerFrame = "achievement_bg.png";
const char* const kBannerFont = "Achievement/achievement.fnt";
// Used when the banner picture is missing, so the name still slides in and out on time.
const float kFallbackBannerHeight = 80;

}  // namespace

// One achievement's banner. The manager's "showing" mark lives as long as this banner is in play:
// it is cleared when the banner ends its run, and also when the banner's layer is taken down before
// that (its actions are then stopped and the run can never end on its own). A banner whose scene is
// only covered by a pushed scene waits, paused, and goes on when its scene comes back.
class AchievementBanner : public Sprite {
public:
    static AchievementBanner* create(TAchievementData* record)
    {
        return initAndAutorelease(new AchievementBanner, record);
    }

    bool init(TAchievementData* record)
    {
        if (!Sprite::init()) return false;
        setName(AchievementMgr::kBannerName);
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(kBannerFrame))
            setSpriteFrame(frame);
        else
            GAME_ERROR("AchievementMgr: the banner frame %s is missing", kBannerFrame);
        Label* name = Label::createWithBMFont(kBannerFont, record->name, TextHAlignment::LEFT);
        name->setAnchorPoint(Vec2(0, 0));
        name->setPosition(Vec2(80, 22));
        name->setGlobalZOrder(AchievementMgr::kBannerZ + 1);
        name->setName("LabelName");
        addChild(name);
        setGlobalZOrder(AchievementMgr::kBannerZ);
        return true;
    }

    float height() const { return getContentSize().height > 0 ? getContentSize().height : kFallbackBannerHeight; }

    void start()
    {
        const float h = height();
        runAction(Sequence::create({MoveBy::create(AchievementMgr::kBannerSlide, Vec2(0, -h)),
                                    DelayTime::create(AchievementMgr::kBannerHold),
                                    MoveBy::create(AchievementMgr::kBannerSlide, Vec2(0, h)),
                                    CallFunc::create([this] { finish(); })}));
    }

    void cleanup() override
    {
        Sprite::cleanup();
        leave();
    }

    ~AchievementBanner() override { leave(); }

private:
    AchievementBanner() = default;

    // The run's end: off the layer, and the next queued banner on the same layer.
    void finish()
    {
        RefPtr<AchievementBanner> self(this);
        RefPtr<Node> layer(getParent());
        ended = true;
        removeFromParent();
        AchievementMgr::getInstance()->bannerGone(this);
        if (layer) AchievementMgr::getInstance()->displayInfo(layer.get());
    }

    // Gone before its end: the next banner waits for the next layer that asks for one.
    void leave()
    {
        if (ended) return;
        ended = true;
        AchievementMgr::getInstance()->bannerGone(this);
    }

    bool ended = false;
};

AchievementMgr* AchievementMgr::getInstance()
{
    static AchievementMgr* mgr = new AchievementMgr;
    return mgr;
}

bool AchievementMgr::init()
{
    keyIndex.clear();
    pending.clear();
    showing = false;
    banner = nullptr;
    // The map is ordered by id, so every key's list comes out in ascending id.
    for (auto& kv : GlobalData::getInstance()->achievementMap) keyIndex[kv.second->key].push_back(kv.second);
    return !GlobalData::getInstance()->achievementMap.empty();
}

int AchievementMgr::judgeAchievement()
{
    GameData* store = GameData::getInstance();
    int count = 0;
    for (auto& [id, record] : GlobalData::getInstance()->achievementMap) {
        if (record->finished != 1 && store->getValueToInt(record->key.c_str(), 0) >= record->value)
            record->finished = 1;
        // Each unclaimed one counts once, whether it was finished earlier or just now.
        if (record->finished == 1 && record->received != 1) ++count;
    }
    GAME_LOG("Achievement : %d", count);
    return count;
}

bool AchievementMgr::judgeAchievement(Node* layer, const char* key)
{
    if (!key) return false;
    int v = GameData::getInstance()->getValueToInt(key, 0);
    auto it = keyIndex.find(key);
    if (it == keyIndex.end()) return false;
    for (TAchievementData* record : it->second) {
        if (v >= record->value && record->finished == 0) {
            record->finished = 1;
            pending.push_back(record);
            displayInfo(layer);
        }
    }
    // Banners still queued from a layer that went before they could show come out here.
    displayInfo(layer);
    return true;
}

void AchievementMgr::displayInfo(Node* layer)
{
    if (pending.empty() || !layer || showing) return;
    TAchievementData* record = pending.front();
    AchievementBanner* shown = AchievementBanner::create(record);
    if (!shown) return;
    showing = true;
    banner = shown;
    Size win = Director::getInstance()->getWinSize();
    shown->setPosition(Vec2(win.width * 0.5f, win.height + shown->height() * 0.5f));
    layer->addChild(shown);
    shown->start();
    pending.pop_front();
}

void AchievementMgr::bannerGone(AchievementBanner* gone)
{
    if (banner != gone) return;
    banner = nullptr;
    showing = false;
}
