-- Aircraft: player planes, wingmen, the killer formation, enemies, boss hulls
-- Rows only; the tables are in 00-schema.sql.


-- The six player planes in hangar order: Falcon, Lancer, Tempest, Phoenix, Viper, Titan.
insert into AIRCRAFT (ID, NAME, TYPE, HP, ATTACK, DEFENCE, HPBAR_OFFSET_X, HPBAR_OFFSET_Y, BODY_CENTER_X, BODY_CENTER_Y, BODY_SIZE_W, BODY_SIZE_H, FIRE_ON_TOP, FIRE_OFFSET_X, FIRE_OFFSET_Y, START_POS_X, START_POS_Y, STYLE_ANI_ID, BLAST_ANI_ID, FIRE_ANI_ID, BLAST_MUSIC_ID, HPBAR_ID, BULLET_GRADE_ID, BULLET_ID, WINGMAN_ID) values
  (1, 'Falcon', 'PLAYER', 300, 100, 0, 0.0, 0.0, 0.0, -4.0, 34.0, 44.0, 1, 0.0, 74.0, 240, -60, 1, 50, 40, 212, 0, 11, 0, 1),
  (2, 'Lancer', 'PLAYER', 240, 100, 0, 0.0, 0.0, 0.0, -4.0, 34.0, 44.0, 1, 0.0, 74.0, 240, -60, 2, 50, 40, 212, 0, 12, 0, 1),
  (3, 'Tempest', 'PLAYER', 300, 100, 0, 0.0, 0.0, 0.0, -4.0, 34.0, 44.0, 1, 0.0, 74.0, 240, -60, 3, 50, 40, 212, 0, 13, 0, 2),
  (4, 'Phoenix', 'PLAYER', 360, 100, 0, 0.0, 0.0, 0.0, -4.0, 34.0, 44.0, 1, 0.0, 74.0, 240, -60, 4, 50, 40, 212, 0, 14, 0, 2),
  (5, 'Viper', 'PLAYER', 180, 100, 0, 0.0, 0.0, 0.0, -4.0, 34.0, 44.0, 1, 0.0, 74.0, 240, -60, 5, 50, 40, 212, 0, 15, 0, 1),
  (6, 'Titan', 'PLAYER', 420, 100, 0, 0.0, 0.0, 0.0, -4.0, 34.0, 44.0, 1, 0.0, 74.0, 240, -60, 6, 50, 40, 212, 0, 16, 0, 2);

-- Wingmen (51-54, START_POS is the offset from the leader) and the killer formation's bomber (60).
insert into AIRCRAFT (ID, NAME, TYPE, HP, ATTACK, DEFENCE, HPBAR_OFFSET_X, HPBAR_OFFSET_Y, BODY_CENTER_X, BODY_CENTER_Y, BODY_SIZE_W, BODY_SIZE_H, FIRE_ON_TOP, FIRE_OFFSET_X, FIRE_OFFSET_Y, START_POS_X, START_POS_Y, STYLE_ANI_ID, BLAST_ANI_ID, FIRE_ANI_ID, BLAST_MUSIC_ID, HPBAR_ID, BULLET_GRADE_ID, BULLET_ID, WINGMAN_ID) values
  (51, 'Light escort', 'WINGMAN', 100, 0, 0, 0.0, 0.0, 0.0, 0.0, 26.0, 26.0, 0, 0.0, 0.0, 52, -18, 11, 50, 0, 211, 0, 21, 0, 0),
  (52, 'Heavy escort', 'WINGMAN', 140, 0, 0, 0.0, 0.0, 0.0, 0.0, 28.0, 28.0, 0, 0.0, 0.0, 84, -34, 12, 50, 0, 211, 0, 22, 0, 0),
  (53, 'Light escort II', 'WINGMAN', 120, 0, 0, 0.0, 0.0, 0.0, 0.0, 26.0, 26.0, 0, 0.0, 0.0, 52, -18, 11, 50, 0, 211, 0, 23, 0, 0),
  (54, 'Heavy escort II', 'WINGMAN', 160, 0, 0, 0.0, 0.0, 0.0, 0.0, 28.0, 28.0, 0, 0.0, 0.0, 84, -34, 12, 50, 0, 211, 0, 24, 0, 0),
  (60, 'Killer bomber', 'WINGMAN', 200, 200, 0, 0.0, 0.0, 0.0, 0.0, 60.0, 60.0, 0, 0.0, 0.0, 0, 0, 13, 50, 0, 212, 0, 25, 0, 0);

-- Enemies: id = 100 x tier + type. 01 Scout, 02 Dart, 03 Hornet, 04 Bomber, 05 Gunship, 06 Sniper,
-- 07 Drone, 08 Minelayer, 09 Interceptor, 10 Turret barge, 11 Carrier, 12 Elite. Tier 2 and 3 are
-- the later levels' stronger variants.
insert into AIRCRAFT (ID, NAME, TYPE, HP, ATTACK, DEFENCE, HPBAR_OFFSET_X, HPBAR_OFFSET_Y, BODY_CENTER_X, BODY_CENTER_Y, BODY_SIZE_W, BODY_SIZE_H, FIRE_ON_TOP, FIRE_OFFSET_X, FIRE_OFFSET_Y, START_POS_X, START_POS_Y, STYLE_ANI_ID, BLAST_ANI_ID, FIRE_ANI_ID, BLAST_MUSIC_ID, HPBAR_ID, BULLET_GRADE_ID, BULLET_ID, WINGMAN_ID) values
  (101, 'Scout', 'ENEMY', 30, 40, 0, 0.0, 0.0, 0.0, 0.0, 37.0, 37.0, 1, 0.0, 6.0, 0, 0, 21, 50, 41, 211, 0, 0, 3101, 0),
  (102, 'Dart', 'ENEMY', 20, 40, 0, 0.0, 0.0, 0.0, 0.0, 35.0, 37.0, 1, 0.0, 6.0, 0, 0, 22, 50, 0, 211, 0, 0, 3102, 0),
  (103, 'Hornet', 'ENEMY', 60, 45, 0, 0.0, 38.0, 0.0, 0.0, 43.0, 43.0, 1, 0.0, 6.0, 0, 0, 23, 50, 41, 211, 1, 0, 3103, 0),
  (104, 'Bomber', 'ENEMY', 220, 60, 0, 0.0, 54.0, 0.0, 0.0, 89.0, 66.0, 1, 0.0, 6.0, 0, 0, 24, 50, 41, 212, 2, 0, 3104, 0),
  (105, 'Gunship', 'ENEMY', 160, 55, 0, 0.0, 54.0, 0.0, 0.0, 60.0, 66.0, 1, 0.0, 6.0, 0, 0, 25, 50, 41, 212, 2, 0, 3105, 0),
  (106, 'Sniper', 'ENEMY', 90, 45, 0, 0.0, 48.0, 0.0, 0.0, 46.0, 58.0, 1, 0.0, 6.0, 0, 0, 26, 50, 41, 211, 1, 0, 3106, 0),
  (107, 'Drone', 'ENEMY', 120, 45, 0, 0.0, 38.0, 0.0, 0.0, 43.0, 43.0, 1, 0.0, 6.0, 0, 0, 27, 50, 0, 211, 1, 0, 3107, 0),
  (108, 'Minelayer', 'ENEMY', 180, 60, 0, 0.0, 56.0, 0.0, 0.0, 72.0, 69.0, 1, 0.0, 6.0, 0, 0, 28, 50, 41, 212, 2, 0, 3108, 0),
  (109, 'Interceptor', 'ENEMY', 70, 50, 0, 0.0, 44.0, 0.0, 0.0, 52.0, 52.0, 1, 0.0, 6.0, 0, 0, 29, 50, 41, 211, 1, 0, 3109, 0),
  (110, 'Turret barge', 'ENEMY', 320, 70, 0, 0.0, 68.0, 0.0, 0.0, 84.0, 86.0, 1, 0.0, 6.0, 0, 0, 30, 50, 41, 212, 2, 0, 3110, 0),
  (111, 'Carrier', 'ENEMY', 900, 90, 0, 0.0, 88.0, 0.0, 0.0, 108.0, 115.0, 1, 0.0, 6.0, 0, 0, 31, 50, 0, 212, 2, 111, 3111, 0),
  (112, 'Elite', 'ENEMY', 420, 70, 0, 0.0, 58.0, 0.0, 0.0, 75.0, 72.0, 1, 0.0, 6.0, 0, 0, 32, 50, 41, 212, 2, 112, 3112, 0),
  (201, 'Scout mk II', 'ENEMY', 66, 50, 0, 0.0, 0.0, 0.0, 0.0, 37.0, 37.0, 1, 0.0, 6.0, 0, 0, 21, 50, 41, 211, 0, 0, 3201, 0),
  (202, 'Dart mk II', 'ENEMY', 44, 50, 0, 0.0, 0.0, 0.0, 0.0, 35.0, 37.0, 1, 0.0, 6.0, 0, 0, 22, 50, 0, 211, 0, 0, 3202, 0),
  (203, 'Hornet mk II', 'ENEMY', 132, 56, 0, 0.0, 38.0, 0.0, 0.0, 43.0, 43.0, 1, 0.0, 6.0, 0, 0, 23, 50, 41, 211, 1, 0, 3203, 0),
  (204, 'Bomber mk II', 'ENEMY', 484, 75, 0, 0.0, 54.0, 0.0, 0.0, 89.0, 66.0, 1, 0.0, 6.0, 0, 0, 24, 50, 41, 212, 2, 0, 3204, 0),
  (205, 'Gunship mk II', 'ENEMY', 352, 68, 0, 0.0, 54.0, 0.0, 0.0, 60.0, 66.0, 1, 0.0, 6.0, 0, 0, 25, 50, 41, 212, 2, 0, 3205, 0),
  (206, 'Sniper mk II', 'ENEMY', 198, 56, 0, 0.0, 48.0, 0.0, 0.0, 46.0, 58.0, 1, 0.0, 6.0, 0, 0, 26, 50, 41, 211, 1, 0, 3206, 0),
  (207, 'Drone mk II', 'ENEMY', 264, 56, 0, 0.0, 38.0, 0.0, 0.0, 43.0, 43.0, 1, 0.0, 6.0, 0, 0, 27, 50, 0, 211, 1, 0, 3207, 0),
  (208, 'Minelayer mk II', 'ENEMY', 396, 75, 0, 0.0, 56.0, 0.0, 0.0, 72.0, 69.0, 1, 0.0, 6.0, 0, 0, 28, 50, 41, 212, 2, 0, 3208, 0),
  (209, 'Interceptor mk II', 'ENEMY', 154, 62, 0, 0.0, 44.0, 0.0, 0.0, 52.0, 52.0, 1, 0.0, 6.0, 0, 0, 29, 50, 41, 211, 1, 0, 3209, 0),
  (210, 'Turret barge mk II', 'ENEMY', 704, 87, 0, 0.0, 68.0, 0.0, 0.0, 84.0, 86.0, 1, 0.0, 6.0, 0, 0, 30, 50, 41, 212, 2, 0, 3210, 0),
  (211, 'Carrier mk II', 'ENEMY', 1980, 112, 0, 0.0, 88.0, 0.0, 0.0, 108.0, 115.0, 1, 0.0, 6.0, 0, 0, 31, 50, 0, 212, 2, 211, 3211, 0),
  (212, 'Elite mk II', 'ENEMY', 924, 87, 0, 0.0, 58.0, 0.0, 0.0, 75.0, 72.0, 1, 0.0, 6.0, 0, 0, 32, 50, 41, 212, 2, 212, 3212, 0),
  (301, 'Scout mk III', 'ENEMY', 120, 60, 0, 0.0, 0.0, 0.0, 0.0, 37.0, 37.0, 1, 0.0, 6.0, 0, 0, 21, 50, 41, 211, 0, 0, 3301, 0),
  (302, 'Dart mk III', 'ENEMY', 80, 60, 0, 0.0, 0.0, 0.0, 0.0, 35.0, 37.0, 1, 0.0, 6.0, 0, 0, 22, 50, 0, 211, 0, 0, 3302, 0),
  (303, 'Hornet mk III', 'ENEMY', 240, 67, 0, 0.0, 38.0, 0.0, 0.0, 43.0, 43.0, 1, 0.0, 6.0, 0, 0, 23, 50, 41, 211, 1, 0, 3303, 0),
  (304, 'Bomber mk III', 'ENEMY', 880, 90, 0, 0.0, 54.0, 0.0, 0.0, 89.0, 66.0, 1, 0.0, 6.0, 0, 0, 24, 50, 41, 212, 2, 0, 3304, 0),
  (305, 'Gunship mk III', 'ENEMY', 640, 82, 0, 0.0, 54.0, 0.0, 0.0, 60.0, 66.0, 1, 0.0, 6.0, 0, 0, 25, 50, 41, 212, 2, 0, 3305, 0),
  (306, 'Sniper mk III', 'ENEMY', 360, 67, 0, 0.0, 48.0, 0.0, 0.0, 46.0, 58.0, 1, 0.0, 6.0, 0, 0, 26, 50, 41, 211, 1, 0, 3306, 0),
  (307, 'Drone mk III', 'ENEMY', 480, 67, 0, 0.0, 38.0, 0.0, 0.0, 43.0, 43.0, 1, 0.0, 6.0, 0, 0, 27, 50, 0, 211, 1, 0, 3307, 0),
  (308, 'Minelayer mk III', 'ENEMY', 720, 90, 0, 0.0, 56.0, 0.0, 0.0, 72.0, 69.0, 1, 0.0, 6.0, 0, 0, 28, 50, 41, 212, 2, 0, 3308, 0),
  (309, 'Interceptor mk III', 'ENEMY', 280, 75, 0, 0.0, 44.0, 0.0, 0.0, 52.0, 52.0, 1, 0.0, 6.0, 0, 0, 29, 50, 41, 211, 1, 0, 3309, 0),
  (310, 'Turret barge mk III', 'ENEMY', 1280, 105, 0, 0.0, 68.0, 0.0, 0.0, 84.0, 86.0, 1, 0.0, 6.0, 0, 0, 30, 50, 41, 212, 2, 0, 3310, 0),
  (311, 'Carrier mk III', 'ENEMY', 3600, 135, 0, 0.0, 88.0, 0.0, 0.0, 108.0, 115.0, 1, 0.0, 6.0, 0, 0, 31, 50, 0, 212, 2, 311, 3311, 0),
  (312, 'Elite mk III', 'ENEMY', 1680, 105, 0, 0.0, 58.0, 0.0, 0.0, 75.0, 72.0, 1, 0.0, 6.0, 0, 0, 32, 50, 41, 212, 2, 312, 3312, 0);

-- Boss hulls (901-912): hit points and explosion; the armature draws them and carries the colliders.
insert into AIRCRAFT (ID, NAME, TYPE, HP, ATTACK, DEFENCE, HPBAR_OFFSET_X, HPBAR_OFFSET_Y, BODY_CENTER_X, BODY_CENTER_Y, BODY_SIZE_W, BODY_SIZE_H, FIRE_ON_TOP, FIRE_OFFSET_X, FIRE_OFFSET_Y, START_POS_X, START_POS_Y, STYLE_ANI_ID, BLAST_ANI_ID, FIRE_ANI_ID, BLAST_MUSIC_ID, HPBAR_ID, BULLET_GRADE_ID, BULLET_ID, WINGMAN_ID) values
  (901, 'Warbird', 'ENEMY', 3000, 80, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0, 0, 0, 53, 50, 0, 213, 0, 1010, 0, 0),
  (902, 'Sand Crawler', 'ENEMY', 4000, 80, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0, 0, 0, 53, 50, 0, 213, 0, 1020, 0, 0),
  (903, 'Kraken', 'ENEMY', 5200, 80, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0, 0, 0, 53, 50, 0, 213, 0, 1030, 0, 0),
  (904, 'Hive', 'ENEMY', 6500, 80, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0, 0, 0, 53, 50, 0, 213, 0, 1040, 0, 0),
  (905, 'Kraken mk II', 'ENEMY', 8000, 80, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0, 0, 0, 53, 50, 0, 213, 0, 1050, 0, 0),
  (906, 'Warbird mk II', 'ENEMY', 9500, 80, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0, 0, 0, 53, 50, 0, 213, 0, 1060, 0, 0),
  (907, 'Colossus', 'ENEMY', 11000, 80, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0, 0, 0, 53, 50, 0, 213, 0, 1070, 0, 0),
  (908, 'Hive mk II', 'ENEMY', 13000, 80, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0, 0, 0, 53, 50, 0, 213, 0, 1080, 0, 0),
  (909, 'Sand Crawler mk II', 'ENEMY', 15000, 80, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0, 0, 0, 53, 50, 0, 213, 0, 1090, 0, 0),
  (910, 'Colossus mk II', 'ENEMY', 17000, 80, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0, 0, 0, 53, 50, 0, 213, 0, 1100, 0, 0),
  (911, 'Kraken mk III', 'ENEMY', 19500, 80, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0, 0, 0, 53, 50, 0, 213, 0, 1110, 0, 0),
  (912, 'The Eye', 'ENEMY', 24000, 80, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0, 0, 0, 53, 50, 0, 213, 0, 1120, 0, 0);

-- Hangar star ratings (0-5).
insert into AIRCRAFT_ATTR (AIRCRAFT_ID, KEY, VALUE) values
  (1, 'ATTACK_LEVEL', 3),
  (1, 'HP_LEVEL', 3),
  (1, 'WINGMAN_LEVEL', 2),
  (1, 'MISSILE_LEVEL', 2),
  (2, 'ATTACK_LEVEL', 5),
  (2, 'HP_LEVEL', 2),
  (2, 'WINGMAN_LEVEL', 2),
  (2, 'MISSILE_LEVEL', 1),
  (3, 'ATTACK_LEVEL', 2),
  (3, 'HP_LEVEL', 3),
  (3, 'WINGMAN_LEVEL', 3),
  (3, 'MISSILE_LEVEL', 2),
  (4, 'ATTACK_LEVEL', 4),
  (4, 'HP_LEVEL', 4),
  (4, 'WINGMAN_LEVEL', 3),
  (4, 'MISSILE_LEVEL', 5),
  (5, 'ATTACK_LEVEL', 4),
  (5, 'HP_LEVEL', 1),
  (5, 'WINGMAN_LEVEL', 2),
  (5, 'MISSILE_LEVEL', 3),
  (6, 'ATTACK_LEVEL', 3),
  (6, 'HP_LEVEL', 5),
  (6, 'WINGMAN_LEVEL', 4),
  (6, 'MISSILE_LEVEL', 2);

-- Wingman groups: each id is a pair of escorts; the wingman reinforcement shows one pair, then two.
insert into WINGMAN (ID, AIRCRAFT_ID) values
  (1, 51),
  (1, 52),
  (2, 53),
  (2, 54);
