#pragma once
// The random source: a uniform 32-bit generator, arc4random unless replaced (tests script it).

#include <cstdint>
#include <memory>

namespace engine {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    /// A uniform 32-bit value.
    virtual uint32_t next() = 0;
};

/// The process's source: arc4random until setRandomSource replaces it.
RandomSource& randomSource();
/// Installs a source (nullptr restores arc4random).
void setRandomSource(std::shared_ptr<RandomSource> source);
/// The installed source itself (never null); the engine context resets it.
std::shared_ptr<RandomSource>& installedRandomSource();

/// A uniform 32-bit value from the process's source.
inline uint32_t random32() { return randomSource().next(); }
/// A uniform value in [0, bound) without modulo bias; 0 when bound is 0.
uint32_t randomUniform(uint32_t bound);
/// A uniform value in [0, 1).
double randomUnit();

/// The product's source: the system's arc4random.
class Arc4RandomSource : public RandomSource {
  public:
    uint32_t next() override;
};

/// A deterministic source (splitmix64) for `--seed` runs.
class SeededRandomSource : public RandomSource {
  public:
    explicit SeededRandomSource(uint64_t seed) : state_(seed) {}
    uint32_t next() override;

  private:
    uint64_t state_;
};

}  // namespace engine
