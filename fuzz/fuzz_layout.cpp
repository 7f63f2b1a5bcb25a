// Layout files: the bytes as a layout, built into a node tree whose timeline then plays, once and
// looped, forwards and backwards.

#include <string>

#include "FuzzSupport.h"
#include "base/RefPtr.h"
#include "ui/LayoutLoader.h"
#include "ui/Timeline.h"

using namespace engine;

namespace {

void play(Node* root, ui::Timeline* timeline, bool loop)
{
    // Holds a reference until the function returns, so the timeline stays valid through every call
    // below even if another holder releases it.
    RefPtr<ui::Timeline> keep(timeline);
    timeline->startWithTarget(root);
    timeline->setLastFrameCallFunc([] {});
    timeline->gotoFrameAndPlay(0, loop);
    // Forty steps of 1/60 s make about 0.67 s of ordinary play; the single 30 s step after them is
    // a large jump in time.
    for (int i = 0; i < 40; ++i) timeline->step(1.0f / 60);
    timeline->step(30.0f);
    timeline->gotoFrameAndPause(timeline->getDuration() / 2);
    // Restarts from inside the timeline after the pause: with a duration of 90, it pauses at 45
    // and then plays from 30 to 90.
    timeline->gotoFrameAndPlay(timeline->getDuration() / 3, timeline->getDuration(), loop);
    timeline->step(1.0f / 60);
    timeline->stop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    std::string json(reinterpret_cast<const char*>(data), size);
    RefPtr<Node> root(ui::LayoutLoader::createNodeFromString(json, "fuzz.csb"));
    ui::Timeline* timeline = ui::LayoutLoader::createTimelineFromString(json, "fuzz.csb");
    // Either result can be null for bytes that do not form a layout, and play() dereferences both.
    if (root && timeline) {
        play(root.get(), timeline, false);
        play(root.get(), timeline, true);
        play(root.get(), timeline->reverse(), true);
        ui::findByName(root.get(), "root");
    }
    fuzz::finishInput();
    return 0;
}
