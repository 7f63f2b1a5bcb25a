-- Vortex configuration database: every table and column the game reads.
-- Keys and counts are INTEGER, tuning values REAL, names TEXT. The game builds its conditions as
-- quoted text (GROUP_ID = '3'); INTEGER affinity makes SQLite compare such text as a number.

create table PARAMETER (
  KEY   text not null,
  VALUE text
);

-- ---- media ----

create table MUSIC (
  ID        integer not null,
  FILENAME  text,      -- base name under sound/ogg/ (".ogg" added), or a name with an extension
  IS_EFFECT integer    -- 1 effect, 0 background music
);

create table ANIMATION (
  ID       integer not null,
  DURATION real      -- seconds each frame is shown
);

create table ANIMATION_FILE (
  ANIMATION_ID integer not null,
  SEQ          integer not null,
  FILENAME     text  -- sprite-frame name
);

create table ARMATURE (
  ID             integer not null,
  NAME           text,
  PNG_FILE       text,
  PLIST_FILE     text,
  JSON_FILE      text,
  DEFAULT_ACTION text
);

create table ARMATURE_ACTION (
  ID          integer not null,
  ARMATURE_ID integer not null,
  ACTION_NAME text
);

create table HPBAR (
  ID         integer not null,
  FOREGROUND text,
  BACKGROUND text
);

-- ---- weapons and aircraft ----

create table BULLET (
  ID              integer not null,
  NAME            text,
  TYPE            text,     -- SIMPLE, SIMPLE_TWO, SIMPLE_CUSTOM, AIM, PARALLEL, AIM_PARALLEL, CUSTOM, MISSILE
  TOP_OF_AIRCRAFT integer,
  MUSIC_ID        integer,
  ATTACK          integer,
  INTERVAL        real,
  INTERVAL_2      real,
  INTERVAL_2_CNT  integer,
  COUNT           integer,  -- bullet limit; 0 or less: none
  SPEED           real,     -- points per second
  DELAY           real,
  BODY_CENTER_X   real,
  BODY_CENTER_Y   real,
  BODY_SIZE_W     real,
  BODY_SIZE_H     real,
  ANGLE           real,     -- degrees counter-clockwise from +x; 90 up, 270 down
  ORIGIN_OFFSET_X real,
  ORIGIN_OFFSET_Y real,
  FIRE_ON_TOP     integer,
  FIRE_OFFSET_X   real,
  FIRE_OFFSET_Y   real,
  STYLE_ANI_ID    integer,
  BLAST_ANI_ID    integer,
  FIRE_ANI_ID     integer
);

create table BULLET_ATTR (
  BULLET_ID integer not null,
  KEY       text not null,
  VALUE     real
);

create table BULLET_CUSTOM (
  BULLET_ID integer not null,
  TIME      real,
  X         real,
  Y         real,
  SPEED     real,
  ANGLE     real
);

create table BULLET_GRADE (
  ID        integer not null,  -- grade group
  GRADE     integer not null,
  BULLET_ID integer not null
);

create table AIRCRAFT (
  ID              integer not null,
  NAME            text,
  TYPE            text,     -- PLAYER, ENEMY or WINGMAN
  HP              integer,
  ATTACK          integer,
  DEFENCE         integer,
  HPBAR_OFFSET_X  real,
  HPBAR_OFFSET_Y  real,
  BODY_CENTER_X   real,
  BODY_CENTER_Y   real,
  BODY_SIZE_W     real,
  BODY_SIZE_H     real,
  FIRE_ON_TOP     integer,
  FIRE_OFFSET_X   real,
  FIRE_OFFSET_Y   real,
  START_POS_X     integer,
  START_POS_Y     integer,
  STYLE_ANI_ID    integer,
  BLAST_ANI_ID    integer,
  FIRE_ANI_ID     integer,
  BLAST_MUSIC_ID  integer,
  HPBAR_ID        integer,
  BULLET_GRADE_ID integer,
  BULLET_ID       integer,  -- the single weapon when there is no grade group
  WINGMAN_ID      integer
);

create table AIRCRAFT_ATTR (
  AIRCRAFT_ID integer not null,
  KEY         text not null,   -- ATTACK_LEVEL, HP_LEVEL, WINGMAN_LEVEL, MISSILE_LEVEL (stars 0..5)
  VALUE       integer
);

create table WINGMAN (
  ID          integer not null,  -- wingman group
  AIRCRAFT_ID integer not null
);

-- ---- tracks, levels, bosses ----

create table TRACK (
  ID          integer not null,
  NAME        text,
  LOOP        integer,
  START_POS_X real,
  START_POS_Y real
);

create table TRACK_SEGMENT (
  TRACK_ID integer not null,
  SEQ      integer not null,
  DURA     real,
  X        integer,
  Y        real,
  TYPE     text,  -- LINE or BESSEL
  CTRL_X_1 real,
  CTRL_Y_1 real,
  CTRL_X_2 real,
  CTRL_Y_2 real
);

create table LEVEL (
  ID             integer not null,
  NAME           text,
  MUSIC_ID       integer,
  BG_GROUP_ID    integer,
  ENEMY_GROUP_ID integer
);

create table LEVEL_BACKGROUND (
  GROUP_ID integer not null,
  ZORDER   integer,
  FILENAME text
);

create table LEVEL_ENEMY (
  GROUP_ID        integer not null,
  SEQ             integer not null,
  TIME            real,     -- seconds after the previous entry (a pause entry: after the last copy)
  PAUSE           integer,
  ENEMY_ID        integer,  -- an enemy aircraft (TYPE 1) or a boss (TYPE 2)
  TYPE            integer,
  BULLET_ID       integer,
  TRACK_ID        integer,
  REPEAT          integer,
  INTERVAL        real,
  SCORE           integer,
  MONEY           integer,
  REWARD_GROUP_ID integer
);

create table BOSS (
  ID           integer not null,
  AIRCRAFT_ID  integer,
  MUSIC_ID     integer,
  HP_ACTION_ID integer,
  ARMATURE_ID  integer
);

create table BOSS_HP_ACTION (
  GROUP_ID        integer not null,
  HP_THRESHOLD    integer,  -- percent of the maximum hit points
  SEQ             integer,
  DELAY           real,
  REPEAT          integer,  -- negative: for ever
  ACTION_GROUP_ID integer
);

create table BOSS_ACTION_GROUP (
  GROUP_ID           integer not null,
  SEQ                integer not null,
  ARMATURE_ACTION_ID integer,
  NO_DIE             integer,
  DELAY              real,
  REPEAT             integer,
  BULLET_GRADE_ID    integer,
  BULLET_FLAG        integer  -- 0 keep, 1 rebuild unless the same action, 2 rebuild
);

-- ---- rewards and economy ----

create table REWARD (
  ID            integer not null,
  NAME          text,
  TYPE          text,  -- WEAPON, DEFENCE, HEALTH, KILLER, SHIELD, MONEY
  STYLE_ANI_ID  integer,
  MUSIC_ID      integer,
  PROMPT        text,  -- sprite frame shown when picked up
  SPEED         real,
  MAX_SPEED     real,
  RADIUS        real,
  LIFE_TIME     real,
  BODY_CENTER_X real,
  BODY_CENTER_Y real,
  BODY_SIZE_W   real,
  BODY_SIZE_H   real
);

create table REWARD_ATTR (
  REWARD_ID integer not null,
  KEY       text not null,
  VALUE     real
);

create table REWARD_GROUP (
  GROUP_ID    integer not null,
  REWARD_ID   integer not null,
  CNT         integer,
  PROBABILITY real
);

create table REINFORCE (
  ID   integer not null,
  NAME text,
  KEY  text   -- the progress key of the item's level
);

create table REINFORCE_GRADE (
  REINFORCE_ID integer not null,
  GRADE        integer not null,
  MONEY        integer,
  KEY          text,  -- "reinforce_value_" + KEY is the progress key of the effect value
  VALUE        real,
  REMARK       text
);

create table ACHIEVEMENT (
  ID           integer not null,
  NAME         text,
  REMARK       text,
  KEY          text,
  VALUE        integer,
  REWARD_NAME  text,
  REWARD_KEY   text,
  REWARD_VALUE integer
);

create table GOODS (
  ID       integer not null,
  GOODS    text not null,
  PRICE    integer,
  CURRENCY text,   -- "coin": paid with the in-game money
  REMARK   text
);
