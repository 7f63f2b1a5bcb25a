/*
 * Builds the common ground of the modal dialogs: init lays down the shade and the touch listener,
 * then hands over to the derived dialog's doInit. From there openLayout brings in the content, and
 * bindAnswers ties its two buttons to actions through DialogButtons, whose single flag decides
 * whether a tap still counts. sceneOverPicture is independent of the layer and makes a scene that
 * a dialog can be put into.
 */
#include "battle/PopupLayer.h"

#include "Common/Utils.h"
#include "actions/IntervalActions.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "ui/LayoutLoader.h"
#include "ui/Widget.h"

using namespace engine;

bool PopupLayer::init()
{
    Size win = Director::getInstance()->getWinSize();
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, kShade), win.width, win.height)) return false;
    touchListener = EventListenerTouchOneByOne::create(this, &PopupLayer::onTouchBegan, &PopupLayer::onTouchMoved,
                                                       &PopupLayer::onTouchEnded, nullptr, true);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener.get(), this);
    // Comes last so that the content joins a layer that already has its size and listener; a false
    // from it fails the whole init.
    return doInit();
}

PopupLayer::~PopupLayer()
{
    // The listener was created with this layer as its target, so it must not outlive it. It is
    // null when init failed before creating it.
    if (touchListener) Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener.get());
}

// Returning true claims the touch; the empty handlers below then let it end without effect.
bool PopupLayer::onTouchBegan(Touch*, Event*) { return true; }

void PopupLayer::onTouchMoved(Touch*, Event*) {}

void PopupLayer::onTouchEnded(Touch*, Event*) {}

Node* PopupLayer::openLayout(const std::string& file)
{
    Node* root = ui::LayoutLoader::createNode(file);
    if (!root) {
        GAME_ERROR("dialog: the layout %s cannot be loaded", file.c_str());
        return nullptr;
    }
    Size win = Director::getInstance()->getWinSize();
    // The fade runs on the root alone, so its children follow it only with cascading on.
    root->setCascadeOpacityEnabled(true);
    root->setOpacity(0);
    root->setScale(kOpenScale);
    root->setPosition(win.width / 2, win.height / 2);
    root->runAction(Spawn::create({FadeTo::create(kOpenTime, 255), ScaleTo::create(kOpenTime, 1.0f)}));
    addChild(root);
    return root;
}

Scene* sceneOverPicture(Texture2D* picture)
{
    Scene* scene = Scene::create();
    if (!picture) return scene;
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    Vec2 origin = director->getVisibleOrigin();
    // Captures of our renderer are upright, so the picture is shown as it is.
    Sprite* backdrop = Sprite::createWithTexture(picture);
    backdrop->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    backdrop->setColor(Color3B(100, 100, 100));
    backdrop->setName("background");
    scene->addChild(backdrop, 0);
    return scene;
}

bool DialogButtons::bind(Node* root, const std::string& name, std::function<void()> act, bool once)
{
    // The cast also turns down a child of the right name that is not a widget.
    auto* button = root ? dynamic_cast<ui::Widget*>(ui::findByName(root, name)) : nullptr;
    if (!button) {
        GAME_ERROR("dialog: the layout has no button %s", name.c_str());
        return false;
    }
    // The callback keeps a pointer to this object, so the DialogButtons must live as long as the
    // button can be touched.
    button->addTouchEventListener([this, act = std::move(act), once](Ref*, ui::Widget::TouchEventType type) {
        if (type != ui::Widget::TouchEventType::Ended || acted) return;
        // Set before act, which may leave the scene. A button bound with `once` false never sets
        // the flag but is silenced by it too.
        if (once) acted = true;
        act();
    });
    return true;
}

bool PopupLayer::bindAnswers(Node* root, DialogButtons& buttons, std::function<void()> ok,
                             std::function<void()> cancel)
{
    Node* panel = root ? ui::findByName(root, "SpriteBg") : nullptr;
    if (!panel) {
        // A null root is not logged here because openLayout has already reported it.
        if (root) GAME_ERROR("dialog: the layout has no panel SpriteBg");
        return false;
    }
    // Two statements instead of one && expression, so that both buttons are tried and each missing
    // one gets its log line.
    bool a = buttons.bind(panel, "ButtonOk", std::move(ok));
    bool b = buttons.bind(panel, "ButtonCancel", std::move(cancel));
    return a && b;
}
