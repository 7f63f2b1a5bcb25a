#include "planes/PlayerPlane.h"

#include <algorithm>

#include "planes/IBattleLayer.h"
#include "planes/Shake.h"
#include "progress/GameData.h"

using engine::Node;

void PlayerPlane::reset() { Aircraft::reset(); }

bool PlayerPlane::init(Node* parent, const TAircraftData* record)
{
    if (!record || !Sprite::init()) return false;
    kind = KIND_PLAYER;
    if (parent) parent->addChild(this);
    data.clone(*record);

    GameData* progress = GameData::getInstance();
    float hpBonus = progress->getValueToFloat("reinforce_value_hp_change", 0);
    data.maxHp = static_cast<int>(static_cast<double>(static_cast<float>(data.maxHp) * (1.0f + hpBonus)) + 0.5);
    data.hp = data.maxHp;
    float grade = progress->getValueToFloat("reinforce_value_bullet_grade", 0);
    float attack = progress->getValueToFloat("reinforce_value_bullet_attack", 0);

    if (!initSpriteWithFileList(data.styleFrames, data.styleAniDura)) return false;
    if (!initBody(parent, record)) return false;
    if (!initPosition(parent, record)) return false;
    if (!initFire(parent, record)) return false;
    if (!initHpBar(parent, record)) return false;
    // The bought grade counts from 1: a value of 1 or less starts at grade 0.
    int startGrade = std::max(static_cast<int>(grade) - 1, 0);
    if (!initBullet(parent, record, static_cast<unsigned>(startGrade), attack)) return false;
    if (!initWingman(parent, record)) return false;

    flame = createSpriteWithFileList({"hero-1.png", "hero-3.png"}, 0.13f);
    if (flame) {
        flame->setPosition(getBodyCenter().x + getContentSize().width * 0.5f,
                           getBodyCenter().y + getContentSize().height * 0.5f);
        addChild(flame);
    }
    if (getParent()) getParent()->reorderChild(this, 3500);
    kind = KIND_PLAYER;
    return true;
}

void PlayerPlane::reduceHp(int damage)
{
    Aircraft::reduceHp(damage);
    if (IBattleLayer* layer = getBattleLayer()) layer->notifyHp(data.hp);
    if (Node* parent = getParent()) parent->runAction(Shake::create(kShakeDuration, kShakeStrength));
}

void PlayerPlane::recoverHp(int amount)
{
    Aircraft::recoverHp(amount);
    if (IBattleLayer* layer = getBattleLayer()) layer->notifyHp(data.hp);
}

bool PlayerPlane::initHpBar(Node* parent, const TAircraftData* record)
{
    Aircraft::initHpBar(parent, record);
    if (IBattleLayer* layer = dynamic_cast<IBattleLayer*>(parent)) {
        layer->notifyHp(data.maxHp);
        for (IHpListener* listener : layer->getHpListeners()) listener->updateMaxHp(data.maxHp);
    }
    return true;
}
