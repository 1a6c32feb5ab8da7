#pragma once
// Pixels in memory: 8-bit RGBA rows, top row first, straight (not premultiplied) alpha. The bytes
// are a buffer of the image's own, or the buffer a decoder made, taken over whole, so decoded
// pixels are held once.

#include <cstddef>
#include <cstdint>

#include "engine/base/Geometry.h"

namespace engine {

/// Bytes in one buffer: its own, or one taken over from what made it, freed as that wants.
class PixelBuffer {
  public:
    /// Frees what holds taken-over bytes (a decoder's buffer, a surface).
    using Release = void (*)(void* owner);

    PixelBuffer() = default;
    /// size bytes of value.
    explicit PixelBuffer(std::size_t size, std::uint8_t value = 0);
    /// Takes over size bytes at data, which release(owner) frees when the buffer goes.
    static PixelBuffer takeOver(std::uint8_t* data, std::size_t size, Release release, void* owner);
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    ~PixelBuffer();

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint8_t& operator[](std::size_t i) { return data_[i]; }
    std::uint8_t operator[](std::size_t i) const { return data_[i]; }
    std::uint8_t* begin() { return data_; }
    std::uint8_t* end() { return data_ + size_; }
    const std::uint8_t* begin() const { return data_; }
    const std::uint8_t* end() const { return data_ + size_; }
    /// size bytes in a buffer of its own: the first ones kept, any new ones value.
    void resize(std::size_t size, std::uint8_t value = 0);
    /// size bytes of value.
    void assign(std::size_t size, std::uint8_t value) { *this = PixelBuffer(size, value); }

    friend bool operator==(const PixelBuffer& a, const PixelBuffer& b);

  private:
    void free();
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    Release release_ = nullptr;
    void* owner_ = nullptr;
};

struct Image {
    int width = 0, height = 0;
    PixelBuffer rgba;

    Color4B pixel(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

}  // namespace engine
