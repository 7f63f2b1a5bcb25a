#include <gtest/gtest.h>

#include <string>

#include "audio/AudioEngine.h"

using engine::AudioEngine;

namespace {

// Without a sound card SDL must not reach ALSA, whose probe prints a page of errors.
TEST(AudioDriverOrder, LeavesAlsaOutOnlyWhereTheKernelListsNoCard)
{
    struct Case {
        const char* cards;
        bool sdlDecides;
    } cases[] = {
        {"--- no soundcards ---\n", false},
        {"", false},  // no /proc/asound at all: no ALSA in the kernel
        {" 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n                      HDA Intel PCH at 0xf7f10000 irq 33\n",
         true},
        {" 0 [NVidia         ]: HDA-Intel - HDA NVidia\n 1 [Device         ]: USB-Audio - USB Audio Device\n", true},
    };
    for (const Case& c : cases) {
        std::string order = AudioEngine::driverOrder(c.cards);
        if (c.sdlDecides) {
            EXPECT_EQ(order, "") << c.cards;
            continue;
        }
        EXPECT_EQ(order.find("alsa"), std::string::npos) << c.cards;
        EXPECT_EQ(order.find("sndio"), std::string::npos) << c.cards;
        EXPECT_NE(order.find("pulseaudio"), std::string::npos) << c.cards << ": a sound server can still play";
        EXPECT_NE(order.find("pipewire"), std::string::npos) << c.cards;
    }
}

}  // namespace
