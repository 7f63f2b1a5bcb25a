// config dump: the configuration store as one JSON object, members and fields named as the records.

#include "Tool.h"

#include "config/GlobalData.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// RapidJSON expects names and values to alternate inside an object, so each call here must be
// followed by exactly one value, array or object.
void key(Writer& w, const char* name) { w.Key(name); }
// Passes the length along, so a string with an embedded zero byte is written whole. It also writes
// member names known only at run time: inside an object RapidJSON takes a string at name position
// as the name.
void text(Writer& w, const std::string& s) { w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size())); }
void number(Writer& w, float v)
{
    // Under its default flags Double() rejects NaN and infinity and writes nothing, which would
    // leave a name without a value. A float is widened first and shows the digits of its stored
    // value: 0.1f comes out as 0.10000000149011612.
    if (std::isfinite(v))
        w.Double(static_cast<double>(v));
    else
        w.Null();  // JSON has no NaN or infinity
}

// The overloads pick the JSON type from the member's C++ type, so a record member changed from int
// to float changes the output without an edit here. A bool argument would be promoted to int and
// come out as 0 or 1.
void field(Writer& w, const char* name, int v) { key(w, name); w.Int(v); }
void field(Writer& w, const char* name, float v) { key(w, name); number(w, v); }
void field(Writer& w, const char* name, const std::string& v) { key(w, name); text(w, v); }
void field(Writer& w, const char* name, const std::vector<std::string>& list)
{
    key(w, name);
    // An empty list still yields its name with [], so the member does not vanish from the record.
    w.StartArray();
    for (const std::string& s : list) text(w, s);
    w.EndArray();
}
void field(Writer& w, const char* name, const std::vector<int>& list)
{
    key(w, name);
    w.StartArray();
    for (int v : list) w.Int(v);
    w.EndArray();
}
// Writes a nested object whose member names are the map's keys, in the sorted order std::map
// keeps, so equal maps print alike.
template <typename V>
void field(Writer& w, const char* name, const std::map<std::string, V>& map)
{
    key(w, name);
    w.StartObject();
    for (const auto& [k, v] : map) {
        text(w, k);
        // The choice falls at compile time: with a plain if, w.Int(v) would have to compile for
        // string values too. Float values go through number() for its null rule.
        if constexpr (std::is_same_v<V, int>) w.Int(v);
        else if constexpr (std::is_same_v<V, float>) number(w, v);
        else text(w, v);
    }
    w.EndObject();
}
// JSON member names must be strings, so the key 7 is written as "7". The caller must be at a name
// position inside an object and write one value next.
void intKey(Writer& w, int k) { std::string s = std::to_string(k); text(w, s); }

// Each write() overload emits one complete object, its members in statement order, so it fits
// wherever a value is due: in an array or after key(). A record member without a line here stays
// out of the dump.
void write(Writer& w, const TAircraftData& a)
{
    w.StartObject();
    field(w, "id", a.id);
    field(w, "name", a.name);
    field(w, "styleFrames", a.styleFrames);
    field(w, "styleAniDura", a.styleAniDura);
    field(w, "hp", a.hp);
    field(w, "maxHp", a.maxHp);
    field(w, "defence", a.defence);
    field(w, "attack", a.attack);
    field(w, "bodyCenterX", a.bodyCenterX);
    field(w, "bodyCenterY", a.bodyCenterY);
    field(w, "bodySizeW", a.bodySizeW);
    field(w, "bodySizeH", a.bodySizeH);
    field(w, "hpbarBackground", a.hpbarBackground);
    field(w, "hpbarForeground", a.hpbarForeground);
    field(w, "hpbarOffsetX", a.hpbarOffsetX);
    field(w, "hpbarOffsetY", a.hpbarOffsetY);
    // Written by hand because the elements are pointers to int lists, which no field() overload
    // takes. Grades {1, 2} and {} come out as [[1, 2], []]: an empty grade keeps its position. The
    // pointers are dereferenced, so none may be null.
    key(w, "bulletIds");
    w.StartArray();
    for (const std::vector<int>* grade : a.bulletIds) {
        w.StartArray();
        for (int id : *grade) w.Int(id);
        w.EndArray();
    }
    w.EndArray();
    field(w, "fireFrames", a.fireFrames);
    field(w, "fireAniDura", a.fireAniDura);
    field(w, "fireOnTop", a.fireOnTop);
    field(w, "fireOffsetX", a.fireOffsetX);
    field(w, "fireOffsetY", a.fireOffsetY);
    field(w, "startPosX", a.startPosX);
    field(w, "startPosY", a.startPosY);
    field(w, "wingmanIds", a.wingmanIds);
    field(w, "blastFrames", a.blastFrames);
    field(w, "blastAniDura", a.blastAniDura);
    field(w, "blastMusicId", a.blastMusicId);
    field(w, "attrs", a.attrs);
    w.EndObject();
}

void write(Writer& w, const TBulletData& b)
{
    w.StartObject();
    field(w, "id", b.id);
    field(w, "name", b.name);
    field(w, "type", b.type);
    field(w, "styleFrames", b.styleFrames);
    field(w, "styleAniDura", b.styleAniDura);
    field(w, "topOfAircraft", b.topOfAircraft);
    field(w, "musicId", b.musicId);
    field(w, "attack", b.attack);
    field(w, "interval", b.interval);
    field(w, "interval2", b.interval2);
    field(w, "interval2Cnt", b.interval2Cnt);
    field(w, "count", b.count);
    field(w, "speed", b.speed);
    field(w, "delay", b.delay);
    field(w, "bodyCenterX", b.bodyCenterX);
    field(w, "bodyCenterY", b.bodyCenterY);
    field(w, "bodySizeW", b.bodySizeW);
    field(w, "bodySizeH", b.bodySizeH);
    field(w, "angle", b.angle);
    field(w, "originOffsetX", b.originOffsetX);
    field(w, "originOffsetY", b.originOffsetY);
    field(w, "blastFrames", b.blastFrames);
    field(w, "blastAniDura", b.blastAniDura);
    field(w, "fireFrames", b.fireFrames);
    field(w, "fireAniDura", b.fireAniDura);
    field(w, "fireOnTop", b.fireOnTop);
    field(w, "fireOffsetX", b.fireOffsetX);
    field(w, "fireOffsetY", b.fireOffsetY);
    field(w, "attrs", b.attrs);
    // The entries keep their list order, and their pointers must not be null.
    key(w, "customs");
    w.StartArray();
    for (const TBulletCustomData* c : b.customs) {
        w.StartObject();
        field(w, "time", c->time);
        field(w, "x", c->x);
        field(w, "y", c->y);
        field(w, "speed", c->speed);
        field(w, "angle", c->angle);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

// Used for the rewards of level enemies and for rewardGroupMap, so a member added here shows up in
// both places. It has to be declared above write() for levels, which calls it.
void write(Writer& w, const TRewardGroupData& g)
{
    w.StartObject();
    field(w, "rewardId", g.rewardId);
    field(w, "cnt", g.cnt);
    field(w, "probability", g.probability);
    w.EndObject();
}

void write(Writer& w, const TTrackData& t)
{
    w.StartObject();
    field(w, "id", t.id);
    field(w, "name", t.name);
    field(w, "loop", t.loop);
    field(w, "startPosX", t.startPosX);
    field(w, "startPosY", t.startPosY);
    // Control points are written whatever the segment's type, and no segment is left out, so an
    // index in this array is the index in the track.
    key(w, "segments");
    w.StartArray();
    for (const TPos& p : t.segments) {
        w.StartObject();
        field(w, "dura", p.dura);
        field(w, "x", p.x);
        field(w, "y", p.y);
        field(w, "type", p.type);
        field(w, "ctrlX1", p.ctrlX1);
        field(w, "ctrlY1", p.ctrlY1);
        field(w, "ctrlX2", p.ctrlX2);
        field(w, "ctrlY2", p.ctrlY2);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

void write(Writer& w, const TLevelData& l)
{
    w.StartObject();
    field(w, "id", l.id);
    field(w, "name", l.name);
    field(w, "background", l.background);
    field(w, "musicId", l.musicId);
    // The array keeps the store's order; seq and time are plain members, and nothing is sorted by
    // them here.
    key(w, "enemies");
    w.StartArray();
    for (const TLevelEnemyData& e : l.enemies) {
        w.StartObject();
        field(w, "seq", e.seq);
        field(w, "time", e.time);
        field(w, "pause", e.pause);
        field(w, "enemyId", e.enemyId);
        field(w, "type", e.type);
        field(w, "bulletId", e.bulletId);
        field(w, "trackId", e.trackId);
        field(w, "repeat", e.repeat);
        field(w, "interval", e.interval);
        field(w, "score", e.score);
        field(w, "money", e.money);
        // The groups are expanded in place as full objects, not as references, so a group shared
        // by several enemies is repeated under each.
        key(w, "rewards");
        w.StartArray();
        for (const TRewardGroupData* g : e.rewards) write(w, *g);
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

void write(Writer& w, const TBossData& b)
{
    w.StartObject();
    field(w, "id", b.id);
    field(w, "aircraftId", b.aircraftId);
    field(w, "musicId", b.musicId);
    key(w, "burnings");
    w.StartArray();
    for (const TBossBurningData& f : b.burnings) {
        w.StartObject();
        field(w, "hpPercent", f.hpPercent);
        field(w, "x", f.x);
        field(w, "y", f.y);
        w.EndObject();
    }
    w.EndArray();
    // Phases hold steps, so arrays and objects nest several deep here. The writer keeps a stack of
    // open levels: each one must be closed, innermost first, before its next sibling starts.
    key(w, "hpActions");
    w.StartArray();
    for (const TBossHpActionData& phase : b.hpActions) {
        w.StartObject();
        field(w, "hpThreshold", phase.hpThreshold);
        field(w, "seq", phase.seq);
        field(w, "delay", phase.delay);
        field(w, "repeat", phase.repeat);
        key(w, "actions");
        w.StartArray();
        for (const TBossActionGroupData& step : phase.actions) {
            w.StartObject();
            field(w, "seq", step.seq);
            field(w, "actionName", step.actionName);
            field(w, "noDie", step.noDie);
            field(w, "delay", step.delay);
            field(w, "repeat", step.repeat);
            field(w, "bulletGradeId", step.bulletGradeId);
            field(w, "bulletFlag", step.bulletFlag);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    field(w, "armatureName", b.armatureName);
    w.EndObject();
}

void write(Writer& w, const TRewardData& r)
{
    w.StartObject();
    field(w, "id", r.id);
    field(w, "name", r.name);
    field(w, "type", r.type);
    field(w, "styleFrames", r.styleFrames);
    field(w, "styleAniDura", r.styleAniDura);
    field(w, "prompt", r.prompt);
    field(w, "musicId", r.musicId);
    field(w, "speed", r.speed);
    field(w, "maxSpeed", r.maxSpeed);
    field(w, "radius", r.radius);
    field(w, "lifeTime", r.lifeTime);
    field(w, "bodyCenterX", r.bodyCenterX);
    field(w, "bodyCenterY", r.bodyCenterY);
    field(w, "bodySizeW", r.bodySizeW);
    field(w, "bodySizeH", r.bodySizeH);
    field(w, "attrs", r.attrs);
    w.EndObject();
}

// T selects the write() overload. Those overloads have to stand above this template: they live in
// the unnamed namespace, where argument-dependent lookup at instantiation would not find a later
// one. No item may be null.
template <typename T>
void list(Writer& w, const char* name, const std::vector<T*>& items)
{
    key(w, name);
    w.StartArray();
    for (const T* item : items) write(w, *item);
    w.EndArray();
}

}  // namespace

// Reads the store as it stands and loads nothing, so the configuration must be loaded first, as
// runConfigDump() does. The result has no trailing newline.
std::string configToJson()
{
    const GlobalData& g = *GlobalData::getInstance();
    // The writer refers to this buffer, so the buffer is declared first and outlives it.
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    field(w, "logFlag", g.logFlag);
    field(w, "defaultLife", g.defaultLife);
    field(w, "defaultKiller", g.defaultKiller);
    field(w, "defaultShield", g.defaultShield);
    field(w, "defaultPlayer", g.defaultPlayer);

    key(w, "armatureList");
    w.StartArray();
    for (const TArmatureData* a : g.armatureList) {
        w.StartObject();
        field(w, "id", a->id);
        field(w, "name", a->name);
        field(w, "pngFile", a->pngFile);
        field(w, "plistFile", a->plistFile);
        field(w, "jsonFile", a->jsonFile);
        field(w, "defaultAction", a->defaultAction);
        // The keys are ints, which the map version of field() does not accept, so the pairs are
        // written one by one: 0 with the name idle gives "0": "idle".
        key(w, "actions");
        w.StartObject();
        for (const auto& [id, name] : a->actions) {
            intKey(w, id);
            text(w, name);
        }
        w.EndObject();
        w.EndObject();
    }
    w.EndArray();

    // From here to levelList, T is deduced from the pointer type of each list; an empty list
    // leaves [].
    list(w, "playerList", g.playerList);
    list(w, "enemyList", g.enemyList);
    list(w, "wingmanList", g.wingmanList);
    list(w, "bossList", g.bossList);
    list(w, "bulletList", g.bulletList);
    list(w, "trackList", g.trackList);
    list(w, "rewardList", g.rewardList);
    list(w, "levelList", g.levelList);

    key(w, "musicList");
    w.StartArray();
    for (const TMusicData* m : g.musicList) {
        w.StartObject();
        field(w, "id", m->id);
        field(w, "filename", m->filename);
        field(w, "isEffect", m->isEffect);
        w.EndObject();
    }
    w.EndArray();

    key(w, "reinforceList");
    w.StartArray();
    for (const TReinforceData* r : g.reinforceList) {
        w.StartObject();
        field(w, "id", r->id);
        field(w, "name", r->name);
        field(w, "key", r->key);
        key(w, "grades");
        w.StartArray();
        for (const TReinforceGradeData& grade : r->grades) {
            w.StartObject();
            field(w, "grade", grade.grade);
            field(w, "money", grade.money);
            field(w, "key", grade.key);
            field(w, "value", grade.value);
            field(w, "remark", grade.remark);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();

    field(w, "parameterMap", g.parameterMap);

    // The map key becomes the member name, and the record's own id is written again inside, so the
    // dump shows both.
    key(w, "achievementMap");
    w.StartObject();
    for (const auto& [id, a] : g.achievementMap) {
        intKey(w, id);
        w.StartObject();
        field(w, "id", a->id);
        field(w, "name", a->name);
        field(w, "remark", a->remark);
        field(w, "key", a->key);
        field(w, "value", a->value);
        field(w, "rewardName", a->rewardName);
        field(w, "rewardKey", a->rewardKey);
        field(w, "rewardValue", a->rewardValue);
        field(w, "finished", a->finished);
        field(w, "received", a->received);
        w.EndObject();
    }
    w.EndObject();

    // The grades are held by value here, unlike the pointers in an aircraft's bulletIds, but the
    // shape is the same: id 5 with {10, 11} and {12} gives "5": [[10, 11], [12]], line breaks
    // aside.
    key(w, "bulletGradeMap");
    w.StartObject();
    for (const auto& [id, grades] : g.bulletGradeMap) {
        intKey(w, id);
        w.StartArray();
        for (const std::vector<int>& grade : grades) {
            w.StartArray();
            for (int b : grade) w.Int(b);
            w.EndArray();
        }
        w.EndArray();
    }
    w.EndObject();

    key(w, "animationMap");
    w.StartObject();
    for (const auto& [id, a] : g.animationMap) {
        intKey(w, id);
        w.StartObject();
        field(w, "id", a->id);
        field(w, "duration", a->duration);
        field(w, "frames", a->frames);
        w.EndObject();
    }
    w.EndObject();

    key(w, "wingmanGroupMap");
    w.StartObject();
    for (const auto& [id, ids] : g.wingmanGroupMap) {
        intKey(w, id);
        w.StartArray();
        for (int a : ids) w.Int(a);
        w.EndArray();
    }
    w.EndObject();

    // The objects below carry no id member, so the id appears only as the member name.
    key(w, "hpBarMap");
    w.StartObject();
    for (const auto& [id, bar] : g.hpBarMap) {
        intKey(w, id);
        w.StartObject();
        field(w, "background", bar->background);
        field(w, "foreground", bar->foreground);
        w.EndObject();
    }
    w.EndObject();

    key(w, "rewardGroupMap");
    w.StartObject();
    for (const auto& [id, entries] : g.rewardGroupMap) {
        intKey(w, id);
        w.StartArray();
        for (const TRewardGroupData* e : entries) write(w, *e);
        w.EndArray();
    }
    w.EndObject();

    // The keys are strings, so text() writes the member name in place of intKey().
    key(w, "goodsMap");
    w.StartObject();
    for (const auto& [name, goods] : g.goodsMap) {
        text(w, name);
        w.StartObject();
        field(w, "id", goods->id);
        field(w, "goods", goods->goods);
        field(w, "price", goods->price);
        field(w, "currency", goods->currency);
        field(w, "remark", goods->remark);
        w.EndObject();
    }
    w.EndObject();

    // Closes the root object; the buffer holds complete JSON only after this call.
    w.EndObject();
    // The text is copied out by size, because the buffer is a local and ends with this function.
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Returns 1 when the configuration cannot be loaded, and then writes nothing to stdout itself;
// otherwise it returns 0 after the JSON and a newline.
int runConfigDump(const ToolOptions& options)
{
    // The loader takes this directory, so it must exist before the load; it stays in scope until
    // the dump is written.
    TempWritableDir dir;
    if (!loadConfiguration(dir)) return 1;
    // The whole text is built in memory before the first byte goes out.
    std::string json = configToJson();
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
