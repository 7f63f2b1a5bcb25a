-- Pick-ups and drop groups
-- Rows only; the tables are in 00-schema.sql.


-- The six kinds of pick-up. SPEED drift, MAX_SPEED pull towards the player within RADIUS, LIFE_TIME
-- seconds of bouncing (for coins: the time they spread before falling).
insert into REWARD (ID, NAME, TYPE, STYLE_ANI_ID, MUSIC_ID, PROMPT, SPEED, MAX_SPEED, RADIUS, LIFE_TIME, BODY_CENTER_X, BODY_CENTER_Y, BODY_SIZE_W, BODY_SIZE_H) values
  (1, 'Weapon upgrade', 'WEAPON', 90, 222, 'prompt_weapon.png', 100.0, 450.0, 110.0, 8.0, 0.0, 0.0, 36.0, 36.0),
  (2, 'Armour', 'DEFENCE', 91, 222, 'prompt_defence.png', 100.0, 450.0, 110.0, 8.0, 0.0, 0.0, 36.0, 36.0),
  (3, 'Repair kit', 'HEALTH', 92, 222, 'prompt_health.png', 100.0, 450.0, 110.0, 8.0, 0.0, 0.0, 36.0, 36.0),
  (4, 'Killer formation', 'KILLER', 93, 222, 'prompt_killer.png', 90.0, 450.0, 110.0, 9.0, 0.0, 0.0, 36.0, 36.0),
  (5, 'Shield', 'SHIELD', 94, 222, 'prompt_shield.png', 90.0, 450.0, 110.0, 9.0, 0.0, 0.0, 36.0, 36.0),
  (6, 'Coin', 'MONEY', 95, 221, '', 140.0, 320.0, 150.0, 0.7, 0.0, 0.0, 24.0, 24.0);

-- SCORE counts towards the level's score base; DEFENCE is the share of damage taken while the
-- armour lasts DEFENCE_DURA seconds; HP is repaired; WINGMAN_ID names the killer formation's bomber.
insert into REWARD_ATTR (REWARD_ID, KEY, VALUE) values
  (1, 'SCORE', 100.0),
  (2, 'DEFENCE', 0.5),
  (2, 'DEFENCE_DURA', 10.0),
  (2, 'SCORE', 100.0),
  (3, 'HP', 120.0),
  (3, 'SCORE', 100.0),
  (4, 'WINGMAN_ID', 60.0),
  (4, 'SCORE', 200.0),
  (5, 'SCORE', 200.0),
  (6, 'SCORE', 5.0);

-- Drop groups: 1 small enemies, 2 medium, 3 large, 4 bosses, 5 a sure weapon upgrade, 6 a sure repair,
-- 7 a shield (or, in a level already won, a weapon upgrade). At most one pick-up per enemy: the first
-- entry that wins its draw.
insert into REWARD_GROUP (GROUP_ID, REWARD_ID, CNT, PROBABILITY) values
  (1, 1, 1, 0.04),
  (1, 3, 1, 0.02),
  (2, 4, 1, 0.02),
  (2, 5, 1, 0.03),
  (2, 1, 1, 0.12),
  (2, 2, 1, 0.05),
  (2, 3, 1, 0.06),
  (3, 4, 1, 0.06),
  (3, 5, 1, 0.08),
  (3, 1, 1, 0.35),
  (3, 2, 1, 0.15),
  (3, 3, 1, 0.2),
  (4, 5, 1, 0.5),
  (4, 1, 1, 1.0),
  (5, 1, 1, 1.0),
  (6, 3, 1, 1.0),
  (7, 5, 1, 1.0),
  (7, 1, 1, 1.0);
