-- Indexes on the columns the loaders' per-record queries look up (a level's enemy entries, a boss
-- phase's steps, a boss's phases). Data only: no statement changes, and an equality lookup on one
-- column gives its rows in table order, as the full scan did, so every result keeps its order.
create index LEVEL_ENEMY_GROUP on LEVEL_ENEMY (GROUP_ID);
create index BOSS_HP_ACTION_GROUP on BOSS_HP_ACTION (GROUP_ID);
create index BOSS_ACTION_GROUP_GROUP on BOSS_ACTION_GROUP (GROUP_ID);
