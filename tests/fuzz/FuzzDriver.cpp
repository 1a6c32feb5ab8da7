/*
 * Runs every seed unchanged, then keeps running freshly mutated copies of seeds until the
 * iteration count or the time limit is reached; when files are named it runs just those. Each
 * input passes through run, which publishes its address and size in globals before calling the
 * target. A fatal signal, an abort from fuzzCheck or a sanitizer's death callback then finds the
 * input there and writes it out. Crash handlers must therefore be installed before the first run,
 * and the input's bytes must stay alive and unmoved until the target returns.
 */
#include "tests/fuzz/FuzzDriver.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer runtime's own entry point
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

using Bytes = std::vector<uint8_t>;

// Defaults for a run without arguments. maxSize bounds only mutated inputs; seeds and replayed
// files reach the target at full length. A nonempty replay list makes the other settings
// irrelevant.
struct Options {
    std::string corpus;
    std::vector<std::string> replay;
    uint64_t iterations = 20000;
    double maxSeconds = 10;
    uint32_t seed = 1;
    size_t maxSize = 64 * 1024;
};

// The input being run, for the crash handler (which may only use async-signal-safe calls).
const uint8_t* gCurrent = nullptr;
// Valid only while gCurrent is not null. The pair borrows the running input's storage instead of
// copying it, so the handler needs no allocation.
size_t gCurrentSize = 0;
char gCrashPath[256] = "fuzz-crash";

// Called from a signal handler or the sanitizer's callback, so it sticks to open, write and close
// on memory prepared earlier; streams or std::string could deadlock on a lock or heap the crash
// left half-changed. It does nothing between runs, when gCurrent is null.
void saveCurrentInput() {
    if (!gCurrent) return;
    int fd = ::open(gCrashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    size_t done = 0;
    // write may accept fewer bytes than asked, so the loop continues from where it stopped and
    // gives up on an error or when nothing is written.
    while (done < gCurrentSize) {
        ssize_t n = ::write(fd, gCurrent + done, gCurrentSize - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    static const char note[] = "fuzz: the failing input was saved\n";
    ssize_t ignored = ::write(2, note, sizeof note - 1);
    (void)ignored;
}

// After saving, the default action is restored and the signal raised again, so the process still
// dies by the original signal and the caller sees a crash, not a normal exit.
void onFatalSignal(int signal) {
    saveCurrentInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The path is formatted here, ahead of any crash, because snprintf is not async-signal-safe. A
// name too long for the buffer is cut.
void installCrashHandlers(const char* name) {
    std::snprintf(gCrashPath, sizeof gCrashPath, "fuzz-crash-%s", name);
    // The weak symbol has a null address when no sanitizer runtime is linked, hence the test. A
    // sanitizer can end the process after its report without raising a signal handled below, so
    // both routes are needed.
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(saveCurrentInput);
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, onFatalSignal);
}

bool readBytes(const std::string& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Takes the regular files directly inside the folder and skips any that cannot be opened. A folder
// that cannot be opened yields an empty corpus, which fuzzMain rejects. The sort matters because
// the mutator picks seeds by index: another order would give other mutations for the same random
// seed.
std::vector<Bytes> loadCorpus(const std::string& folder) {
    std::vector<std::string> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file()) paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());  // the same order on every machine
    std::vector<Bytes> corpus;
    for (const auto& path : paths) {
        Bytes bytes;
        if (readBytes(path, bytes)) corpus.push_back(std::move(bytes));
    }
    return corpus;
}

// Tokens that make the mutations reach deeper than random bytes do in a structured format.
const char* const kTokens[] = {
    "<dict>",
    "</dict>",
    "<array>",
    "</array>",
    "<key>",
    "</key>",
    "<string>",
    "</string>",
    "<integer>",
    "<real>",
    "<true/>",
    "<false/>",
    "<data>",
    "<date>",
    "<plist>",
    "</plist>",
    "<!DOCTYPE x [<!ENTITY a \"b\">]>",
    "&amp;",
    "&#x0;",
    "&#1114112;",
    "<![CDATA[",
    "]]>",
    "<!--",
    "-->",
    "<?xml version=\"1.0\" encoding=\"UTF-16\"?>",
    "\xef\xbb\xbf",
    "bplist00",
    "\xff\xfe",
    "=",
    "\"",
    "'",
    "\x00",
    "\xd8\x3d",
    "\x0f",
    "\xaf",
    "\xdf",
};

// Every choice draws from one generator, so the same seed, corpus and maxSize give the same inputs
// with the same standard library. Adding, removing or reordering a draw changes all that follow.
class Mutator {
  public:
    Mutator(uint32_t seed, size_t maxSize) : random_(seed), maxSize_(maxSize) {}

    // Works on a copy, leaving the seeds intact, and needs a nonempty corpus. Half the inputs get
    // one change, the rest two to four. The size is cut only after the last round, so data may
    // exceed maxSize_ in between.
    Bytes mutate(const std::vector<Bytes>& corpus) {
        Bytes data = corpus[pick(corpus.size())];
        // Mostly one change: an input broken in several places rarely gets past the first check.
        int rounds = pick(2) == 0 ? 1 : 2 + static_cast<int>(pick(3));
        for (int i = 0; i < rounds; ++i) mutateOnce(data, corpus);
        if (data.size() > maxSize_) data.resize(maxSize_);
        return data;
    }

  private:
    // Returns an index from 0 to bound - 1. Zero is handled apart because bound - 1 would wrap to
    // the largest size_t.
    size_t pick(size_t bound) {
        return bound == 0 ? 0 : std::uniform_int_distribution<size_t>(0, bound - 1)(random_);
    }

    void mutateOnce(Bytes& data, const std::vector<Bytes>& corpus) {
        switch (pick(8)) {
            case 0:  // flip a bit
                if (!data.empty()) data[pick(data.size())] ^= static_cast<uint8_t>(1u << pick(8));
                break;
            case 1:  // set a byte
                if (!data.empty()) data[pick(data.size())] = static_cast<uint8_t>(pick(256));
                break;
            case 2: {  // insert random bytes
                Bytes extra(1 + pick(8));
                for (auto& b : extra) b = static_cast<uint8_t>(pick(256));
                data.insert(data.begin() + static_cast<long>(pick(data.size() + 1)), extra.begin(),
                            extra.end());
                break;
            }
            case 3: {  // insert a token
                const char* token = kTokens[pick(std::size(kTokens))];
                // strlen gives 0 for the token that is a single zero byte; the minimum of 1 still
                // inserts that byte.
                size_t length = std::max<size_t>(1, std::strlen(token));
                data.insert(data.begin() + static_cast<long>(pick(data.size() + 1)), token,
                            token + length);
                break;
            }
            case 4: {  // delete a range
                if (data.empty()) break;
                size_t at = pick(data.size());
                // The length is capped by what remains after at: with 10 bytes and at 7 it is 1 to
                // 3, so the range ends at 10 at the latest.
                size_t length = 1 + pick(std::min<size_t>(64, data.size() - at));
                data.erase(data.begin() + static_cast<long>(at),
                           data.begin() + static_cast<long>(at + length));
                break;
            }
            case 5:  // truncate
                data.resize(pick(data.size() + 1));
                break;
            case 6: {  // splice: a prefix of this input and a suffix of another
                const Bytes& other = corpus[pick(corpus.size())];
                Bytes spliced(data.begin(),
                              data.begin() + static_cast<long>(pick(data.size() + 1)));
                spliced.insert(spliced.end(),
                               other.begin() + static_cast<long>(pick(other.size() + 1)),
                               other.end());
                data = std::move(spliced);
                break;
            }
            default: {  // duplicate a range in place (repeats nest deeper)
                if (data.empty()) break;
                size_t at = pick(data.size());
                size_t length = 1 + pick(std::min<size_t>(256, data.size() - at));
                // Copied out first, since inserting into data may move the storage the range
                // points to. Each copy goes in front of the original, so "<a>" with times 3
                // becomes four in a row.
                Bytes copy(data.begin() + static_cast<long>(at),
                           data.begin() + static_cast<long>(at + length));
                size_t times = 1 + pick(16);
                // The size is tested before each insertion, so the last one may overshoot by up to
                // 256 bytes; mutate trims that.
                for (size_t t = 0; t < times && data.size() < maxSize_; ++t)
                    data.insert(data.begin() + static_cast<long>(at), copy.begin(), copy.end());
                break;
            }
        }
    }

    std::mt19937 random_;
    size_t maxSize_;
};

// Clearing gCurrent afterwards keeps a later crash outside the target from saving an input that
// did not cause it, or reading freed memory.
void run(const FuzzTarget& target, const Bytes& input) {
    gCurrent = input.data();
    gCurrentSize = input.size();
    target(input.data(), input.size());
    gCurrent = nullptr;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Advances i past the value it takes. The name is compared first, so only a matching
        // option consumes the next argument. An option given last without a value, such as a final
        // "--seed", falls through to the "--" test and is refused.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--corpus" && (v = value()))
            options.corpus = v;
        else if (arg == "--iterations" && (v = value()))
            options.iterations = std::strtoull(v, nullptr, 10);
        else if (arg == "--max-seconds" && (v = value()))
            options.maxSeconds = std::strtod(v, nullptr);
        else if (arg == "--seed" && (v = value()))
            options.seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
        else if (arg == "--max-size" && (v = value()))
            options.maxSize = std::strtoull(v, nullptr, 10);
        else if (arg.rfind("--", 0) == 0)
            return false;
        else
            options.replay.push_back(arg);
    }
    return true;
}

}  // namespace

void fuzzCheck(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz: check failed: %s\n", what);
    std::abort();
}

// Returns 0 when all inputs ran and 2 for bad options, an unreadable replay file or an empty
// corpus. A finding never returns from here, since the process dies inside run.
int fuzzMain(int argc, char** argv, const char* name, const FuzzTarget& target) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--corpus DIR] [--iterations N] [--max-seconds S] [--seed N] "
                     "[--max-size BYTES] [FILE...]\n",
                     argv[0]);
        return 2;
    }
    installCrashHandlers(name);

    if (!options.replay.empty()) {
        for (const auto& path : options.replay) {
            Bytes input;
            if (!readBytes(path, input)) {
                std::fprintf(stderr, "fuzz %s: cannot read %s\n", name, path.c_str());
                return 2;
            }
            run(target, input);
        }
        std::printf("fuzz %s: replayed %zu files\n", name, options.replay.size());
        return 0;
    }

    std::vector<Bytes> corpus = loadCorpus(options.corpus);
    // Mutation indexes the corpus without checking, so an empty one must stop here.
    if (corpus.empty()) {
        std::fprintf(stderr, "fuzz %s: no seeds in \"%s\"\n", name, options.corpus.c_str());
        return 2;
    }
    for (const Bytes& seed : corpus) run(target, seed);

    Mutator mutator(options.seed, options.maxSize);
    // The clock starts after the seeds, so their time does not count. It is read at 0, 256, 512
    // and so on, so a run may pass the limit by up to 256 inputs.
    auto start = std::chrono::steady_clock::now();
    uint64_t done = 0;
    for (; done < options.iterations; ++done) {
        // The time bound keeps slow (sanitized) builds within their budget; the count is the goal.
        if ((done & 255) == 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
                options.maxSeconds)
            break;
        run(target, mutator.mutate(corpus));
    }
    std::printf("fuzz %s: %zu seeds and %llu mutations (seed %u), no finding\n", name,
                corpus.size(), static_cast<unsigned long long>(done), options.seed);
    return 0;
}
