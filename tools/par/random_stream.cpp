// luckburrow-random-stream: the raw 32-bit words of the game's outcome stream on standard output
// (native byte order), for generator test suites such as dieharder's "-g 200" (raw input).

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "game/spin/OutcomeStream.h"

// Parses the options, chooses the source behind an OutcomeStream, then draws up to 4096 words at a
// time into a buffer and writes them out until the requested count is reached or a write falls
// short.
int main(int argc, char** argv) {
    uint64_t seed = 0;
    uint64_t words = 0;
    CLI::App app(
        "The game's outcome stream as raw 32-bit words: the system's generator, or with "
        "--seed the seeded one a seeded game plays on.",
        "luckburrow-random-stream");
    CLI::Option* seeded =
        app.add_option("--seed", seed, "draw from the seeded generator with this seed");
    app.add_option("--words", words, "stop after this many words (default: until the reader stops)")
        ->type_name("N");
    CLI11_PARSE(app, argc, argv);

    spin::OutcomeStream stream;
    // The test is whether the option was given, not its value, so an explicit --seed 0 still
    // selects the seeded generator.
    if (seeded->count() > 0) stream.setSource(std::make_shared<engine::SeededRandomSource>(seed));
    engine::RandomSource& source = stream.source();
    uint32_t buffer[4096];
    for (uint64_t written = 0; words == 0 || written < words;) {
        const uint64_t left = words == 0 ? sizeof buffer / sizeof buffer[0] : words - written;
        // With --words 5000 the first pass writes 4096 words and the second 904; comparing in 64
        // bits first keeps the narrowing cast from losing bits.
        const size_t n = left < sizeof buffer / sizeof buffer[0] ? static_cast<size_t>(left)
                                                                 : sizeof buffer / sizeof buffer[0];
        for (size_t i = 0; i < n; ++i) buffer[i] = source.next();
        if (std::fwrite(buffer, sizeof buffer[0], n, stdout) != n) break;  // the reader stopped
        written += n;
    }
    return 0;
}
