/*
 * Runs single collision passes and checks who is hit, in which order, who is listed as dead and
 * how the score total changes. A Battle owns the planes, weapons and bullets and sorts them into
 * the lists the pass takes. A test fills those lists, calls run() once and compares the shared
 * event log with the expected lines. The pass is a template, so the plain structs here serve as
 * its planes, weapons, bullets and host. Because the log keeps the order, swapping two steps of
 * the pass fails a test even when the final hit points agree.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Types.h"
#include "battle/CollisionPass.h"
#include "config/ConfigData.h"

// The pass is run on small planes and weapons that keep what happens to them in one shared log, so a
// test reads the order of the hits as well as their outcome.
namespace {

using engine::Rect;

// Shared by the whole file and emptied by Battle's constructor, so two Battles alive at once would
// mix their events.
std::vector<std::string> events;

// A plane with a box and hit points that logs the damage it takes. It is alive while its hit
// points are above 0.
struct Plane {
    std::string name;
    TAircraftData data;
    bool noDie = false;
    Rect box;

    Plane(std::string n, int hp, int attack, Rect b, bool immune = false) : name(std::move(n)), noDie(immune), box(b)
    {
        data.hp = hp;
        data.attack = attack;
    }
    bool isAlive() const { return data.hp > 0; }
    bool isNoDie() const { return noDie; }
    void reduceHp(int damage)
    {
        // An immune plane loses nothing and logs nothing, so a hit on it leaves no trace in the
        // events.
        if (noDie) return;
        // Hit points are not held at 0: a plane with 10 that takes 10 twice ends at -10.
        data.hp -= damage;
        events.push_back(name + "-" + std::to_string(damage));
    }
    bool isCollsion(const Rect& other) const { return box.intersectsRect(other); }
    Rect getBodyBox() const { return box; }
};

// A bullet is in flight while it is visible. Spent bullets stay in their weapon's pool, hidden.
struct Bullet {
    std::string name;
    bool visible = true;
    Rect box;
    bool isVisible() const { return visible; }
    Rect getBodyBox() const { return box; }
};

struct Group {
    std::string name;
    TBulletData data;
    std::vector<Bullet*> pool;
    const std::vector<Bullet*>& getObjects() const { return pool; }
    const TBulletData& getData() const { return data; }
    // Hides the bullet instead of removing it, so the pool does not change while the pass walks
    // through it.
    void blast(Bullet* b)
    {
        b->visible = false;
        events.push_back("blast " + b->name);
    }
};

// Takes the calls the pass makes about shields, score and hits on the player. The pointer to the
// enemy weapons must be set before shieldUsed(), which follows it unchecked.
struct Host {
    int shields = 0;
    // Sum of the changes the pass reports. Here it drops by the damage the player takes, so hits
    // of 8 and 6 give -14.
    int scoreTotal_ = 0;
    std::vector<Group*>* enemyBullets = nullptr;
    int shieldStock() const { return shields; }
    void setShieldStock(int n) { shields = n; }
    void shieldUsed(Plane*, int left)
    {
        // Every enemy bullet in flight turns into money.
        for (Group* g : *enemyBullets)
            for (Bullet* b : g->pool) b->visible = false;
        events.push_back("shield " + std::to_string(left));
    }
    void removeShield(Plane*) { events.push_back("bubble off"); }
    void scoreTotal(int delta) { scoreTotal_ += delta; }
    // Logs the source, the damage and the hit points left, as in "hit plane 10 90".
    void playerHit(const char* by, int damage, int hp)
    {
        events.push_back(std::string("hit ") + by + " " + std::to_string(damage) + " " + std::to_string(hp));
    }
};

using Pass = CollisionPass<Plane, Group, Bullet>;

// A box of 20 x 20 with its corner at (x, y); boxes 100 apart never touch.
Rect at(float x, float y = 0) { return Rect(x, y, 20, 20); }

// Owns everything through unique_ptr, so the raw pointers in the lists stay valid when the owning
// vectors grow.
struct Battle {
    std::vector<std::unique_ptr<Plane>> planes;
    std::vector<std::unique_ptr<Bullet>> bullets;
    std::vector<std::unique_ptr<Group>> groups;
    std::vector<Plane*> killers, enemies;
    std::vector<Group*> enemyBullets, myBullets;
    // Stays null in tests that set no player, and run() passes it on as it is.
    Plane* player = nullptr;
    Host host;
    std::vector<Plane*> dead;

    Battle()
    {
        events.clear();
        // Points into this same object, so a Battle must stay where it was built.
        host.enemyBullets = &enemyBullets;
    }
    Plane* plane(std::vector<Plane*>& list, const std::string& name, int hp, int attack, Rect box,
                 bool immune = false)
    {
        planes.push_back(std::make_unique<Plane>(name, hp, attack, box, immune));
        list.push_back(planes.back().get());
        return planes.back().get();
    }
    Plane* setPlayer(int hp, int attack, Rect box, bool immune = false)
    {
        // A throwaway list: the player is owned like the other planes but is in neither the
        // killers nor the enemies.
        std::vector<Plane*> none;
        player = plane(none, "player", hp, attack, box, immune);
        return player;
    }
    // Makes one weapon with a bullet for each box, numbered from 0: "g" with three boxes gives g0,
    // g1 and g2.
    Group* group(std::vector<Group*>& list, const std::string& name, int attack, std::vector<Rect> boxes)
    {
        groups.push_back(std::make_unique<Group>());
        Group* g = groups.back().get();
        g->name = name;
        g->data.attack = attack;
        int i = 0;
        for (Rect box : boxes) {
            bullets.push_back(std::make_unique<Bullet>());
            bullets.back()->name = name + std::to_string(i++);
            bullets.back()->box = box;
            g->pool.push_back(bullets.back().get());
        }
        list.push_back(g);
        return g;
    }
    void run() { Pass::run(killers, enemies, enemyBullets, myBullets, player, host, dead); }
    std::vector<std::string> deadNames() const
    {
        std::vector<std::string> out;
        for (Plane* p : dead) out.push_back(p->name);
        return out;
    }
};

using Names = std::vector<std::string>;

TEST(CollisionPassTest, KillersRamEnemiesAndTakeOneBulletOfEachWeapon)
{
    Battle b;
    b.plane(b.killers, "k", 30, 50, at(0));
    b.plane(b.enemies, "immune", 100, 5, at(0), true);
    b.plane(b.enemies, "e1", 40, 10, at(0));
    b.plane(b.enemies, "far", 40, 10, at(500));
    b.plane(b.enemies, "e2", 100, 25, at(0));
    b.group(b.enemyBullets, "g", 7, {at(500), at(0), at(0)});
    b.run();
    // The immune enemy is passed over; the killer, at 0 hit points after e2, still takes fire (only
    // the first bullet of the weapon touching it).
    EXPECT_EQ(events, (Names{"k-10", "e1-50", "k-25", "e2-50", "k-7", "blast g1"}));
    // e1 goes from 40 to -10 and is listed during the ramming. The killer goes 30, 20, -5, -12 and
    // is listed after the enemy fire. e2 still has 50.
    EXPECT_EQ(b.deadNames(), (Names{"e1", "k"}));
    // g2 touches the killer too but stays in flight, since g1 already hit for this weapon.
    EXPECT_TRUE(b.bullets[2]->visible);
}

TEST(CollisionPassTest, AKillerShotDownByABulletIsCountedDead)
{
    Battle b;
    b.plane(b.killers, "k", 10, 50, at(0));
    b.group(b.enemyBullets, "g", 10, {at(0)});
    b.group(b.enemyBullets, "h", 10, {at(0)});
    b.run();
    // Listed once, although the second weapon hits it again when it is already at 0.
    EXPECT_EQ(b.deadNames(), (Names{"k"}));
    EXPECT_EQ(events, (Names{"k-10", "blast g0", "k-10", "blast h0"}));
}

TEST(CollisionPassTest, KillersGoFirstThenThePlayerThenThePlayersBullets)
{
    Battle b;
    b.plane(b.killers, "k", 100, 100, at(0));
    b.plane(b.enemies, "e1", 50, 10, at(0));   // killed by the killer: the player no longer meets it
    b.plane(b.enemies, "e2", 50, 10, at(100));  // rammed by the player, then shot
    b.setPlayer(100, 20, at(100));
    // The ram leaves e2 with 30 and the first bullet takes it to -10, so the second bullet finds
    // no living target and is not spent.
    b.group(b.myBullets, "mine", 40, {at(100), at(100)});
    b.run();
    EXPECT_EQ(events, (Names{"k-10", "e1-100", "player-10", "e2-20", "hit plane 10 90", "blast mine0", "e2-40"}));
    EXPECT_EQ(b.deadNames(), (Names{"e1", "e2"}));
    EXPECT_EQ(b.host.scoreTotal_, -10);
}

TEST(CollisionPassTest, AnImmuneEnemyIsPassedOverByBulletsButStillHurtsOnContact)
{
    Battle b;
    b.plane(b.enemies, "boss", 500, 30, at(0), true);
    b.plane(b.enemies, "e", 500, 5, at(0));
    b.setPlayer(100, 20, at(0));
    b.group(b.myBullets, "mine", 40, {at(0)});
    b.run();
    // The boss hurts the player, but the ram in return leaves no event because the boss is immune.
    // The bullet touches both enemies, skips the boss and hits e.
    EXPECT_EQ(events, (Names{"player-30", "hit plane 30 70", "player-5", "e-20", "hit plane 5 65", "blast mine0",
                             "e-40"}));
    EXPECT_EQ(b.host.scoreTotal_, -35);
}

TEST(CollisionPassTest, ABulletOverTwoEnemiesHitsOnlyTheFirstInListOrder)
{
    Battle b;
    b.plane(b.enemies, "first", 100, 0, at(0));
    b.plane(b.enemies, "second", 100, 0, at(0));
    b.group(b.myBullets, "mine", 30, {at(0)});
    b.run();
    // The player's bullet is blasted before the damage is dealt; with enemy bullets the damage
    // comes first.
    EXPECT_EQ(events, (Names{"blast mine0", "first-30"}));
}

TEST(CollisionPassTest, ShieldsTakeEnemyBulletsOneAtATime)
{
    struct Case {
        const char* what;
        int shields;
        int shieldsAfter;
        Names events;
        int scoreTotal;
    };
    const Case cases[] = {
        {"two shields: one spent, every bullet turned, the bubble stays", 2, 1, {"shield 1"}, 0},
        {"the last shield: spent and the bubble goes", 1, 0, {"shield 0", "bubble off"}, 0},
        {"no shield: the first bullet of each weapon hurts",
         0,
         0,
         {"player-8", "blast g0", "hit bullet 8 92", "bubble off", "player-6", "blast h0", "hit bullet 6 86",
          "bubble off"},
         -14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle b;
        b.setPlayer(100, 20, at(0));
        b.host.shields = c.shields;
        // Two bullets of one weapon and one of another touch the player. With a shield the first
        // contact hides them all, so a second shield is not spent. Without one, g0 and h0 hit and
        // g1 does not: 100 - 8 - 6 = 86.
        b.group(b.enemyBullets, "g", 8, {at(0), at(0)});
        b.group(b.enemyBullets, "h", 6, {at(0)});
        b.run();
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(b.host.shields, c.shieldsAfter);
        EXPECT_EQ(b.host.scoreTotal_, c.scoreTotal);
    }
}

TEST(CollisionPassTest, AnImmuneOrDeadPlayerIsNotTested)
{
    struct Case {
        const char* what;
        int hp;
        bool immune;
        int enemyAttack;
        Names events;
    };
    const Case cases[] = {
        {"immune while flying in", 100, true, 10, {}},
        {"killed by contact: no bullet test after it", 10, false, 10, {"player-10", "e-20", "hit plane 10 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle b;
        b.plane(b.enemies, "e", 100, c.enemyAttack, at(0));
        b.setPlayer(c.hp, 20, at(0), c.immune);
        // This bullet lies on the player in both cases, so a missing "blast g0" shows that the
        // bullet test was skipped.
        b.group(b.enemyBullets, "g", 8, {at(0)});
        b.run();
        EXPECT_EQ(events, c.events);
        // A player at 0 hit points is not put in the dead list; the enemy keeps 80 of its 100.
        EXPECT_TRUE(b.dead.empty());
    }
}

TEST(CollisionPassTest, CountsOnlyBulletsInFlight)
{
    Battle b;
    Group* g = b.group(b.enemyBullets, "g", 1, {at(0), at(0), at(0)});
    b.group(b.enemyBullets, "h", 1, {at(0)});
    g->pool[1]->visible = false;
    // Two of the three bullets of g are still visible, plus one of h. Weapons are summed, not
    // counted one by one.
    EXPECT_EQ(Pass::countInFlight(b.enemyBullets), 3);
}

}  // namespace
