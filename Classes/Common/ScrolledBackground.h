#pragma once

#include <string>

#include "base/Vector.h"
#include "scene/Sprite.h"

// The battle's backdrop: a picture repeated in tiles that move a fixed distance every frame and
// wrap around, an endless scroll. Only a negative speed (left or down) wraps.
class ScrolledBackground : public engine::Sprite {
public:
    // `imageFile` is an image file, not a sprite-frame name; null (logged) when it cannot be read.
    static ScrolledBackground* createWithSpriteFrameName(const std::string& imageFile);
    virtual bool init(const std::string& imageFile);

    // Tiles the window along one axis and starts scrolling `speed` points per frame.
    void setSpeedX(float speed);
    void setSpeedY(float speed);
    void backgroundMove(float dt);
    void backgroundMoveX();
    void backgroundMoveY();

    const engine::Vector<engine::Sprite*>& getTiles() const { return tiles; }
    int getHeadIndex() const { return headIndex; }

protected:
    ScrolledBackground() = default;

private:
    void tile(float speed, bool alongX);
    void scroll(bool alongX);

    std::string imageFile;
    engine::Vector<engine::Sprite*> tiles;
    int headIndex = 0;
    bool horizontal = true;
    float scrollSpeed = 0;
};
