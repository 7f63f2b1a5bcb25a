#pragma once

#include <functional>

#include "base/Macros.h"
#include "base/Types.h"
#include "scene/Scene.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

// The count-down shown when the player resumes from the pause: 3, 2, 1 over a dimmed picture of the
// game, each digit growing and fading for a second; then the scene pops and the game runs again.
class CountDownLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(CountDownLayer)
    // A new scene: `picture` (a capture of the game) dimmed at the back, the count over it. The caller
    // pushes it.
    static engine::Scene* scene(engine::Texture2D* picture);
    bool init() override;

    void displayThree();
    void displayTwo();
    void displayOne();

    engine::Sprite* getDigit(int n) const { return n == 1 ? one : n == 2 ? two : n == 3 ? three : nullptr; }

    static constexpr float kDigitTime = 1.0f;

protected:
    CountDownLayer() = default;

private:
    // Grows the digit to 1.4 times and fades it to 150 over a second, then calls `then`.
    void count(engine::Sprite* digit, const std::function<void()>& then);

    engine::Sprite* one = nullptr;
    engine::Sprite* two = nullptr;
    engine::Sprite* three = nullptr;
    engine::Size visibleSize;
};
