// Property lists: the bytes as a TexturePacker sprite sheet and as a Particle Designer emitter, which
// then runs for a few seconds of frames.

#include "FuzzSupport.h"
#include "platform/Plist.h"
#include "renderer/Texture2D.h"
#include "scene/ParticleSystem.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& scratch = fuzz::setUp();
    static Texture2D* sheet = TextureCache::getInstance()->addImage(scratch + "page.png");
    if (!sheet) fuzz::fail("no texture for the sheet");

    fuzz::writeScratch("fuzz.plist", data, size);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("fuzz.plist", sheet);
    SpriteFrameCache::getInstance()->removeSpriteFrames();

    if (ParticleSystem* emitter = ParticleSystem::create("fuzz.plist")) {
        emitter->onEnter();
        for (int i = 0; i < 30; ++i) emitter->update(1.0f / 60);
        emitter->update(2.0f);
        emitter->onExit();
    }
    fuzz::finishInput();
    return 0;
}
