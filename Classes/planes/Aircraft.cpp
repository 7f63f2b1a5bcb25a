#include "planes/Aircraft.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Common/HpBar.h"
#include "Common/Utils.h"
#include "Sound.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "config/GlobalData.h"
#include "core/Director.h"
#include "planes/IBattleLayer.h"
#include "planes/PlaneCreator.h"
#include "planes/Wingman.h"
#include "progress/GameData.h"
#include "weapons/BulletGroup.h"
#include "weapons/BulletGroupCreator.h"

using namespace engine;

namespace {

// The count the game uses for "loop": finite, so the action keeps a duration.
constexpr unsigned int kLoopCount = 4294967294u;
constexpr float kDemoInterval = 2.0f;

ActionInterval* turning() { return Repeat::create(RotateBy::create(3.0f, 360.0f), kLoopCount); }

// (int)(value * factor + 0.5): the product in single precision, the half added in double.
int scaledRounded(int value, float factor)
{
    float product = static_cast<float>(value) * factor;
    return static_cast<int>(static_cast<double>(product) + 0.5);
}

// Ends a defence when its time is up. Its own action kind, so the plane can read how long is left.
class DefenceTimer : public ActionInterval {
public:
    static DefenceTimer* create(float duration, std::function<void()> done)
    {
        auto* timer = new DefenceTimer;
        timer->initWithDuration(duration);
        timer->done = std::move(done);
        timer->setTag(Aircraft::kDefenceTimerTag);
        timer->autorelease();
        return timer;
    }
    void update(float t) override
    {
        if (t < 1 || fired) return;
        fired = true;
        done();
    }
    DefenceTimer* clone() const override { return create(_duration, done); }
    DefenceTimer* reverse() const override { return clone(); }
    float remaining() const { return std::max(0.0f, _duration - static_cast<float>(_elapsed)); }

private:
    std::function<void()> done;
    bool fired = false;
};

}  // namespace

Aircraft::Aircraft() { reset(); }

Aircraft::~Aircraft()
{
    // A plane freed without destory() (the hangar's demonstration plane when its screen closes) must
    // not leave its weapons pointing at it.
    releaseBulletGroups();
    reset();
}

void Aircraft::reset()
{
    GameObject::reset();
    kind = KIND_NONE;
    data.reset();
    defenceRatio = -1.0f;
    defenceTime = 0;
    bulletLevel = 0;
    noDie = false;
    bulletGroups.clear();
    wingmen.clear();
    otherSidePlane = nullptr;
}

IBattleLayer* Aircraft::getBattleLayer() const { return dynamic_cast<IBattleLayer*>(getParent()); }

bool Aircraft::init(Node* parent, const TAircraftData* record)
{
    if (!record || !Sprite::init()) return false;
    if (parent) parent->addChild(this);
    data.clone(*record);
    if (!initSpriteWithFileList(data.styleFrames, data.styleAniDura)) return false;
    if (!initBody(parent, record)) return false;
    if (!initPosition(parent, record)) return false;
    if (!initFire(parent, record)) return false;
    if (!initHpBar(parent, record)) return false;
    if (!initBullet(parent, record, 0, 0)) return false;
    return initWingman(parent, record);
}

bool Aircraft::initBody(Node*, const TAircraftData*)
{
    if (data.bodySizeW > 0.01f && data.bodySizeH > 0.01f) {
        setBodyCenter(Vec2(data.bodyCenterX, data.bodyCenterY));
        setBodySize(Size(data.bodySizeW, data.bodySizeH));
    } else {
        setBodyCenter(Vec2::ZERO);
        setBodySize(getContentSize() * 0.8f);
    }
    return true;
}

bool Aircraft::initPosition(Node*, const TAircraftData*)
{
    setPosition(data.startPosX, data.startPosY);
    return true;
}

bool Aircraft::initFire(Node*, const TAircraftData*)
{
    if (data.fireFrames.empty()) return true;
    data.fireOffsetX = std::fabs(static_cast<float>(static_cast<int>(data.fireOffsetX)));
    if (data.fireOffsetX > 0.01f) {
        addFire(data.fireOffsetX, data.fireOffsetY, false);
        addFire(-data.fireOffsetX, data.fireOffsetY, true);
    } else {
        addFire(0, data.fireOffsetY, false);
    }
    return true;
}

void Aircraft::addFire(float x, float y, bool flip)
{
    Sprite* fire = createSpriteWithFileList(data.fireFrames, data.fireAniDura);
    if (!fire) return;
    if (data.fireFrames.size() == 1) {
        auto* pulse = Sequence::create(
            {ScaleTo::create(data.fireAniDura, 1.0f, 0.9f), ScaleTo::create(data.fireAniDura, 1.0f, 1.0f)});
        fire->runAction(Repeat::create(pulse, kLoopCount));
    }
    if (data.fireOnTop != 0)
        addChild(fire);
    else
        addChild(fire, -99);
    if (flip) fire->setFlippedX(true);
    fire->setPosition(x + getContentSize().width * 0.5f, y);
}

bool Aircraft::initHpBar(Node*, const TAircraftData*)
{
    if (data.hpbarBackground.empty() || data.hpbarForeground.empty()) return true;
    hpBar = HpBar::createWithTexture(this, {data.hpbarBackground, data.hpbarForeground}, false);
    if (!hpBar) return true;
    hpBar->setMaxValue(static_cast<float>(data.maxHp));
    hpBar->setCurValue(static_cast<float>(data.maxHp));
    hpBar->setPosition(data.hpbarOffsetX + getContentSize().width * 0.5f,
                       data.hpbarOffsetY + getContentSize().height * 0.5f);
    return true;
}

void Aircraft::releaseBulletGroups()
{
    for (BulletGroup* group : bulletGroups) {
        if (group->getOwner() != this) continue;
        group->stopShoot();
        group->setOwner(nullptr);
    }
    bulletGroups.clear();
}

std::vector<int> Aircraft::buildBulletGroups(Node* weaponParent, unsigned grade, float attackBonus, bool listen)
{
    std::vector<int> missing;
    const std::vector<int>* ids = data.bulletIds[grade];
    if (!ids || !weaponParent) return missing;
    IBattleLayer* layer = dynamic_cast<IBattleLayer*>(weaponParent);
    for (int id : *ids) {
        const TBulletData* record = GlobalData::getInstance()->getBulletData(id);
        if (!record) {
            missing.push_back(id);
            continue;
        }
        TBulletData copy;
        copy.clone(*record);
        copy.attack = scaledRounded(copy.attack, attackBonus + 1.0f);
        BulletGroup* group = BulletGroupCreator::create(weaponParent, this, &copy);
        if (!group) continue;
        if (listen) group->regBulletUseUpListener(this);
        bulletGroups.pushBack(group);
        if (layer) layer->addBullet(group);
    }
    return missing;
}

bool Aircraft::initBullet(Node*, const TAircraftData*, unsigned grade, float attackBonus)
{
    if (data.bulletIds.empty()) {
        bulletLevel = 0;
        return true;
    }
    bool wasShooting = isShooting();
    stopShoot();
    releaseBulletGroups();
    // A grade the plane does not have builds grade 0, and grade 0 is what the flags must say.
    unsigned built = grade < data.bulletIds.size() ? grade : 0;
    bulletLevel = static_cast<int>(built);
    for (int id : buildBulletGroups(getParent(), built, attackBonus, true)) GAME_LOG("Can't find bullet data[%d]", id);
    if (wasShooting) startShoot();
    return true;
}

bool Aircraft::initWingman(Node*, const TAircraftData*)
{
    // The pairs bought, at most one per wingman id; a negative or absurd stored value is none or all.
    float bought = GameData::getInstance()->getValueToFloat("reinforce_value_wingman_cnt", 0);
    std::size_t count = data.wingmanIds.size();
    std::size_t pairs = 0;
    if (bought >= static_cast<float>(count))
        pairs = count;
    else if (bought >= 1)
        pairs = static_cast<std::size_t>(bought);
    for (std::size_t i = 0; i < count && i != pairs; ++i) {
        const TAircraftData* record = GlobalData::getInstance()->getWingmanData(data.wingmanIds[i]);
        if (!record) {
            GAME_LOG("Can't find aircraftdata[%d]", data.wingmanIds[i]);
            continue;
        }
        Vec2 centre(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
        if (Wingman* left = PlaneCreator<Wingman>::create(this, record)) {
            left->setLeft(centre);
            left->setFlippedX(true);
            wingmen.pushBack(left);
        }
        if (Wingman* right = PlaneCreator<Wingman>::create(this, record)) {
            right->setRight(centre);
            wingmen.pushBack(right);
        }
    }
    return true;
}

bool Aircraft::isAlive() { return data.hp > 0; }

void Aircraft::reduceHp(int damage)
{
    if (noDie) return;
    int hp;
    if (isDefenceRunning())
        hp = static_cast<int>(static_cast<float>(data.hp) - static_cast<float>(damage) * defenceRatio);
    else
        hp = data.hp - damage;
    data.hp = std::max(hp, 0);
    if (hpBar) hpBar->setCurValue(static_cast<float>(data.hp));
}

void Aircraft::recoverHp(int amount)
{
    data.hp = std::min(data.hp + amount, data.maxHp);
    if (hpBar) hpBar->setCurValue(static_cast<float>(data.hp));
}

void Aircraft::startShoot()
{
    for (BulletGroup* group : bulletGroups) group->startShoot();
    for (Aircraft* w : wingmen) w->startShoot();
}

void Aircraft::stopShoot()
{
    for (BulletGroup* group : bulletGroups) group->stopShoot();
    for (Aircraft* w : wingmen) w->stopShoot();
}

bool Aircraft::isShooting() { return !bulletGroups.empty() && bulletGroups.front()->isShooting(); }

void Aircraft::jumpTo(const Vec2& position, bool keepInside)
{
    if (!isAlive()) return;
    Vec2 p = position;
    if (keepInside) {
        Size window = Director::getInstance()->getWinSize();
        Size size = getContentSize();
        if (p.x < size.width * 0.5f) p.x = size.width * 0.5f;
        if (p.x > window.width - size.width * 0.5f) p.x = window.width - size.width * 0.5f;
        // The low edge lets the plane sink to half its width plus 10: its exhaust may leave the screen.
        if (p.y < size.height * 0.5f) p.y = size.width * 0.5f + 10;
        if (p.y > window.height - size.height * 0.5f) p.y = window.height - size.height * 0.5f;
    }
    setPosition(p);
}

void Aircraft::moveTo(const Vec2& position, float duration) { runAction(MoveTo::create(duration, position)); }

void Aircraft::fly() {}

void Aircraft::aniMoveToLeft() {}

void Aircraft::aniMoveToRight() {}

void Aircraft::blast()
{
    Sound::playSound(data.blastMusicId, false);
    IBattleLayer* layer = getBattleLayer();
    if (!layer) return;
    layer->addBlast(getContentSize(), getPosition(), data.blastFrames, data.blastAniDura);
    destory();
    layer->destoryPlane(this);
}

bool Aircraft::isMaxLevelBullet() { return bulletLevel >= static_cast<int>(data.bulletIds.size()) - 1; }

bool Aircraft::isMinLevelBullet() { return bulletLevel == 0; }

int Aircraft::getBulletLevel() { return bulletLevel; }

bool Aircraft::upgradeBullet()
{
    if (isMaxLevelBullet()) return true;
    for (Aircraft* w : wingmen) w->upgradeBullet();
    bulletLevel += 1;
    if (isMaxLevelBullet() && kind == KIND_PLAYER) GameData::getInstance()->setValue("use_max_bullet", 1);
    return initBullet(getParent(), &data, static_cast<unsigned>(bulletLevel), 0);
}

bool Aircraft::downgradeBullet()
{
    if (bulletLevel <= 0) {
        bulletLevel = 0;
        return true;
    }
    for (Aircraft* w : wingmen) w->downgradeBullet();
    bulletLevel -= 1;
    return initBullet(getParent(), &data, static_cast<unsigned>(bulletLevel), 0);
}

bool Aircraft::resetBulletLevel()
{
    bulletLevel = 0;
    for (Aircraft* w : wingmen) w->resetBulletLevel();
    return initBullet(getParent(), &data, 0, 0);
}

void Aircraft::bulletUseUp() { downgradeBullet(); }

float Aircraft::defenceRemaining() const
{
    if (!isDefenceRunning()) return 0;
    auto* timer = dynamic_cast<DefenceTimer*>(getActionByTag(kDefenceTimerTag));
    return timer ? timer->remaining() : defenceTime;
}

void Aircraft::refreshShield()
{
    bool defence = isDefenceRunning();
    if (!shieldUp && !defence) {
        if (shield) {
            shield->stopAllActions();
            shield->setVisible(false);
        }
        return;
    }
    if (!shield) {
        shield = Sprite::createWithSpriteFrameName("protect.png");
        if (!shield) {
            GAME_LOG("Error get frame of 'protect.png'");
            return;
        }
        shield->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
        addChild(shield);
    }
    shield->stopAllActions();
    shield->setVisible(true);
    if (shieldUp) {
        // A shield in stock holds the bubble steady, whatever a defence under it does.
        shield->runAction(turning());
        return;
    }
    // A defence alone: the bubble blinks through its last 2 s.
    float wait = std::max(defenceRemaining() - 2.0f, 0.0f);
    auto* blink = Sequence::create({DelayTime::create(wait), Repeat::create(Blink::create(1.0f, 3), kLoopCount)});
    shield->runAction(Spawn::create({turning(), blink}));
}

void Aircraft::setDefence(float ratio, float duration)
{
    defenceRatio = ratio;
    defenceTime = duration;
    stopActionByTag(kDefenceTimerTag);
    runAction(DefenceTimer::create(duration, [this] { defenceDone(0); }));
    refreshShield();
}

void Aircraft::defenceDone(float)
{
    defenceRatio = -1.0f;
    defenceTime = 0;
    stopActionByTag(kDefenceTimerTag);
    refreshShield();
}

void Aircraft::addShield()
{
    if (shieldUp && shield && shield->isVisible()) return;
    shieldUp = true;
    refreshShield();
}

void Aircraft::removeShield()
{
    shieldUp = false;
    refreshShield();
}

bool Aircraft::isCollsion(const Rect& box) { return getBodyBox().intersectsRect(box); }

void Aircraft::setOtherSidePlane(PlaneList* list)
{
    otherSidePlane = list;
    for (BulletGroup* group : bulletGroups) group->setTargets(list);
    for (Aircraft* w : wingmen) w->setOtherSidePlane(list);
}

int Aircraft::getAttr(const std::string& key) const
{
    auto it = data.attrs.find(key);
    return it == data.attrs.end() ? -1 : it->second;
}

void Aircraft::destory()
{
    reduceHp(data.maxHp);
    for (BulletGroup* group : bulletGroups) group->setOwner(nullptr);
    stopShoot();
    bulletGroups.clear();
    for (Aircraft* w : wingmen) w->destory();
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
}

void Aircraft::autoShoot()
{
    startShoot();
    auto* demo = Sequence::create({DelayTime::create(kDemoInterval), CallFunc::create([this] { autoChangeBulletGrade(); })});
    demo->setTag(kDemoTag);
    runAction(demo);
}

void Aircraft::autoChangeBulletGrade()
{
    if (!isShooting()) return;
    bulletLevel = isMaxLevelBullet() ? 0 : static_cast<int>(data.bulletIds.size()) - 1;
    initBullet(getParent(), &data, static_cast<unsigned>(bulletLevel), 0);
    for (Aircraft* w : wingmen) w->autoChangeBulletGrade();
    if (kind == KIND_WINGMAN) return;
    auto* demo = Sequence::create({DelayTime::create(kDemoInterval), CallFunc::create([this] { autoChangeBulletGrade(); })});
    demo->setTag(kDemoTag);
    runAction(demo);
}
