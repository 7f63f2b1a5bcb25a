#pragma once

// Asset names fixed by the game's code rather than by the configuration database. The resource
// audit (vortex-tool check) proves that each of them exists in res/; add a name here when code
// starts to ask for it.

namespace AssetNames {

// Sprite sheets loaded by the loading screen, each prefix + ".png" and prefix + ".plist".
constexpr const char* kLoadingSheets[] = {
    "img/player/p01-1", "img/wingman/wingman", "img/enemy/e-01",   "img/common/hp",
    "img/bullet/bullet", "img/blast/blast",     "img/reward/reward", "img/hub/hub",
    "img/pause/pause",   "img/missile/missile", "img/tutorial/tutorial",
};

// Sprite frames the code names, sheet by sheet.
constexpr const char* kSpriteFrames[] = {
    // img/player/p01-1
    "hero-1.png", "hero-3.png", "protect.png", "player_fire_1.png", "player_fire_2.png",
    // img/wingman/wingman
    "killer_1.png", "killer_2.png",
    // img/enemy/e-01
    "enemy_fire_1.png", "enemy_fire_2.png",
    // img/common/hp
    "planehpimgbg.png", "planehpimg.png", "bosshp0.png", "bosshp1.png", "bosshp2.png", "hpbar_bg.png",
    "hpbar_fg.png", "hpbar_big_bg.png", "hpbar_big_fg.png",
    // img/bullet/bullet
    "hit_1.png", "hit_2.png", "hit_3.png", "hit_4.png", "wb_01.png", "wb_02.png",
    // img/blast/blast
    "blast1.png", "smoke_1.png", "smoke_2.png", "smoke_3.png", "smoke_4.png",
    // img/reward/reward
    "reward_weapon_1.png", "reward_weapon_2.png", "reward_defence_1.png", "reward_defence_2.png",
    "reward_health_1.png", "reward_health_2.png", "reward_killer_1.png", "reward_killer_2.png",
    "reward_shield_1.png", "reward_shield_2.png", "coin_1.png", "coin_2.png", "coin_3.png", "coin_4.png",
    "prompt_weapon.png", "prompt_defence.png", "prompt_health.png", "prompt_killer.png", "prompt_shield.png",
    "propsFont2-2.png",
    // img/hub/hub
    "gameuiup.png", "hub_top_button.png", "killer.png", "shield.png", "player_life.png", "1.png", "2.png",
    "3.png", "achievement_bg.png", "boss_warning.png",
    // img/pause/pause
    "pause_bg.png", "confirm_menu_bg.png", "confirm_restart_bg.png", "pause_resume.png", "pause_restart.png", "pause_menu.png", "pause_resume_p.png",
    "pause_restart_p.png", "pause_menu_p.png", "btn_yes.png", "btn_yes_p.png", "btn_no.png", "btn_no_p.png",
    "sound_on.png", "sound_off.png",
    // img/missile/missile
    "missile_p_1.png", "missile_p_2.png", "missile_e_1.png", "missile_e_2.png",
    // img/tutorial/tutorial
    "tutotial-box.png", "tutorial-reward.png", "btn-reinforce.png", "btn-achievement-1.png",
    "btn-achievement-2.png", "new-messge.png", "finger.png",
};

// The desktop window's icon; the build renders assets/icons/vortex.svg in every hicolor size.
constexpr const char* kWindowIcon = "icons/hicolor/128x128/apps/vortex.png";

// Files the code loads by name.
constexpr const char* kFiles[] = {
    kWindowIcon,
    // layouts
    "Cover/Cover.csb",
    "Warning/WarningScene.csb",
    "Win/WinScene.csb",
    "Readygo/ReadyGoScene.csb",
    "Achievement/AchievementScene.csb",
    "Achievement/AchievementList.csb",
    "DayGifts/Scene.csb",
    "DayGifts/Prompt.csb",
    "LevelOver/LevelOverScene.csb",
    "Pause/PauseScene.csb",
    "Pause/ReturnToMainMenu.csb",
    "Pause/RestartGame.csb",
    // the level map
    "img/menu/bk6.jpg", "img/menu/bg7.png", "img/menu/guan_bian1.png", "img/menu/guanNo.png",
    "img/menu/guan1.png", "img/menu/guan2.png", "img/menu/guan3.png", "img/menu/guan4.png",
    "img/menu/guan5.png", "img/menu/guan6.png", "img/menu/guan7.png", "img/menu/guan8.png",
    "img/menu/guan9.png", "img/menu/guan10.png", "img/menu/guan11.png", "img/menu/guan12.png",
    "img/menu/star_big_1.png", "img/menu/button21.png", "img/menu/button20.png", "img/menu/button21-2.png",
    "img/menu/light_7.png", "img/menu/to_back.png", "img/menu/to_back1.png", "img/menu/new-messge.png",
    // the hangar
    "img/menu/bk3.jpg", "img/menu/bk05.png", "img/menu/bk_mid.png", "img/menu/menu_top_plant.png",
    "img/menu/plane1.png", "img/menu/plane2.png", "img/menu/plane3.png", "img/menu/plane4.png",
    "img/menu/plane5.png", "img/menu/plane6.png", "img/menu/planeBg1.png", "img/menu/planeBg2.png",
    "img/menu/planeBg3.png", "img/menu/planeBg4.png", "img/menu/planeBg5.png", "img/menu/planeBg6.png",
    "img/menu/introduce1.png", "img/menu/introduce2.png", "img/menu/introduce3.png", "img/menu/introduce4.png",
    "img/menu/introduce5.png", "img/menu/introduce6.png", "img/menu/21.png", "img/menu/22.png",
    "img/menu/23.png", "img/menu/24.png", "img/menu/slc_staris.png", "img/menu/slc_staris1.png",
    "img/menu/activity1.png", "img/menu/activity2.png", "img/menu/zz1.png", "img/menu/zz2.png",
    "img/menu/button10.png", "img/menu/button11.png", "img/menu/button10-2.png", "img/menu/to_menu.png",
    "img/menu/to_menu1.png", "img/menu/button6.png", "img/menu/button7.png", "img/menu/button8.png",
    "img/menu/button9.png", "img/menu/button-unable.png", "img/menu/button-unlock.png",
    "img/menu/button-unlock-pressed.png",
    // the settings, reinforcement and plane purchase layouts
    "Setting/Setting.csb",
    "Upgrade/Upgrade.csb",
    "Gift/BuyPlane4.csb",
    // bitmap fonts
    "Achievement/achievement.fnt",
    "img/menu/unlock-plane.fnt",
    "img/tutorial/tutorial-bmfont.fnt",
    "Upgrade/item_name.fnt",
    "Upgrade/remark.fnt",
    "Upgrade/money.fnt",
    // digit strips
    "img/hub/number0.png",
    "img/hub/number1.png",
    "img/hub/number2.png",
    "LevelOver/level_over_number.png",
    // explosions and their particles
    "img/blast/ExplosionFrame.png",
    "img/blast/Light.png",
    "img/blast/Smoke.plist",
    "img/blast/SmallParticle.plist",
    "img/blast/SmallParticle2.plist",
    "img/blast/boss_fire.plist",
    "img/blast/hitEnemy.plist",
};

}  // namespace AssetNames
