#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/Types.h"

// The collision and damage steps of the battle's frame pass: killers against enemy planes and enemy
// bullets, the player against enemy planes and enemy bullets, the player's bullets against enemy
// planes. Plain nested loops over the battle's lists, in list order, which decides who is hit first.
// Nothing is removed from a list here: the planes that lose their last hit point are appended to
// `dead`, in the order they died, and the layer hands them to the drops and the explosions.
//
// Written over the plane and weapon types: the battle layer runs it on its aircraft and weapons, the
// tests and the benchmark on small planes of their own.
//   Plane:  isAlive(), isNoDie(), reduceHp(int), isCollsion(const Rect&), getBodyBox(), data.attack,
//           data.hp
//   Group:  getObjects() (an indexable pool of bullets), getData().attack, blast(Bullet*)
//   Bullet: isVisible(), getBodyBox()
//   Host:   shieldStock(), setShieldStock(int), shieldUsed(Plane* player, int left) (every enemy
//           bullet turns into money, the layer shakes), removeShield(Plane* player),
//           scoreTotal(int delta) ("level_score_total"), playerHit(const char* by, int damage, int hp)
template <class Plane, class Group, class Bullet>
class CollisionPass {
public:
    // Lists of planes and of weapons: anything with size() and operator[] giving pointers.
    template <class Planes, class Groups, class Host>
    static void run(const Planes& killers, const Planes& enemies, const Groups& enemyBullets, const Groups& myBullets,
                    Plane* player, Host& host, std::vector<Plane*>& dead)
    {
        testKillers(killers, enemies, enemyBullets, dead);
        if (canBeHurt(player)) testPlayerAgainstPlanes(enemies, player, host, dead);
        if (canBeHurt(player)) testPlayerAgainstBullets(enemyBullets, player, host);
        testPlayerBullets(myBullets, enemies, dead);
    }

    // Calls visit(bullet) for each bullet of the weapon's pool in flight, in pool order, until visit
    // returns false. By index and with the size read again: a hit can end a spent weapon's pool.
    template <class Visit>
    static void forEachInFlight(Group* group, Visit&& visit)
    {
        const auto& pool = group->getObjects();
        for (std::size_t i = 0; i < pool.size(); ++i) {
            auto* bullet = static_cast<Bullet*>(pool[i]);
            if (bullet && bullet->isVisible() && !visit(bullet)) return;
        }
    }

    template <class Groups>
    static int countInFlight(const Groups& groups)
    {
        int n = 0;
        for (std::size_t i = 0; i < groups.size(); ++i)
            forEachInFlight(groups[i], [&n](Bullet*) {
                ++n;
                return true;
            });
        return n;
    }

private:
    static bool canBeHurt(Plane* player) { return player && player->isAlive() && !player->isNoDie(); }

    static void addDead(std::vector<Plane*>& dead, Plane* plane)
    {
        if (std::find(dead.begin(), dead.end(), plane) == dead.end()) dead.push_back(plane);
    }

    template <class Planes, class Groups>
    static void testKillers(const Planes& killers, const Planes& enemies, const Groups& enemyBullets,
                            std::vector<Plane*>& dead)
    {
        for (std::size_t i = 0; i < killers.size(); ++i) {
            Plane* k = killers[i];
            // Whether the killer still lives is not asked again: it rams and takes fire to the end.
            for (std::size_t j = 0; j < enemies.size(); ++j) {
                Plane* e = enemies[j];
                if (e->isNoDie() || !e->isAlive()) continue;
                if (!e->isCollsion(k->getBodyBox())) continue;
                k->reduceHp(e->data.attack);
                e->reduceHp(k->data.attack);
                if (!e->isAlive()) dead.push_back(e);
                if (!k->isAlive()) addDead(dead, k);
            }
            for (std::size_t j = 0; j < enemyBullets.size(); ++j) {
                Group* g = enemyBullets[j];
                forEachInFlight(g, [&](Bullet* b) {
                    if (!k->isCollsion(b->getBodyBox())) return true;
                    k->reduceHp(g->getData().attack);
                    g->blast(b);
                    // Shot down by a bullet, a killer dies as it does when rammed.
                    if (!k->isAlive()) addDead(dead, k);
                    return false;  // at most one bullet of each weapon a frame
                });
            }
        }
    }

    template <class Planes, class Host>
    static void testPlayerAgainstPlanes(const Planes& enemies, Plane* player, Host& host, std::vector<Plane*>& dead)
    {
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            Plane* e = enemies[i];
            // An immune enemy still hurts on contact.
            if (!e->isAlive() || !e->isCollsion(player->getBodyBox())) continue;
            int attack = e->data.attack;
            player->reduceHp(attack);
            e->reduceHp(player->data.attack);
            host.scoreTotal(-attack);
            host.playerHit("plane", attack, player->data.hp);
            if (!e->isAlive()) dead.push_back(e);
        }
    }

    template <class Groups, class Host>
    static void testPlayerAgainstBullets(const Groups& enemyBullets, Plane* player, Host& host)
    {
        for (std::size_t i = 0; i < enemyBullets.size(); ++i) {
            Group* g = enemyBullets[i];
            forEachInFlight(g, [&](Bullet* b) {
                if (!player->isCollsion(b->getBodyBox())) return true;
                int n = host.shieldStock();
                if (n > 0) {
                    n = n - 1;
                    host.setShieldStock(n);
                    host.shieldUsed(player, n);
                } else {
                    int attack = g->getData().attack;
                    player->reduceHp(attack);
                    g->blast(b);
                    host.scoreTotal(-attack);
                    host.playerHit("bullet", attack, player->data.hp);
                }
                if (n == 0) host.removeShield(player);
                return false;
            });
        }
    }

    template <class Groups, class Planes>
    static void testPlayerBullets(const Groups& myBullets, const Planes& enemies, std::vector<Plane*>& dead)
    {
        int remaining = static_cast<int>(enemies.size());
        if (remaining <= 0) return;
        for (std::size_t i = 0; i < myBullets.size() && remaining > 0; ++i) {
            Group* g = myBullets[i];
            forEachInFlight(g, [&](Bullet* b) {
                engine::Rect box = b->getBodyBox();
                for (std::size_t j = 0; j < enemies.size(); ++j) {
                    Plane* e = enemies[j];
                    if (e->isNoDie() || !e->isAlive() || !e->isCollsion(box)) continue;
                    g->blast(b);
                    e->reduceHp(g->getData().attack);
                    if (!e->isAlive()) {
                        dead.push_back(e);
                        --remaining;
                    }
                    break;  // a bullet hits one plane, the first in list order
                }
                return remaining > 0;
            });
        }
    }
};
