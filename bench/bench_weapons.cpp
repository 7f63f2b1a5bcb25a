// Weapons in battle: 60 enemy planes fire fans, rows, aimed fans and scripted shots down the
// playfield (about 2,000 bullets in flight) while three player planes fire fans and homing missiles
// up (about 300), all from pooled weapons, over the engine's fixed frame step (actions, then
// scheduled updates). Nothing collides and nothing is drawn: this is the cost of the weapons
// themselves, their schedules, the bullets' flights and the missiles' steering.
//
// The flat loop does the same arithmetic on plain arrays: the same schedules, the same volley
// geometry, the same straight flights and the same steering, with its own pools. Before anything is
// timed, both run the same 600 frames and must have the same bullets in flight, so the flat loop
// cannot drift into doing less.
//
// BM_Weapons reports engine_ns and flat_ns per frame, their ratio (goal <= 2), the time per 1,000
// bullets in flight, and the heap allocations per frame with warm pools (goal 0; counted in builds
// without sanitizers, see CountAllocations.h). Set VORTEX_BENCH_ITERATIONS to fix the iteration
// count (for callgrind: --toggle-collect='*engineFrame*' and '*flatFrame*').
#include <benchmark/benchmark.h>

#include "Compare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Sound.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "planes/Aircraft.h"
#include "renderer/Texture2D.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "weapons/BulletGroup.h"
#include "weapons/BulletGroupCreator.h"
#include "weapons/Missile.h"

// Last: it declares the C allocation functions that system headers also declare.
#include "CountAllocations.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kBlock = 8;
// Ten seconds of battle at kDt, enough for about 14 volleys of the 0.7 second weapons. These
// frames also let the pools on both sides grow before anything is timed.
constexpr int kWarmFrames = 600;
// The engine takes these sizes from the sprite frames registered in EngineBattle, while the flat
// loop uses them directly for the muzzle offset and the missile's box, so both must come from the
// same constants.
constexpr float kBulletW = 10, kBulletH = 20, kMissileW = 8, kMissileH = 24;

// The battle both sides build -------------------------------------------------------------------

std::vector<TBulletCustomData> g_script;  // the scripted weapon's shots; records point into it

// Fills in what the weapons have in common. Fields not set here, such as the burst and origin
// offset values, keep the defaults of TBulletData on both sides.
TBulletData record(const char* type, float angle, int speed, float interval)
{
    TBulletData d;
    d.id = 1;
    d.name = type;
    d.type = type;
    d.styleFrames = {"bench_bullet"};
    d.speed = speed;
    d.angle = angle;
    d.interval = interval;
    d.bodyCenterY = 4;
    d.bodySizeW = 6;
    d.bodySizeH = 12;
    return d;
}

// Builds the records in the order of the enum below, which is used to index the result. Each side
// calls this for its own copy, but the scripted record's shots are shared through pointers into
// g_script.
std::vector<TBulletData> records()
{
    std::vector<TBulletData> r;
    TBulletData fan = record("SIMPLE_CUSTOM", 270, 200, 0.7f);
    fan.attrs = {{"CNT", 5}, {"ANGLE", 12}, {"OFFSET_X", 6}};
    TBulletData row = record("PARALLEL", 270, 200, 0.7f);
    row.attrs = {{"CNT", 5}, {"OFFSET_X", 14}, {"OFFSET_ANGLE", 10}};
    TBulletData aim = record("AIM", 270, 200, 0.7f);
    aim.attrs = {{"CNT", 5}, {"ANGLE", 8}};
    TBulletData script = record("CUSTOM", 270, 200, 0);
    // Filled on the first call only: a later push_back could move the elements and leave the
    // pointers in records already handed out dangling.
    if (g_script.empty())
        for (int i = 0; i < 5; ++i) g_script.push_back({i * 0.175f, i * 6.0f - 12, -10, 200, 250.0f + i * 10});
    for (TBulletCustomData& shot : g_script) script.customs.push_back(&shot);
    TBulletData playerFan = record("SIMPLE_CUSTOM", 90, 500, 0.1f);
    playerFan.attrs = {{"CNT", 5}, {"ANGLE", 6}, {"OFFSET_X", 8}};
    TBulletData missiles = record("MISSILE", 90, 0, 0.5f);
    missiles.styleFrames = {"bench_missile"};
    missiles.attrs = {{"CNT", 2},           {"ANGLE", 20},         {"OFFSET_X", 10},         {"MISSILE_VELOCITY", 4},
                      {"MISSILE_ACCEL", 6}, {"MISSILE_TURN_RATE", 180}, {"MISSILE_MAX_ANGLE", 60}};
    r = {fan, row, aim, script, playerFan, missiles};
    return r;
}
// Must follow the order of the list assigned to r in records(). FAN to SCRIPT must also stay 0 to
// 3, because battle() picks enemy weapons with i % 4.
enum { FAN, ROW, AIM, SCRIPT, PLAYER_FAN, MISSILES };

struct PlaneSetup {
    bool enemy;
    Vec2 at;
    int weapon;  // index into records()
};

// Three player fans stand at x = 140, 240 and 340, with the missile plane on the middle one's
// spot. The enemies form 5 rows of 12, x from 20 to 460 and y from 600 to 760. As 12 is a multiple
// of 4, each column carries one weapon type, 15 planes per type.
std::vector<PlaneSetup> battle()
{
    std::vector<PlaneSetup> planes;
    for (int i = 0; i < 3; ++i) planes.push_back({false, Vec2(140.0f + 100 * i, 100), PLAYER_FAN});
    planes.push_back({false, Vec2(240, 100), MISSILES});
    for (int i = 0; i < 60; ++i)
        planes.push_back({true, Vec2(20.0f + (i % 12) * 40, 600.0f + (i / 12) * 40), i % 4});
    return planes;
}

// The engine's side ---------------------------------------------------------------------------------

class BenchPlane : public Aircraft {
public:
    // The plane is handed to the autorelease pool before it is returned, so the caller should add
    // it to a parent straight away.
    static BenchPlane* create(int planeKind, const Vec2& at)
    {
        auto* plane = new BenchPlane;
        plane->kind = planeKind;
        plane->initSpriteWithFileList({"bench_plane"}, 0);
        plane->setPosition(at);
        plane->autorelease();
        return plane;
    }
};

// Holds the lists and records whose addresses are given to the planes and weapons, so an instance
// must stay where it was built and recs must not be resized.
struct EngineBattle {
    Scene* scene = nullptr;
    Layer* layer = nullptr;
    PlaneList players, enemies;
    std::vector<BulletGroup*> weapons;  // children of the layer
    std::vector<TBulletData> recs = records();

    EngineBattle()
    {
        Director* d = Director::getInstance();
        d->reset();
        SpriteFrameCache* frames = SpriteFrameCache::getInstance();
        Texture2D* sheet = Texture2D::createSizeOnly(128, 128, "bench-weapons");
        // The names must match styleFrames in the records and the file list in BenchPlane::create,
        // and the frames must be registered before the first plane or weapon is made.
        frames->addSpriteFrame(SpriteFrame::create(sheet, Rect(0, 0, kBulletW, kBulletH)), "bench_bullet");
        frames->addSpriteFrame(SpriteFrame::create(sheet, Rect(10, 0, kMissileW, kMissileH)), "bench_missile");
        frames->addSpriteFrame(SpriteFrame::create(sheet, Rect(20, 0, 40, 60)), "bench_plane");
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        d->runWithScene(scene);
        d->stepLogic(0);  // enters the scene
        for (const PlaneSetup& setup : battle()) {
            BenchPlane* plane = BenchPlane::create(setup.enemy ? Aircraft::KIND_ENEMY : Aircraft::KIND_PLAYER, setup.at);
            layer->addChild(plane);
            // The list is passed by address while it is still filling: the player planes come
            // first in battle(), when enemies is empty.
            plane->setOtherSidePlane(setup.enemy ? &players : &enemies);
            (setup.enemy ? enemies : players).pushBack(plane);
            BulletGroup* w = BulletGroupCreator::create(layer, plane, &recs[static_cast<std::size_t>(setup.weapon)]);
            // All weapons start before the first timed step, so their schedules begin together,
            // like the zeroed clocks of the flat weapons.
            w->startShoot();
            weapons.push_back(w);
        }
    }
    ~EngineBattle()
    {
        Director::getInstance()->reset();
        AutoreleasePool::getInstance()->clear();
    }
    // Bullets in flight: enemy side, player side.
    void inFlight(int& enemy, int& player) const
    {
        // The groups' object lists are pools that also hold idle bullets, so visibility decides
        // what counts as in flight. It is the counterpart of FlatBullet::live.
        enemy = player = 0;
        for (BulletGroup* w : weapons)
            for (GameObject* b : w->getObjects())
                if (b->isVisible()) ++(w->getOwner()->getKind() == Aircraft::KIND_ENEMY ? enemy : player);
    }
};

// Kept out of line so that the function has a symbol of its own for callgrind's toggle pattern.
// The same goes for flatFrame.
[[gnu::noinline]] void engineFrame() { Director::getInstance()->stepLogic(kDt); }

// The flat side -------------------------------------------------------------------------------------

struct FlatBullet {
    // Slots are reused, so whatever is not set again at firing carries over from the last flight.
    // fireMissiles and aimCenterLine both read centerX and centerY that way.
    bool live = false;
    float x = 0, y = 0, rotation = 0, centerX = 0, centerY = 0;
    bool flipped = false;
    // The straight flight: a move from start by delta, stacked on any other motion as the engine does.
    float startX = 0, startY = 0, dx = 0, dy = 0, prevX = 0, prevY = 0, duration = 0;
    // Kept in double, so adding kDt each frame builds up less rounding error over a flight.
    double elapsed = 0;
    // Missiles.
    float speed = 0, lastTurn = 0, sizeW = 0, sizeH = 0;
    // Index into FlatBattle::planes, or -1 while the missile has no target.
    int target = -1;
    bool chosen = false;
};

struct FlatWeapon {
    TBulletData data;
    bool enemy = false;
    int owner = 0;  // index into FlatBattle::planes
    float cx = 0, cy = 0, sizeW = 0, sizeH = 0, flyDistance = kPlayfieldDiagonal;
    int burstShots = 0, nextShot = 0;
    // The value -99999 in aimAngle means that the weapon has not aimed yet; aimCenterLine tests
    // for it with a tolerance.
    float elapsed = 0, scriptClock = 0, aimAngle = -99999;
    bool delayDone = false, inBurst = false;
    std::vector<FlatBullet> pool;
    // Every slot below this index is live, so the search for a free one can start here. take and
    // giveBack keep this true.
    std::size_t freeHint = 0;

    // An attribute the record does not have reads as 0, so a fan without OFFSET_ANGLE is simply
    // not turned.
    float para(const char* name) const
    {
        auto it = data.attrs.find(name);
        return it == data.attrs.end() ? 0.0f : it->second;
    }
};

struct FlatBattle {
    std::vector<Vec2> planes;
    std::vector<int> players, enemies;  // indices into planes
    std::vector<FlatWeapon> weapons;

    // Goes through battle() in the same order as EngineBattle, so weapon i is the same weapon on
    // both sides. The body centre and size are copied out of the record because missiles start
    // again from them at each launch.
    FlatBattle()
    {
        std::vector<TBulletData> recs = records();
        for (const PlaneSetup& setup : battle()) {
            int index = static_cast<int>(planes.size());
            planes.push_back(setup.at);
            (setup.enemy ? enemies : players).push_back(index);
            FlatWeapon w;
            w.data = recs[static_cast<std::size_t>(setup.weapon)];
            w.enemy = setup.enemy;
            w.owner = index;
            w.cx = w.data.bodyCenterX;
            w.cy = w.data.bodyCenterY;
            w.sizeW = w.data.bodySizeW;
            w.sizeH = w.data.bodySizeH;
            weapons.push_back(std::move(w));
        }
    }
    void inFlight(int& enemy, int& player) const
    {
        enemy = player = 0;
        for (const FlatWeapon& w : weapons)
            for (const FlatBullet& b : w.pool)
                if (b.live) ++(w.enemy ? enemy : player);
    }
};

bool isMissile(const FlatWeapon& w) { return w.data.type == "MISSILE"; }

// Returns the first free slot, or grows the pool by one. Growing may move the bullets, so the
// result is valid only until the next take on the same weapon; the firing functions finish with
// one bullet before taking another.
FlatBullet* take(FlatWeapon& w)
{
    for (std::size_t i = w.freeHint; i < w.pool.size(); ++i)
        if (!w.pool[i].live) {
            w.freeHint = i + 1;
            w.pool[i].live = true;
            return &w.pool[i];
        }
    w.pool.emplace_back();
    w.freeHint = w.pool.size();
    w.pool.back().live = true;
    return &w.pool.back();
}

// The bullet must be an element of w.pool, since its index comes from pointer subtraction. Nothing
// is erased, so this may be called while looping over the pool.
void giveBack(FlatWeapon& w, FlatBullet& b)
{
    b.live = false;
    w.freeHint = std::min(w.freeHint, static_cast<std::size_t>(&b - w.pool.data()));
}

// Only the length of the body centre's offset is used, and it is laid along the flight direction:
// an offset of length 4 at 270 degrees becomes (0, -4).
void turnBody(const FlatWeapon& w, FlatBullet& b, float degrees)
{
    const double r = std::sqrt(static_cast<double>(w.cx) * w.cx + static_cast<double>(w.cy) * w.cy);
    const float radians = degrees * kDegToRad;
    b.centerX = static_cast<float>(r * std::cos(static_cast<double>(radians)));
    b.centerY = static_cast<float>(r * std::sin(static_cast<double>(radians)));
}

// Sets up a move of the given distance at constant speed; flatFrame then interpolates it. Setting
// prevX and prevY to the start makes the first frame see no outside motion. For example, 500 units
// at speed 200 take 2.5 seconds.
void launch(FlatBullet& b, Vec2 from, float degrees, float distance, float speed)
{
    const double radians = degrees * kDegToRad;
    b.startX = b.prevX = b.x = from.x;
    b.startY = b.prevY = b.y = from.y;
    // Computed as end point minus start, so the result carries the float rounding of the end point
    // rather than being the bare product.
    b.dx = from.x + static_cast<float>(distance * std::cos(radians)) - from.x;
    b.dy = from.y + static_cast<float>(distance * std::sin(radians)) - from.y;
    b.duration = distance / speed;
    b.elapsed = 0;
}

// Flight angles run counterclockwise from the x axis, picture rotation clockwise from up. Weapons
// aimed downward get a further half turn, so a 270 degree shot from a 270 degree weapon has
// rotation 90 - 270 + 180 = 0, and a 282 degree one has -12. The weapon's angle decides this, not
// the bullet's.
float rotationFor(const FlatWeapon& w, float degrees)
{
    bool downward = std::sin(static_cast<double>(w.data.angle * kDegToRad)) <= 0;
    return 90.0f - degrees + (downward ? 180.0f : 0.0f);
}

void placeAndFly(FlatWeapon& w, FlatBullet& b, Vec2 p, float offsetX, float degrees, bool mirrored)
{
    // Downward weapons mirror the offset, so that a fan opens outward. The first bullet of the
    // enemy fan has offset -12 and angle 270 + 24 = 294: it starts 12 to the right of the plane
    // and flies down to the right.
    if (w.data.angle > 0 && w.data.angle < 180) {
        p.x += offsetX;
        p.y += kBulletH * 0.5f;
    } else {
        p.x -= offsetX;
        p.y -= kBulletH * 0.5f;
    }
    b.x = p.x;
    b.y = p.y;
    b.rotation = rotationFor(w, degrees);
    b.flipped = mirrored;
    turnBody(w, b, degrees);
    launch(b, p, degrees, w.flyDistance, static_cast<float>(w.data.speed));
}

// Returns the angle to the nearest target inside the playfield, or the weapon's own angle if there
// is none. Within a burst the first aim is kept, so its bullets fly parallel to one centre line;
// otherwise each bullet aims anew.
float aimCenterLine(FlatBattle& f, FlatWeapon& w, const FlatBullet& b, const Vec2& from)
{
    if (std::fabs(static_cast<double>(w.aimAngle) + 99999.0) > 0.01 && w.inBurst) return w.aimAngle;
    const std::vector<int>& targets = w.enemy ? f.players : f.enemies;
    int nearest = -1;
    float best = kPlayfieldDiagonal;
    for (int t : targets) {
        const Vec2& at = f.planes[static_cast<std::size_t>(t)];
        if (at.x < 0 || at.x > kPlayfieldWidth || at.y < 0 || at.y > kPlayfieldHeight) continue;
        float d = at.distance(from);
        if (d < best) {
            best = d;
            nearest = t;
        }
    }
    if (nearest < 0) return w.data.angle;
    // The bullet's centre is still that of its last flight, or (0, 0) in a new slot, because
    // placeAndFly turns it only after the aim is taken.
    Vec2 aim = f.planes[static_cast<std::size_t>(nearest)] + Vec2(b.centerX, b.centerY);
    w.aimAngle = std::atan2(aim.y - from.y, aim.x - from.x) * 57.29578f;
    return w.aimAngle;
}

// Finds the offset and angle of the first bullet so that the volley is centred. With n = 5, s = 6,
// a = 12 it gives -12 and 24, and the middle bullet lands on 0. With n = 2, s = 10, a = 20 it
// gives -5 and 10, with no bullet on the centre line.
void fanStart(int n, float s, float a, float& x0, float& a0)
{
    if (n % 2 != 0) {
        x0 = static_cast<float>((1 - n) / 2) * s;
        a0 = static_cast<float>((n - 1) / 2) * a;
    } else {
        x0 = -(static_cast<float>(n / 2 - 1) * s + s * 0.5f);
        a0 = static_cast<float>(n / 2 - 1) * a + a * 0.5f;
    }
}

// Serves both SIMPLE_CUSTOM and AIM, which differ only in the centre line. A missing or zero CNT
// still fires one bullet, unlike fireRow.
void fireFan(FlatBattle& f, FlatWeapon& w)
{
    const int n = std::max(1, static_cast<int>(w.para("CNT")));
    const float a = w.para("ANGLE"), s = w.para("OFFSET_X"), e = w.para("OFFSET_ANGLE");
    float x0 = 0, a0 = 0;
    fanStart(n, s, a, x0, a0);
    for (int i = 0; i < n; ++i) {
        FlatBullet& b = *take(w);
        Vec2 p = f.planes[static_cast<std::size_t>(w.owner)];
        p.y += w.data.originOffsetY;
        float c = w.data.type == "AIM" ? aimCenterLine(f, w, b, p) : w.data.angle;
        // Angles fall as offsets rise: five bullets 12 degrees apart get 24, 12, 0, -12 and -24.
        // Bullets with a positive angle offset are flipped.
        float angleOffset = a0 - a * i;
        placeAndFly(w, b, p, x0 + s * i + w.data.originOffsetX, c + e + angleOffset, angleOffset > 0);
    }
}

void fireRow(FlatBattle& f, FlatWeapon& w)
{
    const int n = static_cast<int>(w.para("CNT"));
    if (n < 2) return;
    const float e = w.para("OFFSET_ANGLE");
    // Dividing by the cosine widens the spacing as the row tilts: 14 at 10 degrees becomes about
    // 14.2. Together with the y shift below, this sets the enemy row nearly square to its 280
    // degree flight.
    const float s = static_cast<float>(w.para("OFFSET_X") / std::fabs(std::cos(std::fabs(e) * 0.017453292384743690)));
    float x0 = 0, unused = 0;
    fanStart(n, s, 0, x0, unused);
    const double k = std::sin(e * 0.017453292);
    for (int i = 0; i < n; ++i) {
        float x = x0 + s * i;
        FlatBullet& b = *take(w);
        Vec2 p = f.planes[static_cast<std::size_t>(w.owner)];
        p.y += static_cast<float>(-x * k) + w.data.originOffsetY;
        float ox = x + w.data.originOffsetX;
        placeAndFly(w, b, p, ox, w.data.angle + e, ox > 0);
    }
}

// Unlike placeAndFly, this does not mirror the shot's x for downward weapons, and the shot's own
// angle decides whether it starts above or below its point.
void fireShot(FlatBattle& f, FlatWeapon& w, const TBulletCustomData& shot)
{
    FlatBullet& b = *take(w);
    Vec2 p = f.planes[static_cast<std::size_t>(w.owner)] + Vec2(shot.x, shot.y);
    b.x = p.x;
    b.y = p.y;
    b.rotation = rotationFor(w, shot.angle);
    b.flipped = false;
    p.y += (shot.angle > 0 && shot.angle < 180) ? kBulletH * 0.5f : -kBulletH * 0.5f;
    turnBody(w, b, shot.angle);
    launch(b, p, shot.angle, 932.95233f, shot.speed);
}

// Missiles get no launch: they have no fixed path, and steer moves them frame by frame from the
// rotation and speed set here.
void fireMissiles(FlatBattle& f, FlatWeapon& w)
{
    const int n = std::max(1, static_cast<int>(w.para("CNT")));
    const float a = w.para("ANGLE"), s = w.para("OFFSET_X");
    float x0 = 0, a0 = 0;
    fanStart(n, s, a, x0, a0);
    // Rotation is clockwise, so the sign is turned to make the volley spread outward. Two missiles
    // 20 degrees apart start at x = -5 with rotation -10 and at x = 5 with rotation 10.
    a0 = -a0;
    for (int i = 0; i < n; ++i) {
        FlatBullet& m = *take(w);
        m.speed = w.para("MISSILE_VELOCITY");
        m.lastTurn = 0;
        m.chosen = false;
        m.target = -1;
        // Speed, target and size are set again at every launch because steer changes them during
        // the flight.
        m.sizeW = w.sizeW;
        m.sizeH = w.sizeH;
        // Only a slot without a centre takes the weapon's. A reused one keeps its last centre,
        // whose length steer preserves.
        if (m.centerX == 0 && m.centerY == 0) {
            m.centerX = w.cx;
            m.centerY = w.cy;
        }
        Vec2 p = f.planes[static_cast<std::size_t>(w.owner)];
        p.x += x0 + s * i + w.data.originOffsetX;
        p.y += kMissileH * 0.5f + w.data.originOffsetY;
        m.x = p.x;
        m.y = p.y;
        m.rotation = 90 - w.data.angle + (a0 + a * i);
        m.flipped = x0 + s * i > 0;
    }
}

void schedule(FlatBattle& f, FlatWeapon& w, float dt)
{
    if (w.data.type == "CUSTOM") {
        w.scriptClock += dt;
        const std::vector<TBulletCustomData*>& shots = w.data.customs;
        // Fires every shot that is due, so several can leave in one frame. The loop stops at the
        // first shot not yet due, which requires the script to be sorted by time. After the last
        // shot the clock restarts from 0 and any overshoot is dropped.
        while (w.nextShot < static_cast<int>(shots.size())) {
            const TBulletCustomData& shot = *shots[static_cast<std::size_t>(w.nextShot)];
            if (w.scriptClock < shot.time) return;
            fireShot(f, w, shot);
            ++w.nextShot;
        }
        w.nextShot = 0;
        w.scriptClock = 0;
        return;
    }
    w.elapsed += dt;
    // No start delay in this battle; the burst counters as the engine keeps them.
    const int n = w.burstShots, k = w.data.interval2Cnt;
    // With k = 3, shots go at 0, 1 and 2 times interval2. The other branch then waits interval + 3
    // * interval2 and fires the first shot of the next burst, which is why it sets burstShots to
    // 1. It clears inBurst, so that shot aims afresh. With k = 0, one volley goes per interval.
    if (n < k) {
        if (w.elapsed < n * w.data.interval2) return;
        w.burstShots = n + 1;
        w.inBurst = true;
    } else {
        if (w.elapsed < w.data.interval + k * w.data.interval2) return;
        w.burstShots = 1;
        w.elapsed = 0;
        w.inBurst = false;
    }
    if (isMissile(w))
        fireMissiles(f, w);
    else if (w.data.type == "PARALLEL")
        fireRow(f, w);
    else
        fireFan(f, w);
}

// Looks only at missiles of the same weapon; those of other weapons may share a target.
bool chasedByAnother(const FlatWeapon& w, const FlatBullet& self, int plane)
{
    for (const FlatBullet& m : w.pool)
        if (&m != &self && m.live && m.target == plane) return true;
    return false;
}

// One frame of a live missile: leave the window, pick a target, turn, move, speed up. The window
// test comes first and so uses the position of the previous frame.
void steer(FlatBattle& f, FlatWeapon& w, FlatBullet& m, float dt)
{
    // Leaving the window: the box of the turned picture.
    const double r = m.rotation * kDegToRad;
    const float c = static_cast<float>(std::fabs(std::cos(r))), s = static_cast<float>(std::fabs(std::sin(r)));
    // Half extents of the rotated rectangle's bounding box: 4 by 12 upright, 12 by 4 at 90
    // degrees. The missile is given back only once this box is wholly outside the playfield.
    const float hw = (c * kMissileW + s * kMissileH) * 0.5f, hh = (s * kMissileW + c * kMissileH) * 0.5f;
    if (m.x - hw > kPlayfieldWidth || m.x + hw < 0 || m.y - hh > kPlayfieldHeight || m.y + hh < 0) {
        giveBack(w, m);
        return;
    }
    // The search repeats each frame until it succeeds; after that the target is kept for the rest
    // of the flight.
    if (m.target < 0 && !m.chosen) {
        const bool several = f.enemies.size() >= 2;
        float best = kPlayfieldDiagonal;
        int nearest = -1;
        for (int t : f.enemies) {
            const Vec2& p = f.planes[static_cast<std::size_t>(t)];
            if (p.x < 0 || p.x > kPlayfieldWidth || p.y < 0 || p.y > kPlayfieldHeight) continue;
            if (several && chasedByAnother(w, m, t)) continue;
            float d = p.distance(Vec2(m.x, m.y));
            float theta = std::atan2(m.y - p.y, m.x - p.x) * 57.29578f;
            // theta points from the target to the missile, so it is -90 when the target is
            // straight above. The test admits targets within MISSILE_MAX_ANGLE of straight up,
            // whichever way the missile is facing.
            if (d < best && std::fabs(theta + 90) <= w.para("MISSILE_MAX_ANGLE")) {
                best = d;
                nearest = t;
            }
        }
        if (nearest >= 0) {
            m.target = nearest;
            m.chosen = true;
        }
    }
    if (m.target >= 0) {
        const Vec2& t = f.planes[static_cast<std::size_t>(m.target)];
        const float rot = m.rotation;
        const float theta = std::atan2(m.y - t.y, m.x - t.x) * 57.29578f;
        // The wanted rotation is -theta - 90, but theta jumps by 360 at the half circle. The cases
        // below add or take a full turn to choose the short way round. With theta = 170 and rot =
        // 30, delta is -290, so u = 190 and the missile turns 70 clockwise.
        const float delta = -theta - 90 - rot;
        float u;
        if (delta < -90 && delta + 360 < 90)
            u = 360 - theta;
        else if (delta > 90 && delta - 360 > -90)
            u = -theta - 360;
        else if (std::fabs(m.lastTurn + theta) > 180)
            u = m.lastTurn > 0 ? 360 - theta : (m.lastTurn < 0 ? -theta - 360 : -theta);
        else
            u = -theta;
        m.lastTurn = u;
        // At 180 degrees per second this allows 3 degrees per frame.
        const float most = w.para("MISSILE_TURN_RATE") * dt;
        m.rotation = rot + std::clamp(u - 90 - rot, -most, most);
    }
    const double rho = m.rotation * kDegToRad;
    // Speed is in units per frame and is not scaled by dt, while the acceleration is per second:
    // it starts at 4 and grows by 0.1 each frame.
    m.x += static_cast<float>(std::sin(rho) * m.speed);
    m.y += static_cast<float>(std::cos(rho) * m.speed);
    const float length = std::sqrt(m.centerX * m.centerX + m.centerY * m.centerY);
    const double phi = (90 - m.rotation) * kDegToRad;
    m.centerX = static_cast<float>(length * std::cos(phi));
    m.centerY = static_cast<float>(length * std::sin(phi));
    const float turned = std::fabs(m.rotation);
    if (turned > 45 && turned < 135) {
        m.sizeW = w.sizeH;
        m.sizeH = w.sizeW;
    }
    m.speed += dt * w.para("MISSILE_ACCEL");
}

// A bullet fired in this frame first moves in the next one, as flights come before schedules; a
// new missile is steered at once, because steering comes last.
[[gnu::noinline]] void flatFrame(FlatBattle& f)
{
    // The flights first (the engine steps actions before scheduled updates).
    for (FlatWeapon& w : f.weapons) {
        if (isMissile(w)) continue;
        for (FlatBullet& b : w.pool) {
            if (!b.live) continue;
            b.elapsed += kDt;
            // Clamped to 0 to 1, so the last step ends exactly at the end point. A zero duration
            // finishes at once instead of dividing by zero.
            float t = b.duration > 0 ? static_cast<float>(std::min(1.0, std::max(0.0, b.elapsed / b.duration))) : 1.0f;
            // Anything that moved the bullet since the last frame shifts the whole path. Nothing
            // does so here, so the sum adds 0, but the arithmetic is part of the work being
            // compared.
            b.startX += b.x - b.prevX;
            b.startY += b.y - b.prevY;
            b.x = b.prevX = b.startX + b.dx * t;
            b.y = b.prevY = b.startY + b.dy * t;
            if (t >= 1) giveBack(w, b);
        }
    }
    for (FlatWeapon& w : f.weapons) schedule(f, w, kDt);
    for (FlatWeapon& w : f.weapons)
        if (isMissile(w))
            for (FlatBullet& m : w.pool)
                if (m.live) steer(f, w, m, kDt);
}

// Both sides over the same frames: the same bullets in flight on each side, to within a volley's
// worth of frame-order differences.
bool flatMatchesEngine(EngineBattle& e, FlatBattle& f, std::string& why)
{
    // Advances both sides in lockstep and leaves them warmed up: BM_Weapons goes on timing from
    // this state.
    for (int frame = 0; frame < kWarmFrames; ++frame) {
        engineFrame();
        flatFrame(f);
    }
    int ee = 0, ep = 0, fe = 0, fp = 0;
    e.inFlight(ee, ep);
    f.inFlight(fe, fp);
    // Allows a difference of 5 bullets or 1 percent of the engine's count, whichever is larger: 20
    // at 2,000, 5 at 300.
    auto close = [](int a, int b) { return std::abs(a - b) <= std::max(5, a / 100); };
    // The minimum counts keep two nearly empty battles from passing as equal.
    if (!close(ee, fe) || !close(ep, fp) || ee < 1800 || ep < 250) {
        why = "in flight, enemy/player: engine " + std::to_string(ee) + "/" + std::to_string(ep) + ", flat " +
              std::to_string(fe) + "/" + std::to_string(fp);
        return false;
    }
    return true;
}

void BM_Weapons(benchmark::State& state)
{
    Sound::turnOffBulletSound();
    EngineBattle e;
    FlatBattle f;
    std::string why;
    if (!flatMatchesEngine(e, f, why)) {
        state.SkipWithError(("the flat loop does not compute what the weapons do: " + why).c_str());
        return;
    }
    // Building the two battles has already allocated, so a count of 0 means the counter is not
    // working, and a result of no allocations per frame would prove nothing.
    if (VORTEX_COUNT_ALLOCATIONS && allocationCount() == 0) {
        state.SkipWithError("heap allocations are not being counted");
        return;
    }
    Comparison c = compareInBlocks(
        state, kBlock, [&] { engineFrame(); }, [&] { flatFrame(f); }, [] { return allocationCount(); });
    reportComparison(state, c, "flat");
    int enemy = 0, player = 0;
    // Taken once, after the timed frames; the time per 1,000 bullets rests on this count as a
    // stand for the whole run.
    e.inFlight(enemy, player);
    state.counters["enemy_bullets"] = enemy;
    state.counters["player_bullets"] = player;
    state.counters["engine_ns_per_1000_bullets"] = c.engineNs / c.frames / ((enemy + player) / 1000.0);
    if (VORTEX_COUNT_ALLOCATIONS) state.counters["allocs/frame"] = static_cast<double>(c.engineAllocs) / c.frames;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const char* fixed = std::getenv("VORTEX_BENCH_ITERATIONS");
    // An unset variable or text that is not a number gives 0, which leaves the iteration count to
    // the library.
    long iterations = fixed ? std::atol(fixed) : 0;
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark("BM_Weapons", BM_Weapons);
    b->Unit(benchmark::kMillisecond);
    if (iterations > 0) b->Iterations(iterations);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
