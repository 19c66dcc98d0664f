#pragma once

// One fuzz target per parser of outside text, written once and built two ways: by scripts/fuzz with
// clang's libFuzzer and the address and undefined-behaviour sanitizers, where the target is the program's
// LLVMFuzzerTestOneInput; and under ctest with the normal compiler, where the replay test runs it on every
// input kept in tests/fuzz/<name>/corpus, so that an input that once crashed a parser keeps being tried.

#include <cstddef>
#include <cstdint>

namespace fuzz {

using Target = void (*)(const std::uint8_t* data, std::size_t size);

// Replay build: remembers a target under its folder's name; returns true so it can initialise a static.
bool registerTarget(const char* name, Target target);

} // namespace fuzz

#ifdef KV_LIBFUZZER
#define KV_FUZZ_TARGET(name)                                                            \
    static void kvFuzzTarget(const std::uint8_t* data, std::size_t size);               \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        kvFuzzTarget(data, size);                                                       \
        return 0;                                                                       \
    }                                                                                   \
    static void kvFuzzTarget(const std::uint8_t* data, std::size_t size)
#else
#define KV_FUZZ_TARGET(name)                                                                          \
    static void kvFuzzTarget(const std::uint8_t* data, std::size_t size);                             \
    [[maybe_unused]] static const bool kvFuzzRegistered = fuzz::registerTarget(#name, &kvFuzzTarget); \
    static void kvFuzzTarget(const std::uint8_t* data, std::size_t size)
#endif

// The input as text: bytes that are not UTF-8 arrive as replacement characters, as a text read by the
// program would.
#define KV_FUZZ_TEXT() QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size))
