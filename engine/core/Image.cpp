/*
 * Owns a block of pixel bytes together with the function that frees it, so that new[] memory and
 * memory made elsewhere are handled alike. Copying bytes makes a separate new[] block, while
 * moving hands over all four fields and leaves the source empty. Releasing happens in free(),
 * which the destructor and move assignment call.
 */
#include "engine/core/Image.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {

namespace {

void deleteBytes(void* bytes) { delete[] static_cast<std::uint8_t*>(bytes); }

}  // namespace

PixelBuffer::PixelBuffer(std::size_t size, std::uint8_t value) {
    if (size == 0) return;
    data_ = new std::uint8_t[size];
    std::memset(data_, value, size);
    size_ = size;
    release_ = deleteBytes;
    // release_ is handed owner_, not data_, so the block has to be its own owner.
    owner_ = data_;
}

PixelBuffer PixelBuffer::takeOver(std::uint8_t* data, std::size_t size, Release release,
                                  void* owner) {
    PixelBuffer buffer;
    buffer.data_ = data;
    // Null data counts as empty, yet a given release is still called with owner later.
    buffer.size_ = data != nullptr ? size : 0;
    buffer.release_ = release;
    buffer.owner_ = owner;
    return buffer;
}

PixelBuffer::PixelBuffer(const PixelBuffer& other) : PixelBuffer() {
    if (other.empty()) return;
    *this = PixelBuffer(other.size_);
    std::memcpy(data_, other.data_, size_);
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      release_(std::exchange(other.release_, nullptr)),
      owner_(std::exchange(other.owner_, nullptr)) {}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    // The copy is made before anything is freed, so a failed allocation leaves this buffer as it
    // was.
    if (this != &other) *this = PixelBuffer(other);
    return *this;
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this == &other) return *this;
    free();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    release_ = std::exchange(other.release_, nullptr);
    owner_ = std::exchange(other.owner_, nullptr);
    return *this;
}

PixelBuffer::~PixelBuffer() { free(); }

void PixelBuffer::free() {
    if (release_ != nullptr) release_(owner_);
    data_ = nullptr;
    size_ = 0;
    release_ = nullptr;
    owner_ = nullptr;
}

void PixelBuffer::resize(std::size_t size, std::uint8_t value) {
    // A taken-over buffer is copied even at the same size, so the result is a new[] block.
    if (size == size_ && release_ == deleteBytes) return;
    PixelBuffer bigger(size, value);
    if (size > 0 && size_ > 0) std::memcpy(bigger.data_, data_, std::min(size, size_));
    *this = std::move(bigger);
}

bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
    return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_) == 0);
}

}  // namespace engine
