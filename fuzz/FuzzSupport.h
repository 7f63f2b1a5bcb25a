#pragma once

// What every fuzz target shares: a quiet, headless engine over a scratch folder that is both the
// resource root and the writable folder.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Sets everything up on the first call (logs silenced unless VORTEX_FUZZ_LOG=1, a software renderer, the scratch folder with
// a small picture "page.png" in it); returns the scratch folder, ending with '/'. When the environment
// variable VORTEX_FUZZ_RES names the build's res/ folder, it is a search path, so that the names in
// real files resolve.
const std::string& setUp();

// Writes `size` bytes to `name` under the scratch folder, as they are (no temporary, no flush).
void writeScratch(const std::string& name, const uint8_t* data, size_t size);
void writeScratch(const std::string& name, const std::string& text);
void removeScratch(const std::string& name);

// Ends one input: drops the objects it made.
void finishInput();

// Ends the run (the plain driver calls it; libFuzzer never returns from its loop).
void tearDown();

// Stops the run with a message when a property that must hold does not (a crash libFuzzer reports).
[[noreturn]] void fail(const char* what);

}  // namespace fuzz
