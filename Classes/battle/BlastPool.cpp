#include "battle/BlastPool.h"

#include "scene/TextureCache.h"

const char* const BlastPool::kFireballTexture = "img/blast/ExplosionFrame.png";
const char* const BlastPool::kLightTexture = "img/blast/Light.png";

BlastPool* BlastPool::getInstance()
{
    static BlastPool* pool = nullptr;
    if (!pool) {
        pool = new BlastPool;
        pool->init();
    }
    return pool;
}

bool BlastPool::init()
{
    if (initialised) return true;
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    cache->addImage(kFireballTexture);
    cache->addImage(kLightTexture);
    initialised = true;
    return true;
}
