/*
 * Runs one level from the player's arrival to the win or the loss. init() builds the plane, the
 * background and the layouts, and the end of Ready-Go loads the enemy schedule. From then on
 * update() removes what was queued, spawns the enemies that are due, runs the collision pass and
 * deals with the dead. Planes and weapons are queued for removal rather than erased on the spot,
 * so the lists hold still while a frame walks them. Commands wait in a static list until onEnter()
 * takes one up.
 */
#include "battle/PlaneLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "Analytics.h"
#include "Common/ScreenUtils.h"
#include "Common/ScrolledBackground.h"
#include "Common/Utils.h"
#include "Sound.h"
#include "actions/Animate.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "base/Macros.h"
#include "battle/BlastPool.h"
#include "battle/CollisionPass.h"
#include "battle/LevelBook.h"
#include "battle/RewardDrop.h"
#include "battle/GameScene.h"
#include "battle/LevelOverLayer.h"
#include "battle/RestartGameLayer.h"
#include "planes/KillerPlane.h"
#include "battle/StateTrace.h"
#include "config/GlobalData.h"
#include "core/Director.h"
#include "planes/Aircraft.h"
#include "planes/Boss.h"
#include "planes/EnemyPlane.h"
#include "planes/PlaneCreator.h"
#include "planes/PlayerPlane.h"
#include "planes/Shake.h"
#include "menus/SceneFlow.h"
#include "menus/TutorialLayer.h"
#include "progress/AchievementMgr.h"
#include "progress/GameData.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "ui/LayoutLoader.h"
#include "ui/Timeline.h"
#include "weapons/Bullet.h"
#include "weapons/BulletGroup.h"

using namespace engine;

// Shared by all layers, as it is static; init() empties it so that a command left over from an
// earlier level is not obeyed in a new one.
CommandQueue PlaneLayer::m_commandList;

namespace {

const char* const kWarningLayout = "Warning/WarningScene.csb";
const char* const kWinLayout = "Win/WinScene.csb";
const char* const kReadyGoLayout = "Readygo/ReadyGoScene.csb";
// The key of the scheduled win, by which update() and isWinPending() can tell that it has been
// asked for.
const char* const kWinKey = "playerWin";
// The diagonal of a 64 x 64 box: the size an explosion of scale 1 suits.
constexpr double kBlastUnitDiagonal = 90.5096664428711;

GameData* progress() { return GameData::getInstance(); }

using Pass = CollisionPass<Aircraft, BulletGroup, Bullet>;

// Plays a layout's animation once from frame 0, then `then`. A layout whose file is missing has no
// animation: `then` comes at once, so the level still starts and ends.
void playOnce(Node* node, ui::Timeline* timeline, const std::function<void()>& then)
{
    if (!timeline) {
        then();
        return;
    }
    node->runAction(timeline);
    timeline->setLastFrameCallFunc([timeline, then] {
        timeline->clearLastFrameCallFunc();
        then();
    });
    timeline->gotoFrameAndPlay(0, false);
}

}  // namespace

PlaneLayer* PlaneLayer::create() { return initAndAutorelease(new PlaneLayer); }

PlaneLayer::~PlaneLayer()
{
    BlastPool::getInstance()->clear(this);
    canMove = false;
    // Stopped while the list still holds the planes; once it is cleared they may be gone.
    for (Aircraft* plane : myPlanes) plane->stopShoot();
    myPlanes.clear();
    schedule.clear();
    enemyPlanes.clear();
    planesToDestroy.clear();
    bulletsToRemove.clear();
}

// ---- set-up ----

bool PlaneLayer::init()
{
    levelStarted = false;
    clearCommand();
    if (!Layer::init()) return false;
    GameData* g = progress();
    int level = g->getValueToInt("level", 1);
    // Checked before anything is built on it.
    levelData = GlobalData::getInstance()->getLevelData(level);
    if (!levelData) {
        GAME_ERROR("PlaneLayer::init: level %d has no record; the level cannot be played", level);
        return false;
    }
    if (!spwanPlayer()) return false;
    setOtherSidePlane();

    LevelBook::start(g);

    if (ScrolledBackground* background = ScrolledBackground::createWithSpriteFrameName(levelData->background)) {
        background->setSpeedY(-2.0f);
        addChild(background, kBackgroundZ);
    }

    scheduleUpdate();
    // The layout nodes are used unchecked later on, so they must be there before the plane's
    // blinking ends and playReadyGo() can run.
    preload();
    Sound::playSound(levelData->musicId, true);
    Analytics::getInstance()->startLevel(levelData->name.c_str());
    return true;
}

bool PlaneLayer::preload()
{
    // The members are held by reference, so one loop can fill three pairs of node and timeline.
    struct Layout {
        const char* file;
        RefPtr<Node>& node;
        RefPtr<ui::Timeline>& timeline;
    };
    for (Layout l : {Layout{kWarningLayout, warningNode, warningTimeline}, Layout{kWinLayout, winNode, winTimeline},
                     Layout{kReadyGoLayout, readyGoNode, readyGoTimeline}}) {
        l.node = ui::LayoutLoader::createNode(l.file);
        // A missing layout still gives a node, so the level plays on without that picture.
        if (!l.node) l.node = Node::create();
        // May be null. The warning checks for that, and playOnce() then goes straight on to its
        // follow-up.
        l.timeline = ui::LayoutLoader::createTimeline(l.file);
    }
    // Only the warning is attached now, and hidden; the other two nodes get their parent when they
    // are played.
    addChild(warningNode.get(), 0);
    warningNode->setVisible(false);
    // One idle explosion ready before the first is needed.
    BlastPool::getInstance()->getOneBlast(this);
    return true;
}

// Brings in the player's plane, for the first flight and for each further life. Two actions run
// side by side: for 1.5 seconds the plane blinks and cannot die, and in the first 0.5 seconds it
// moves to its place, after which it can be steered. On the first flight it holds its fire until
// Ready-Go is over; later planes fire as soon as they are in place. Returns false when the plane
// has no record or cannot be built.
bool PlaneLayer::spwanPlayer()
{
    canMove = false;
    GameData* g = progress();
    int id = g->getValueToInt("player", GlobalData::getInstance()->defaultPlayer);
    TAircraftData* record = GlobalData::getInstance()->getPlayerData(id);
    if (!record) {
        GAME_ERROR("PlaneLayer::spwanPlayer: plane %d has no record", id);
        return false;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", id);
    Analytics::getInstance()->event("plane", text);

    PlayerPlane* plane = PlaneCreator<PlayerPlane>::create(this, record);
    if (!plane) {
        GAME_ERROR("PlaneLayer::spwanPlayer: plane %d could not be built", id);
        return false;
    }
    myPlanes.pushBack(plane);
    plane->setNoDie(true);

    int bonus = static_cast<int>(g->getValueToFloat("reinforce_value_shield_cnt", 0));
    // The reinforcement bonus fills only an empty stock: with a bonus of 2, a stock of 0 becomes
    // 2, while a stock of 1 stays at 1.
    if (g->getValueToInt("shield", 0) == 0 && bonus > 0) g->incValue("shield", bonus);
    if (g->getValueToInt("shield", 0) > 0) plane->addShield();

    setOtherSidePlane();

    // Taken once, so that both callbacks below decide alike even if levelStarted changes before
    // they run.
    bool firstFlight = !levelStarted;
    plane->runAction(Sequence::create({
        Blink::create(1.5f, 4),
        CallFunc::create([this, plane, firstFlight] {
            plane->setNoDie(false);
            // A first-time player is shown how to fly first; its command then plays Ready-Go.
            if (firstFlight && bossState != 1 && !TutorialLayer::showOnce(this, "tutorial_plane", TUTORIAL_PLANE, 0))
                playReadyGo();
        }),
    }));
    Size win = Director::getInstance()->getWinSize();
    // The resting height is one and a half plane heights: a plane 100 high stops with its position
    // at y 150.
    plane->runAction(Sequence::create({
        MoveTo::create(0.5f, Vec2(win.width * 0.5f, plane->getContentSize().height * 0.5f * 3.0f)),
        CallFunc::create([this, plane, firstFlight] {
            canMove = true;
            if (!firstFlight) plane->startShoot();
        }),
    }));
    return true;
}

void PlaneLayer::playReadyGo()
{
    Sound::playSound(103, false);
    // Ready-Go can also be asked for by a command, and a node that already has a parent must not
    // be added again.
    if (!readyGoNode->getParent()) addChild(readyGoNode.get());
    playOnce(readyGoNode.get(), readyGoTimeline.get(), [this] {
        if (PlayerPlane* player = getPlayer()) {
            player->setNoDie(false);
            player->startShoot();
        }
        // The schedule and levelStarted belong together: a started level with nothing scheduled
        // and no enemy on the field counts as won in update().
        spwanEnemy();
        levelStarted = true;
    });
}

bool PlaneLayer::spwanEnemy()
{
    int scoreTotal = schedule.build(levelData->enemies);
    // What the enemies can award is added to the base that the score is graded against.
    progress()->incValue("level_score_total", scoreTotal);
    // Counts copies, not entries: an entry with repeat 3 adds 3. playerWin() hands the number to
    // the book-keeping.
    scheduledCount = static_cast<int>(schedule.builtCount());
    return true;
}

// Puts one due copy on the field. A type 1 enemy flies its track at once; a type 2 boss waits 2
// seconds, is announced for 3 more and flies after 5. A copy whose track, record or type is
// unknown is logged and dropped without holding up the level, since the schedule moves past it
// either way.
void PlaneLayer::spwanEnemy(const TLevelEnemyData& e)
{
    GlobalData* config = GlobalData::getInstance();
    const TTrackData* track = config->getTrackData(e.trackId);
    if (!track) {
        GAME_ERROR("Can't find track data[%d]", e.trackId);
        return;
    }
    if (e.pause == 1)
        GAME_LOG("[%d]spwan enemy, track[%d], pause = 1", e.seq, track->id);
    else
        GAME_LOG("[%d]spwan enemy, track[%d]", e.seq, track->id);

    if (e.type == 1) {
        const TAircraftData* data = config->getEnemyData(e.enemyId);
        if (!data) {
            GAME_ERROR("Can't find aircraft data[%d]", e.enemyId);
            return;
        }
        EnemyPlane* plane = PlaneCreator<EnemyPlane>::create(this, data);
        if (!plane) {
            GAME_ERROR("PlaneLayer: enemy %d of entry %d could not be built; the entry is skipped", e.enemyId, e.seq);
            return;
        }
        enemyPlanes.pushBack(plane);
        plane->setOtherSidePlane(&myPlanes);
        // The entry travels with the plane, because its rewards and its seq are read back when the
        // plane dies.
        plane->setLevelData(e);
        plane->fly(track);
    } else if (e.type == 2) {
        Boss* boss = Boss::create(this, e.enemyId);
        if (!boss) {
            GAME_ERROR("PlaneLayer: boss %d of entry %d could not be built; the entry is skipped", e.enemyId, e.seq);
            return;
        }
        // Each listener is given the boss's present hp and maximum directly, so it has the right
        // figures from the start, and is then registered with the boss.
        for (IBossHpListener* l : bossHpListeners) {
            l->updateBossHp(boss->data.hp);
            l->updateBossMaxHp(boss->data.maxHp);
            boss->addBossHpListener(l);
        }
        boss->setPosition(track->startPosX, track->startPosY);
        // Listed before its warning, so the field does not count as empty meanwhile: the level
        // cannot be won, and pause copies go on waiting.
        enemyPlanes.pushBack(boss);
        boss->setOtherSidePlane(&myPlanes);
        boss->setLevelData(e);
        // It waits, listed and immune, for its warning; held so a layer torn down first frees it once.
        RefPtr<Boss> held(boss);
        runAction(delayToDo(2.0f, [this, held, track] { waitBossWarning(held.get(), track); }));
    } else {
        GAME_ERROR("PlaneLayer: entry %d has the unknown type %d; it is skipped", e.seq, e.type);
        return;
    }
    // Reached only when an enemy or a boss was really built, as the failures above have returned.
    TutorialLayer::enemySpawned(this, e.seq);
    StateTrace::getInstance()->spawn(e);
}

// The second step of a boss's entry, 2 seconds after its spawn. The player ceases fire and the
// warning loops until bossWarningDone() takes it down 3 seconds later and sends the boss off.
void PlaneLayer::waitBossWarning(Boss* boss, const TTrackData* track)
{
    if (PlayerPlane* player = getPlayer()) player->stopShoot();
    warningNode->setVisible(true);
    if (warningTimeline) {
        warningNode->runAction(warningTimeline.get());
        warningTimeline->gotoFrameAndPlay(0, true);
    }
    Sound::playSound(101, false);
    // The callback keeps its own hold on the boss, so the pointer is still good when the 3 seconds
    // are up.
    RefPtr<Boss> held(boss);
    runAction(delayToDo(3.0f, [this, held, track] { bossWarningDone(held.get(), track); }));
}

void PlaneLayer::bossWarningDone(Boss* boss, const TTrackData* track)
{
    warningNode->stopAllActions();
    // Still held: a later warning in the same level shows nothing.
    warningNode->removeFromParentAndCleanup(true);
    // The boss decides from now on when the player fires.
    if (boss) boss->fly(track);
}

void PlaneLayer::bossReady()
{
    // State 2 goes with a player who may fire, state 1, set by bossUnready(), with one who must
    // not.
    bossState = 2;
    if (PlayerPlane* player = getPlayer()) player->startShoot();
}

void PlaneLayer::bossUnready()
{
    bossState = 1;
    if (PlayerPlane* player = getPlayer()) player->stopShoot();
}

// Sends in the killer formation, built from the wingman record. Returns false when there is no
// record or no formation; useKiller() passes that result on to spendStock().
bool PlaneLayer::spwanKiller()
{
    GameData* g = progress();
    g->setValue("tutorial_killer", 1);
    GlobalData* config = GlobalData::getInstance();
    int id = config->getWingmanId();
    const TAircraftData* record = config->getWingmanData(id);
    KillerGroup* group = record ? KillerGroup::create(this, record) : nullptr;
    if (!group) {
        GAME_ERROR("PlaneLayer::spwanKiller: no killer formation from the wingman record %d", id);
        return false;
    }
    for (GameObject* o : group->getObjects()) {
        auto* killer = static_cast<Aircraft*>(o);
        killer->setOtherSidePlane(&enemyPlanes);
        // Killers have a list of their own, because the first entry of myPlanes is taken to be the
        // player.
        killerPlanes.pushBack(killer);
    }
    group->setPosition(240, 0);
    group->startShoot();
    group->fly();
    // Tested for exactly 3, so further killers in the level do not have the achievement judged
    // again.
    if (g->incValue("level_killer", 1) == 3) AchievementMgr::getInstance()->judgeAchievement(this, "level_killer");
    return true;
}

// Turns the enemy bullets in flight into coins and returns how many there were. Both the shield
// command and a shield used up in the collision pass come through here.
int PlaneLayer::bulletShield()
{
    GameData* g = progress();
    g->setValue("tutorial_shield", 1);
    Sound::playSound(108, false);
    int converted = 0;
    for (std::size_t i = 0; i < enemyBullets.size(); ++i) {
        BulletGroup* group = enemyBullets[i];
        Pass::forEachInFlight(group, [&](Bullet* bullet) {
            // Read before the bullet is removed, since the coin is to drop where the bullet was.
            engine::Vec2 at = bullet->getPosition();
            group->RemoveBullet(bullet);
            RewardDrop::dropCoin(this, &myPlanes, at, 1, engine::Size(0, 0));
            ++converted;
            return true;
        });
    }
    return converted;
}

// ---- commands ----

bool PlaneLayer::useKiller()
{
    return spendStock(progress(), "killer", [this] { return spwanKiller(); });
}

bool PlaneLayer::useShield()
{
    GameData* g = progress();
    // Reports success even when no bullet was in flight to convert.
    bool spent = spendStock(g, "shield", [this] {
        bulletShield();
        return true;
    });
    // The last shield spent: no bubble without stock.
    if (spent && g->getValueToInt("shield", 0) <= 0 && !myPlanes.empty()) myPlanes.front()->removeShield();
    return spent;
}

void PlaneLayer::pushCommand(ECommand command) { m_commandList.push(command); }
int PlaneLayer::getCommand() { return m_commandList.front(); }
void PlaneLayer::removeCommand(ECommand command) { m_commandList.remove(command); }
void PlaneLayer::clearCommand() { m_commandList.clear(); }

// Runs each time the layer comes on stage, at the start of the level and again when a screen
// pushed over it is popped. It takes the front command, carries it out, and then brings the loss
// or the shield bubble into line with what is left.
void PlaneLayer::onEnter()
{
    Layer::onEnter();
    int c = getCommand();
    Sound::resume();
    // Taken off the list before it is carried out, so the next entry does not obey it a second
    // time.
    removeCommand(static_cast<ECommand>(c));
    GameData* g = progress();
    int lives = g->getValueToInt("level_life", 0);
    bool leaving = false;
    switch (c) {
    case COMMAND_SPAWN_PLAYER:
        // A plane still on the field, or no life left, makes the command do nothing.
        if (myPlanes.empty() && lives > 0) spwanPlayer();
        break;
    case COMMAND_KILLER:
        useKiller();
        break;
    case COMMAND_SHIELD:
        useShield();
        break;
    case COMMAND_BACK_TO_MENU:
        // With no plane and no life left this is the restart question's "no": the level is lost, and
        // the loss is reported on the way out (the delayed loss below would never run).
        if (myPlanes.empty() && lives <= 0)
            playerLose(0);
        else
            toHangar();
        leaving = true;
        break;
    case COMMAND_READY_GO:
        playReadyGo();
        break;
    case COMMAND_RESTART:
        restartLevel();
        break;
    default:
        GAME_LOG("Unknown command : %d", c);
        break;
    }
    if (c >= 0) StateTrace::getInstance()->command(c);
    // The way out has begun; going on would schedule the loss a second time when no plane and no
    // life are left.
    if (leaving) return;

    // With a plane on the field the bubble follows the stock, which may have changed while another
    // screen was up.
    if (myPlanes.empty() && lives <= 0)
        runAction(delayToDo(1.0f, [this] { playerLose(0); }));
    else if (g->getValueToInt("shield", 0) > 0 && !myPlanes.empty())
        myPlanes.front()->addShield();
}

void PlaneLayer::onExit() { Layer::onExit(); }

// ---- the frame pass ----

// What the collision steps ask of the layer.
struct PlaneLayer::PassHost {
    PlaneLayer* layer;
    int shieldStock() const { return progress()->getValueToInt("shield", 0); }
    void setShieldStock(int n) { progress()->setValue("shield", n); }
    void shieldUsed(Aircraft*, int left)
    {
        // Besides saving the plane, a used shield clears the enemy bullets just as the shield
        // command does.
        int converted = layer->bulletShield();
        layer->runAction(Shake::create(0.1f, 5));
        StateTrace::getInstance()->shield(left, converted);
    }
    void removeShield(Aircraft* player) { player->removeShield(); }
    // The delta can be negative, as damage taken lowers the base the score is graded against.
    void scoreTotal(int delta) { progress()->incValue("level_score_total", delta); }
    void playerHit(const char* by, int damage, int hp) { StateTrace::getInstance()->playerHit(by, damage, hp); }
};

// One frame, in a fixed order: queued removals, the win check, the spawns, the collisions and the
// dead. The removals come first so that the win check and the collision pass no longer see planes
// that are finished.
void PlaneLayer::update(float dt)
{
    // An index stays good if a removal queues another plane, and the size is read afresh each
    // turn, so that one is handled as well.
    for (std::size_t i = 0; i < planesToDestroy.size(); ++i) doDestoryPlane(planesToDestroy[i]);
    planesToDestroy.clear();
    for (std::size_t i = 0; i < bulletsToRemove.size(); ++i) doRemoveBullet(bulletsToRemove[i]);
    bulletsToRemove.clear();

    // levelStarted is needed because before Ready-Go ends there are no enemies and no schedule
    // either, which would look like a win.
    if (enemyPlanes.empty() && schedule.empty() && levelStarted) {
        // Asked for once: later frames neither add a second run nor move its time.
        if (!isScheduled(kWinKey)) {
            scheduleOnce([this](float t) { playerWin(t); }, kWinDelay, kWinKey);
            StateTrace::getInstance()->win();
        }
        traceFrame();
        // While the win is pending neither spawns nor collisions run, so bullets still in flight
        // cannot cost the player a life.
        return;
    }

    schedule.advance(
        dt, [this] { return !enemyPlanes.empty(); }, [this](const TLevelEnemyData& e) { spwanEnemy(e); });

    deadPlanes.clear();
    PlayerPlane* player = getPlayer();
    PassHost host{this};
    // The pass gathers the dead in deadPlanes; their rewards and explosions wait until it is
    // through.
    Pass::run(killerPlanes, enemyPlanes, enemyBullets, myBullets, player, host, deadPlanes);
    handleDead(player);
    traceFrame();
}


// Deals with the planes the pass found dead, then with the player. A killer is no EnemyPlane, so
// its cast gives null and it earns no reward. The player's death costs a life: with one left the
// next plane comes in at once, with none the restart question follows after a delay.
void PlaneLayer::handleDead(PlayerPlane* player)
{
    StateTrace* trace = StateTrace::getInstance();
    for (Aircraft* d : deadPlanes) {
        auto* enemy = dynamic_cast<EnemyPlane*>(d);
        spwanReward(enemy);
        if (enemy)
            trace->death(enemy->getKind() == Aircraft::KIND_ENEMY ? "enemy" : "boss", d->data.id,
                         enemy->getLevelData().seq);
        else
            trace->death("killer", d->data.id, 0);
        d->blast();
    }

    // The player is judged by isAlive() and not looked up in deadPlanes.
    if (!player || player->isAlive()) return;
    GameData* g = progress();
    spwanReward(player);
    trace->death("player", player->data.id, 0);
    player->blast();
    int lives = LevelBook::loseLife(g);
    AchievementMgr::getInstance()->judgeAchievement(this, "die");
    trace->lifeLost(lives);
    if (lives > 0) {
        spwanPlayer();
    } else {
        trace->loss();
        runAction(delayToDo(kRestartConfirmDelay, [this] { pushRestartConfirm(); }));
    }
}

void PlaneLayer::traceFrame() const
{
    StateTrace* trace = StateTrace::getInstance();
    // Without an open trace nothing is gathered, which spares each frame the counting of bullets.
    if (!trace->isOpen()) return;
    GameData* g = progress();
    StateTrace::Frame f;
    f.frame = Director::getInstance()->getTotalFrames();
    f.clock = schedule.getTime();
    if (PlayerPlane* player = getPlayer()) {
        f.hasPlayer = true;
        f.x = player->getPositionX();
        f.y = player->getPositionY();
        f.hp = player->data.hp;
    }
    f.lives = g->getValueToInt("level_life", 0);
    f.score = g->getValueToInt("level_score", 0);
    f.money = g->getValueToInt("level_money", 0);
    f.enemies = static_cast<int>(enemyPlanes.size());
    f.enemyBullets = Pass::countInFlight(enemyBullets);
    f.playerBullets = Pass::countInFlight(myBullets);
    trace->writeFrame(f);
}

// ---- drops ----

bool PlaneLayer::spwanReward(EnemyPlane* e)
{
    // Null is allowed and gives false; handleDead() passes it for a killer.
    if (!e) return false;
    LevelBook::bookKill(progress(), e->getLevelData(), killedCount);
    // The money is booked as its coins are collected.
    if (RewardDrop::dropFromEnemy(this, &myPlanes, e) > 0)
        TutorialLayer::showOnce(this, "tutorial_reward", TUTORIAL_REWARD, TutorialLayer::kRewardDelay);
    return true;
}

bool PlaneLayer::spwanReward(PlayerPlane* p) { return RewardDrop::dropFromPlayer(this, &myPlanes, p); }

// ---- weapons, planes, explosions ----

void PlaneLayer::addBullet(BulletGroup* group)
{
    // The owner decides the side a weapon is filed under, and with it which list the collision
    // pass and the shield find it in. A weapon without an owner is not listed.
    Aircraft* owner = group ? group->getOwner() : nullptr;
    if (!owner) return;
    // Player, killer and wingman share one side. The cast catches bosses, which are EnemyPlanes of
    // another kind than KIND_ENEMY.
    int kind = owner->getKind();
    if (kind == Aircraft::KIND_PLAYER || kind == Aircraft::KIND_KILLER || kind == Aircraft::KIND_WINGMAN)
        myBullets.pushBack(group);
    else if (kind == Aircraft::KIND_ENEMY || dynamic_cast<EnemyPlane*>(owner))
        enemyBullets.pushBack(group);
}

void PlaneLayer::removeBullet(BulletGroup* group)
{
    if (!group) return;
    // It ceases fire at once, but stays listed until the next update() empties the queue.
    group->stopShoot();
    // A weapon queued twice would be released twice.
    if (std::find(bulletsToRemove.begin(), bulletsToRemove.end(), group) == bulletsToRemove.end())
        bulletsToRemove.push_back(group);
}

void PlaneLayer::doRemoveBullet(BulletGroup* group)
{
    // Keeps the weapon alive until both lists have been searched; the first erase might otherwise
    // free it.
    RefPtr<BulletGroup> hold(group);
    myBullets.eraseObject(group);
    enemyBullets.eraseObject(group);
}

bool PlaneLayer::isQueued(const Aircraft* plane) const
{
    return std::find(planesToDestroy.begin(), planesToDestroy.end(), plane) != planesToDestroy.end();
}

void PlaneLayer::destoryPlane(Aircraft* plane)
{
    // A plane can end its track and be shot down in one frame; it is removed once.
    // Queued once: a second removal would release a plane already gone.
    if (plane && !isQueued(plane)) planesToDestroy.push_back(plane);
}

void PlaneLayer::doDestoryPlane(Aircraft* plane)
{
    // Leaving the parent and the list may drop the last references, while the pointer is still
    // passed to the weapons and compared below.
    RefPtr<Aircraft> hold(plane);
    plane->removeFromParentAndCleanup(true);
    // Missiles of either side may be homing on it: the enemies' chase the player's plane and killers.
    for (BulletGroup* g : myBullets) g->nodifyTargetRemove(plane);
    for (BulletGroup* g : enemyBullets) g->nodifyTargetRemove(plane);
    // A lost plane can no longer be steered. The next one gets canMove back when it reaches its
    // place.
    if (myPlanes.eraseObject(plane)) {
        canMove = false;
    } else if (enemyPlanes.contains(plane)) {
        enemyPlanes.eraseObject(plane);
    } else {
        killerPlanes.eraseObject(plane);
    }
}

void PlaneLayer::addBlast(const Size& size, const Vec2& position, const std::vector<std::string>&, float)
{
    BlastNode* blast = BlastPool::getInstance()->getOneBlast(this);
    if (!blast) return;
    double w = size.width, h = size.height;
    // The scale is the ratio of the diagonals: a 64 x 64 plane gives 1, a 128 x 128 plane 2. The
    // frame names and the duration passed in play no part.
    blast->run(position, static_cast<float>(std::sqrt(w * w + h * h) / kBlastUnitDiagonal));
}

void PlaneLayer::addBlast(const Vec2& position, const std::vector<std::string>& frames, float dura)
{
    // front() below needs at least one name.
    if (frames.empty()) return;
    Sprite* sprite = Sprite::createWithSpriteFrameName(frames.front());
    sprite->setPosition(position);
    addChild(sprite, 4000);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    Vector<SpriteFrame*> shown;
    // Names without a cached frame are left out, so the animation may be shorter than the list.
    for (const std::string& name : frames)
        if (SpriteFrame* frame = cache->getSpriteFrameByName(name)) shown.pushBack(frame);
    sprite->runAction(Sequence::create({
        Animate::create(Animation::createWithSpriteFrames(shown, dura)),
        CallFunc::create([this, sprite] { removeBlast(sprite); }),
    }));
}

void PlaneLayer::removeBlast(Node* sprite) { sprite->removeFromParentAndCleanup(true); }

// Tells each side which list holds its opponents. Only planes listed by now are reached, so
// spwanEnemy() and spwanKiller() do the same for the ones they add.
void PlaneLayer::setOtherSidePlane()
{
    for (Aircraft* p : myPlanes) p->setOtherSidePlane(&enemyPlanes);
    for (Aircraft* e : enemyPlanes) e->setOtherSidePlane(&myPlanes);
}

void PlaneLayer::notifyHp(int hp)
{
    for (IHpListener* l : hpListeners) l->updateHp(hp);
}

// The first of myPlanes, or null between the removal of one plane and the arrival of the next;
// callers have to check.
PlayerPlane* PlaneLayer::getPlayer() const
{
    return myPlanes.empty() ? nullptr : dynamic_cast<PlayerPlane*>(myPlanes.front());
}

// ---- touch ----

void PlaneLayer::onTouchMoved(Touch* touch, Event*)
{
    // canMove is false while a plane is still on its way in and again once the level is won.
    if (myPlanes.empty() || !canMove) return;
    Aircraft* plane = myPlanes.front();
    if (!plane->isAlive()) return;
    Vec2 now = convertToNodeSpace(touch->getLocation());
    Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
    // The plane follows the finger's movement, not its position: a drag from (100, 100) to (110,
    // 95) shifts it by (10, -5) wherever it is. Both points are converted first, so the shift is
    // in the layer's own coordinates.
    plane->jumpTo(plane->getPosition() + (now - before), true);
}

// ---- the end ----

bool PlaneLayer::isWinPending() const { return isScheduled(kWinKey); }

void PlaneLayer::playerWin(float)
{
    Analytics::getInstance()->finishLevel(levelData->name.c_str());
    // The field stays empty from here on, so a further update() would schedule the win once more.
    unscheduleUpdate();
    LevelBook::bookWin(progress(), scheduledCount);

    canMove = false;
    Sound::playSound(102, false);
    // Shared by both ways below: at once when no plane is left, or after the player's plane has
    // flown off.
    auto showWin = [this] {
        addChild(winNode.get());
        playOnce(winNode.get(), winTimeline.get(), [this] {
            // The picture for the next screen is taken when the second is up, so it is the field
            // as it looks then.
            runAction(delayToDo(1.0f, [] {
                Director::getInstance()->replaceScene(LevelOverLayer::scene(captureScreen()));
            }));
        });
    };
    PlayerPlane* player = getPlayer();
    if (!player) {
        showWin();
        return;
    }
    player->stopShoot();
    float y = player->getPositionY();
    // The plane leaves at 800 units a second: from y 100 it takes 1 second to reach 900, from y
    // 500 half a second.
    player->runAction(Sequence::create({
        MoveTo::create((900 - y) / 800, Vec2(player->getPositionX(), 900)),
        CallFunc::create(showWin),
    }));
}

// Reached from onEnter(), either at once through the menu command or a second after coming back
// with no plane and no life.
void PlaneLayer::playerLose(float)
{
    Analytics::getInstance()->failLevel(levelData->name.c_str());
    toHangar();
}

void PlaneLayer::pushRestartConfirm()
{
    // Pushed rather than put in this scene's place, so the level survives underneath and onEnter()
    // can act on the answer.
    if (Scene* question = RestartGameLayer::scene(captureScreen())) {
        Director::getInstance()->pushScene(question);
        return;
    }
    // Without its question the level starts again, the answer that keeps the player playing.
    GAME_ERROR("PlaneLayer: no life left and no restart question; the level restarts");
    restartLevel();
}

void PlaneLayer::restartLevel()
{
    // The restart builds a whole new scene; if that fails, the present one stays on stage.
    if (GameScene* scene = GameScene::create())
        Director::getInstance()->replaceScene(scene);
    else
        GAME_ERROR("PlaneLayer: the level could not be built again");
}

void PlaneLayer::toHangar() { SceneFlow::replaceWith(SceneFlow::hangarScene(), 0); }
