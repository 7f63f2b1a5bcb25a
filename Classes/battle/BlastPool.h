#pragma once

// The process-wide pool of explosion nodes. The loading screen initialises it first so that the
// explosion textures are in the texture cache before any level.
class BlastPool {
public:
    static BlastPool* getInstance();
    // Once: loads "img/blast/ExplosionFrame.png" and "img/blast/Light.png" into the texture cache.
    // Always true; a missing texture is logged by the cache.
    bool init();
    bool isInitialised() const { return initialised; }

    static const char* const kFireballTexture;
    static const char* const kLightTexture;

private:
    BlastPool() = default;
    bool initialised = false;
};
