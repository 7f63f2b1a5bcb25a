// The battle's collision and damage steps in the busiest second of the hardest level.
//
// The moment is found from the configuration: for every level, its schedule is built as the game
// builds it and each copy is taken to be on screen from its spawn for the length of its track; the
// one-second window with the most enemies on screen, over all levels, is the one measured. Its
// enemies are placed over the top of the playfield; their weapons' bullets in flight follow from
// each weapon's volley size, interval and speed, and the player's from its first weapon grade.
//
// BM_CollisionPass runs the pass over engine sprites (planes and bullets are nodes, weapons hold
// their pools as the game's weapons do) and a flat reference, the same loops over plain arrays, in
// alternating blocks. Both see the same boxes and do the same damage, which is checked before timing.
// The planes and weapons here are the pass's own minimal forms; the game's aircraft add nothing the
// pass reads.
#include <benchmark/benchmark.h>

#include "BusiestMoment.h"
#include "Compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Common/Utils.h"
#include "base/Vector.h"
#include "battle/CollisionPass.h"
#include "battle/LevelSchedule.h"
#include "config/GlobalData.h"
#include "core/Director.h"
#include "platform/FileUtils.h"
#include "scene/Sprite.h"

using namespace engine;

namespace {

constexpr int kBlock = 16;
constexpr float kBulletFlight = 932.9523315f;  // the playfield's diagonal

// Bullets of a weapon in flight at any moment while it fires.
int bulletsInFlight(const TBulletData* b)
{
    if (!b || b->speed <= 0) return 0;
    auto cnt = b->attrs.find("CNT");
    float perVolley = cnt != b->attrs.end() && cnt->second >= 1 ? cnt->second : 1;
    float interval = std::max(b->interval, 0.05f);
    float flight = kBulletFlight / static_cast<float>(b->speed);
    return std::min(120, static_cast<int>(std::ceil(perVolley * flight / interval)));
}

// ---- the pass over engine nodes ----

class PassPlane : public Sprite {
public:
    static PassPlane* create(const TAircraftData& record, const Rect& box)
    {
        auto* p = new PassPlane;
        p->init();
        p->data.hp = record.hp;
        p->data.attack = record.attack;
        p->box = box;
        p->setPosition(box.getMidX(), box.getMidY());
        p->autorelease();
        return p;
    }
    bool isAlive() const { return data.hp > 0; }
    bool isNoDie() const { return noDie; }
    void reduceHp(int damage)
    {
        if (!noDie) data.hp -= damage;
    }
    bool isCollsion(const Rect& other) const { return box.intersectsRect(other); }
    Rect getBodyBox() const { return box; }

    struct {
        int hp = 0, attack = 0;
    } data;
    bool noDie = false;
    Rect box;
};

class PassBullet : public Sprite {
public:
    static PassBullet* create(const Rect& box)
    {
        auto* b = new PassBullet;
        b->init();
        b->box = box;
        b->setPosition(box.getMidX(), box.getMidY());
        b->autorelease();
        return b;
    }
    Rect getBodyBox() const { return box; }
    Rect box;
};

class PassGroup : public Node {
public:
    static PassGroup* create(int attack)
    {
        auto* g = new PassGroup;
        g->init();
        g->data.attack = attack;
        g->autorelease();
        return g;
    }
    const Vector<PassBullet*>& getObjects() const { return pool; }
    const TBulletData& getData() const { return data; }
    void blast(PassBullet* b) { b->setVisible(false); }

    Vector<PassBullet*> pool;
    TBulletData data;
};

struct NoHost {
    int shields = 0;
    int hits = 0;
    int shieldStock() const { return shields; }
    void setShieldStock(int n) { shields = n; }
    void shieldUsed(PassPlane*, int) {}
    void removeShield(PassPlane*) {}
    void scoreTotal(int) {}
    void playerHit(const char*, int, int) { ++hits; }
};

using Pass = CollisionPass<PassPlane, PassGroup, PassBullet>;

// ---- the flat reference ----

struct FlatPlane {
    Rect box;
    int hp, attack;
    bool noDie;
};
struct FlatBullet {
    Rect box;
    bool visible;
};
struct FlatGroup {
    int attack;
    std::size_t first, count;  // into the bullets
};

struct Flat {
    std::vector<FlatPlane> enemies;
    FlatPlane player;
    std::vector<FlatBullet> bullets;
    std::vector<FlatGroup> enemyGroups, myGroups;
    std::vector<int> dead;

    void frame()
    {
        dead.clear();
        if (player.hp > 0 && !player.noDie)
            for (std::size_t i = 0; i < enemies.size(); ++i) {
                FlatPlane& e = enemies[i];
                if (e.hp <= 0 || !e.box.intersectsRect(player.box)) continue;
                player.hp -= e.attack;
                e.hp -= player.attack;
                if (e.hp <= 0) dead.push_back(static_cast<int>(i));
            }
        if (player.hp > 0 && !player.noDie)
            for (const FlatGroup& g : enemyGroups)
                for (std::size_t b = g.first; b < g.first + g.count; ++b) {
                    FlatBullet& x = bullets[b];
                    if (!x.visible || !player.box.intersectsRect(x.box)) continue;
                    player.hp -= g.attack;
                    x.visible = false;
                    break;
                }
        int remaining = static_cast<int>(enemies.size());
        for (std::size_t gi = 0; gi < myGroups.size() && remaining > 0; ++gi) {
            const FlatGroup& g = myGroups[gi];
            for (std::size_t b = g.first; b < g.first + g.count && remaining > 0; ++b) {
                FlatBullet& x = bullets[b];
                if (!x.visible) continue;
                for (std::size_t i = 0; i < enemies.size(); ++i) {
                    FlatPlane& e = enemies[i];
                    if (e.noDie || e.hp <= 0 || !e.box.intersectsRect(x.box)) continue;
                    x.visible = false;
                    e.hp -= g.attack;
                    if (e.hp <= 0) {
                        dead.push_back(static_cast<int>(i));
                        --remaining;
                    }
                    break;
                }
            }
        }
    }
};

// ---- one frame of the moment, built on both sides ----

struct Battle {
    Vector<PassPlane*> enemies, killers;
    Vector<PassGroup*> enemyBullets, myBullets;
    RefPtr<PassPlane> player;
    NoHost host;
    std::vector<PassPlane*> dead;
    std::vector<int> startHp;
    Flat flat;
    std::vector<Rect> bulletBoxes;
    int enemyCount = 0, enemyBulletCount = 0, playerBulletCount = 0;

    // Draws from the game's seeded random seam, so both sides and every run see the same frame.
    static Rect boxAround(float x, float y, float w, float h) { return Rect(x - w / 2, y - h / 2, w, h); }

    void addGroup(Vector<PassGroup*>& to, std::vector<FlatGroup>& flatTo, const TBulletData* b, int n, float y0,
                  float y1)
    {
        PassGroup* g = PassGroup::create(b->attack);
        FlatGroup fg{b->attack, flat.bullets.size(), static_cast<std::size_t>(n)};
        float w = b->bodySizeW > 1 ? b->bodySizeW : 8, h = b->bodySizeH > 1 ? b->bodySizeH : 16;
        for (int i = 0; i < n; ++i) {
            Rect box = boxAround(480 * getRandom(), y0 + (y1 - y0) * getRandom(), w, h);
            g->pool.pushBack(PassBullet::create(box));
            flat.bullets.push_back({box, true});
        }
        to.pushBack(g);
        flatTo.push_back(fg);
    }

    explicit Battle(const Moment& m)
    {
        GlobalData* config = GlobalData::getInstance();
        setRandomSeed(5);
        for (const TLevelEnemyData& c : m.enemies) {
            const TAircraftData* rec = config->getEnemyData(c.enemyId);
            if (!rec) continue;
            float w = rec->bodySizeW > 1 ? rec->bodySizeW : 60, h = rec->bodySizeH > 1 ? rec->bodySizeH : 60;
            Rect box = boxAround(40 + 400 * getRandom(), 350 + 420 * getRandom(), w, h);
            enemies.pushBack(PassPlane::create(*rec, box));
            flat.enemies.push_back({box, rec->hp, rec->attack, false});
            startHp.push_back(rec->hp);
            if (const TBulletData* b = config->getBulletData(c.bulletId)) {
                int n = bulletsInFlight(b);
                addGroup(enemyBullets, flat.enemyGroups, b, n, 0, box.getMinY());
                enemyBulletCount += n;
            }
        }
        enemyCount = static_cast<int>(enemies.size());
        const TAircraftData* p = config->getPlayerData(config->defaultPlayer);
        if (!p && !config->playerList.empty()) p = config->playerList.front();
        TAircraftData none;
        none.hp = 100;
        Rect pbox = boxAround(240, 120, 50, 60);
        player = PassPlane::create(p ? *p : none, pbox);
        flat.player = {pbox, player->data.hp, player->data.attack, false};
        if (p && !p->bulletIds.empty() && p->bulletIds.front())
            for (int id : *p->bulletIds.front())
                if (const TBulletData* b = config->getBulletData(id)) {
                    int n = bulletsInFlight(b);
                    addGroup(myBullets, flat.myGroups, b, n, 350, 800);  // among the enemies
                    playerBulletCount += n;
                }
        clearRandomSeed();
    }

    // Back to the frame's start on each side: every bullet in flight, every plane at full health
    // (the player too strong to die, so every frame runs every step).
    void restorePass()
    {
        for (PassGroup* g : enemyBullets)
            for (PassBullet* b : g->pool) b->setVisible(true);
        for (PassGroup* g : myBullets)
            for (PassBullet* b : g->pool) b->setVisible(true);
        for (std::size_t i = 0; i < enemies.size(); ++i) enemies[i]->data.hp = startHp[i];
        player->data.hp = 100000;
    }
    void restoreFlat()
    {
        for (FlatBullet& b : flat.bullets) b.visible = true;
        for (std::size_t i = 0; i < flat.enemies.size(); ++i) flat.enemies[i].hp = startHp[i];
        flat.player.hp = 100000;
    }

    void passFrame()
    {
        dead.clear();
        Pass::run(killers, enemies, enemyBullets, myBullets, player.get(), host, dead);
    }
};

bool loadConfig()
{
    static int loaded = -1;
    if (loaded < 0) {
        FileUtils* files = FileUtils::getInstance();
        files->setResourceRoot(VORTEX_RES_ROOT);
        files->setSearchPaths({"res"});
        loaded = GlobalData::getInstance()->initialize();
    }
    return loaded == 1;
}

void BM_CollisionPass(benchmark::State& state)
{
    if (!loadConfig()) {
        state.SkipWithError("the configuration database could not be loaded");
        return;
    }
    Moment m = busiestMoment();
    Battle battle(m);
    // Both sides must do the same work: compare the first frame's kills.
    battle.restorePass();
    battle.passFrame();
    battle.restoreFlat();
    battle.flat.frame();
    if (battle.dead.size() != battle.flat.dead.size()) {
        state.SkipWithError("the flat reference disagrees with the pass");
        return;
    }
    int kills = static_cast<int>(battle.dead.size());
    Comparison c = compareInBlocks(
        state, kBlock,
        [&] {
            battle.restorePass();
            battle.passFrame();
            benchmark::DoNotOptimize(battle.dead.data());
        },
        [&] {
            battle.restoreFlat();
            battle.flat.frame();
            benchmark::DoNotOptimize(battle.flat.dead.data());
        },
        [] { return 0L; });
    reportComparison(state, c, "flat");
    state.counters["level"] = m.level;
    state.counters["second"] = m.start;
    state.counters["enemies"] = battle.enemyCount;
    state.counters["enemy_bullets"] = battle.enemyBulletCount;
    state.counters["player_bullets"] = battle.playerBulletCount;
    state.counters["kills"] = kills;
}
BENCHMARK(BM_CollisionPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
