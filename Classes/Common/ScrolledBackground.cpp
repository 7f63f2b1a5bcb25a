#include "Common/ScrolledBackground.h"

#include "Common/Utils.h"
#include "base/Macros.h"
#include "core/Director.h"

using namespace engine;

namespace {

// Position and length of a tile along the scrolling axis.
float along(const Sprite* s, bool x) { return x ? s->getPositionX() : s->getPositionY(); }
float extent(const Sprite* s, bool x) { return x ? s->getContentSize().width : s->getContentSize().height; }
void moveTo(Sprite* s, bool x, float v)
{
    if (x)
        s->setPositionX(v);
    else
        s->setPositionY(v);
}

}  // namespace

ScrolledBackground* ScrolledBackground::createWithSpriteFrameName(const std::string& imageFile)
{
    return initAndAutorelease(new ScrolledBackground, imageFile);
}

bool ScrolledBackground::init(const std::string& file)
{
    imageFile = file;
    if (!Node::init() || !initWithFile(file)) return false;
    // An unreadable picture has no size, and tiling by a size of 0 would never end.
    const Size& size = getContentSize();
    if (!getTexture() || size.width <= 0 || size.height <= 0) {
        GAME_ERROR("ScrolledBackground: the background picture '%s' cannot be read", file.c_str());
        return false;
    }
    setAnchorPoint(Vec2::ZERO);
    return true;
}

void ScrolledBackground::setSpeedX(float speed) { tile(speed, true); }

void ScrolledBackground::setSpeedY(float speed) { tile(speed, false); }

void ScrolledBackground::tile(float speed, bool alongX)
{
    scrollSpeed = speed;
    horizontal = alongX;
    const Size visible = Director::getInstance()->getVisibleSize();
    const float window = alongX ? visible.width : visible.height;
    const float length = alongX ? getContentSize().width : getContentSize().height;
    const int count = static_cast<int>(window / length) + 2;
    for (int i = 0; i < count; ++i) {
        Sprite* t = Sprite::create(imageFile);
        t->setAnchorPoint(Vec2::ZERO);
        t->setPosition(alongX ? Vec2(i * length, 0) : Vec2(0, i * length));
        addChild(t);
        tiles.pushBack(t);
    }
    schedule([this](float dt) { backgroundMove(dt); }, "backgroundMove");
}

void ScrolledBackground::backgroundMove(float)
{
    if (tiles.empty()) return;
    if (horizontal)
        backgroundMoveX();
    else
        backgroundMoveY();
}

void ScrolledBackground::backgroundMoveX() { scroll(true); }

void ScrolledBackground::backgroundMoveY() { scroll(false); }

void ScrolledBackground::scroll(bool x)
{
    const int n = static_cast<int>(tiles.size());
    if (n == 0) return;
    // From the head round to the tile before it, each tile stacked on the one before.
    Sprite* head = tiles.at(static_cast<std::size_t>(headIndex));
    moveTo(head, x, along(head, x) + scrollSpeed);
    Sprite* previous = head;
    for (int step = 1; step < n; ++step) {
        Sprite* t = tiles.at(static_cast<std::size_t>((headIndex + step) % n));
        moveTo(t, x, along(previous, x) + extent(previous, x));
        previous = t;
    }
    if (along(head, x) + extent(head, x) <= 0) {
        moveTo(head, x, along(previous, x) + extent(previous, x));
        headIndex = (headIndex + 1) % n;
    }
}
