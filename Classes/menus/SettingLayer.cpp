#include "menus/SettingLayer.h"

#include "Common/Utils.h"
#include "Sound.h"
#include "config/GlobalData.h"
#include "core/Director.h"
#include "menus/MenuButtons.h"
#include "progress/GameData.h"
#include "ui/CheckBox.h"
#include "ui/LayoutLoader.h"
#include "ui/Text.h"

using namespace engine;

namespace {

Node* findPart(Node* root, const char* name)
{
    Node* n = ui::findByName(root, name);
    if (!n) GAME_ERROR("SettingLayer: %s has no %s", SettingLayer::kLayout, name);
    return n;
}

void showIf(Node* n, bool shown)
{
    if (n) n->setVisible(shown);
}

}  // namespace

bool SettingLayer::doInit()
{
    root = ui::LayoutLoader::createNode(kLayout);
    if (!root) {
        // The dimmed layer alone would trap the player: leave nothing behind.
        GAME_ERROR("SettingLayer: the layout %s could not be built", kLayout);
        return false;
    }
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    Vec2 origin = director->getVisibleOrigin();
    root->setAnchorPoint(Vec2(0.5f, 0.5f));
    root->setPosition(Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
    menus::popIn(root, 0.85f, 1.0f, 0.1f);
    addChild(root);

    confTitle = findPart(root, "SpriteConfTitle");
    confSound = findPart(root, "SpriteConfSound");
    soundCheckBox = ui::findByName<ui::CheckBox>(root, "CheckBoxSound");
    aboutPicture = findPart(root, "SpriteAbout");
    versionLabel = ui::findByName<ui::Text>(root, "LableAboutVersion");
    helpPicture = findPart(root, "SpriteHelp");
    showPage(Page::Sound);

    if (versionLabel) {
        versionLabel->setMaxLineWidth(kVersionWidth);
        versionLabel->setString(GlobalData::getInstance()->getVersionName());
    }
    if (soundCheckBox) {
        soundCheckBox->setSelected(GameData::getInstance()->getValueToInt("sound", 1) != 0);
        soundCheckBox->addEventListener([this](Ref*, ui::CheckBox::EventType type) {
            setSoundOn(type == ui::CheckBox::EventType::Selected);
        });
    }

    menus::bindButton(root, "ButtonBack", [this] { close(); }, "SettingLayer");
    menus::bindButton(root, "ButtonConf", [this] { showPage(Page::Sound); }, "SettingLayer");
    menus::bindButton(root, "ButtonAbout", [this] { showPage(Page::About); }, "SettingLayer");
    menus::bindButton(root, "ButtonHelp", [this] { showPage(Page::Help); }, "SettingLayer");
    return true;
}

void SettingLayer::showPage(Page page)
{
    bool sound = page == Page::Sound;
    bool about = page == Page::About;
    showIf(confTitle, sound);
    showIf(confSound, sound);
    showIf(soundCheckBox, sound);
    showIf(aboutPicture, about);
    showIf(versionLabel, about);
    showIf(helpPicture, page == Page::Help);
}

void SettingLayer::setSoundOn(bool on)
{
    // Saved with the next save of the progress store, like the pause dialog's switch.
    GameData::getInstance()->setValue("sound", on ? 1 : 0);
    if (on)
        Sound::resume();
    else
        Sound::pause();
}

void SettingLayer::close()
{
    if (closing) return;
    closing = true;
    removeFromParent();
}
