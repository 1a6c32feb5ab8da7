/*
 * Turns the bytes of a binary property list into the engine's Dictionary, Array and String
 * objects, and encodes bytes as Base64. The reader takes the field widths, object count and table
 * position from the trailer at the end of the data, then walks down from the top object, with
 * containers reading their members by recursion. The offset table turns an object's index into its
 * position, and span checks keep object reads below that table. The first failure stores its
 * reason and gives null, which each level passes up, so no partial tree gets out.
 */
#include "engine/io/PlistBinary.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <unordered_map>

namespace engine::io_detail {

namespace {

constexpr std::string_view kMagic = "bplist00";
constexpr size_t kTrailerSize = 32;
// 31 years with 8 leap days are 11323 days, times 86400 seconds.
constexpr int64_t kSecondsFrom1970To2001 = 978307200;

// The caller must have checked that the span is readable. At most 8 bytes fit: with more, the
// first ones would be shifted out. Bytes 01 02 give 258.
uint64_t readBigEndian(const unsigned char* bytes, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) value = (value << 8) | bytes[i];
    return value;
}

// Code 0xE9 takes the two-byte form: 0xC0 | 3 and 0x80 | 0x29, so C3 A9. The caller must keep
// surrogates out, as they are not characters.
void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Big-endian UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(const unsigned char* bytes, size_t units) {
    std::string out;
    out.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        uint32_t unit = readBigEndian(bytes + 2 * i, 2);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units) {
            uint32_t next = readBigEndian(bytes + 2 * (i + 1), 2);
            if (next >= 0xDC00 && next < 0xE000) {
                // Each half of a pair carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) +
                // 0x200 = 0x1F600. The extra step of i skips the low half just used.
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        // Only the lone unit is replaced; the unit after it is decoded on its own in the next
        // round.
        appendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
    }
    return out;
}

std::string realText(double value) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // whatever the locale. A 4-byte 0.1 arrives here already widened and gives
    // 0.10000000149011612.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

class BinaryPlistReader {
  public:
    // Neither the data nor the limits are copied, so both must outlive the reader.
    BinaryPlistReader(std::string_view data, const PlistLimits& limits)
        : bytes_(reinterpret_cast<const unsigned char*>(data.data())),
          size_(data.size()),
          limits_(limits) {}

    RefPtr<Ref> read() {
        // The size test comes first: below 40 bytes the magic and the trailer would overlap, or
        // the trailer would start before the data.
        if (size_ < kMagic.size() + kTrailerSize ||
            std::string_view(reinterpret_cast<const char*>(bytes_), kMagic.size()) != kMagic)
            return fail("not a binary plist of version 00");
        const unsigned char* trailer = bytes_ + size_ - kTrailerSize;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        objectCount_ = readBigEndian(trailer + 8, 8);
        uint64_t top = readBigEndian(trailer + 16, 8);
        tableOffset_ = readBigEndian(trailer + 24, 8);
        uint64_t tableEnd = size_ - kTrailerSize;
        // A zero width would divide by zero in the count checks below and in the containers; a
        // width above 8 would not fit the 64-bit values.
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            return fail("bad trailer sizes");
        // Dividing the room instead of multiplying the count avoids overflow: 100 bytes of room
        // with 2-byte entries allow 50 objects. After this check each index below objectCount_ has
        // a readable table entry.
        if (tableOffset_ < kMagic.size() || tableOffset_ > tableEnd ||
            objectCount_ > (tableEnd - tableOffset_) / offsetSize_)
            return fail("offset table outside the file");
        // This also refuses a file with no objects, since no index is below zero.
        if (top >= objectCount_) return fail("top object out of range");
        return readObject(top, 0);
    }

    const std::string& error() const { return error_; }

  private:
    RefPtr<Ref> fail(std::string reason) {
        // The first reason is the one closest to the cause, so later calls do not replace it.
        if (error_.empty()) error_ = std::move(reason);
        return nullptr;
    }

    // Where object index starts, or 0 when the offset table points outside the objects.
    uint64_t objectOffset(uint64_t index) {
        // The index must already be below objectCount_, because the table read is not checked
        // here. Zero can stand for failure since the magic fills the first 8 bytes and no object
        // starts there.
        uint64_t offset = readBigEndian(bytes_ + tableOffset_ + index * offsetSize_, offsetSize_);
        return offset >= kMagic.size() && offset < tableOffset_ ? offset : 0;
    }

    // True when [offset, offset + length) lies inside the object area.
    bool inside(uint64_t offset, uint64_t length) const {
        // Written as a subtraction so that a huge length cannot wrap round. With the table at 100
        // and offset 90, length 10 passes and 11 does not.
        return offset <= tableOffset_ && length <= tableOffset_ - offset;
    }

    // The length that follows a marker whose low nibble is 0xF: an integer object.
    bool readLength(uint64_t& offset, uint64_t& length) {
        // Bytes 11 01 00 mean a 2-byte integer: length becomes 256 and offset moves on by 3, to
        // the content. On failure both arguments keep their values.
        if (!inside(offset, 1)) return false;
        unsigned char marker = bytes_[offset];
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3) return false;
        uint64_t width = uint64_t{1} << (marker & 0x0F);
        if (!inside(offset + 1, width)) return false;
        length = readBigEndian(bytes_ + offset + 1, width);
        offset += 1 + width;
        return true;
    }

    RefPtr<Ref> readObject(uint64_t index, size_t depth) {
        // This counts visits, not distinct objects: dictionary keys, cached scalars and repeated
        // containers count each time. A small file whose containers refer to the same children
        // many times over is stopped here.
        if (++elements_ > limits_.maxElements)
            return fail("more than " + std::to_string(limits_.maxElements) + " elements");
        auto cached = scalars_.find(index);
        if (cached != scalars_.end()) return cached->second;
        uint64_t offset = objectOffset(index);
        if (offset == 0) return fail("object offset out of range");
        unsigned char marker = bytes_[offset];
        unsigned kind = marker >> 4;
        uint64_t info = marker & 0x0F;
        ++offset;
        if (kind == 0xA || kind == 0xC || kind == 0xD) {
            // depth is the number of containers around this one, so with a limit of 64 the 65th
            // nested container fails. This also ends the recursion when a container refers to
            // itself.
            if (depth + 1 > limits_.maxDepth)
                return fail("nested deeper than " + std::to_string(limits_.maxDepth) + " levels");
            // A low nibble below 15 is the count itself, so A3 is an array of three; 15 says that
            // an integer object with the count follows.
            if (info == 0xF && !readLength(offset, info)) return fail("bad container length");
            return kind == 0xD ? readDict(offset, info, depth + 1)
                               : readArray(offset, info, depth + 1);
        }
        RefPtr<Ref> scalar = readScalar(kind, info, offset);
        // Later references get this same String object, so parents may share it.
        if (scalar) scalars_.emplace(index, scalar);
        return scalar;
    }

    RefPtr<Ref> readScalar(unsigned kind, uint64_t info, uint64_t offset) {
        switch (kind) {
            case 0x0:
                if (info == 0x8) return makeRef<String>("false");
                if (info == 0x9) return makeRef<String>("true");
                return fail("null or fill object where a value belongs");
            case 0x1:
                return readInteger(info, offset);
            case 0x2: {
                // The low nibble is the power of two of the width: 2 means 4 bytes and 3 means 8.
                if (info != 2 && info != 3) return fail("bad real size");
                double value = 0;
                if (!readReal(offset, info, value)) return fail("real outside the file");
                return makeRef<String>(realText(value));
            }
            case 0x3: {
                double seconds = 0;
                if (info != 3 || !readReal(offset, 3, seconds)) return fail("bad date");
                return readDate(seconds);
            }
            case 0x4:
            case 0x5:
            case 0x6:
            case 0x8: {
                // Kind 8 is left out because its nibble is the byte count less one. There 15 means
                // 16 bytes, which the size check below refuses.
                if (kind != 0x8 && info == 0xF && !readLength(offset, info))
                    return fail("bad length");
                // The length is in bytes, while kind 6 counts 16-bit units: 3 units take 6 bytes.
                uint64_t length = kind == 0x6 ? info * 2 : kind == 0x8 ? info + 1 : info;
                // The unit count is tested by itself because doubling it can wrap: 2^63 units
                // would give length 0 and pass the span check.
                if (kind == 0x6 && info > tableOffset_) return fail("text outside the file");
                if (kind == 0x8 && length > 8) return fail("bad uid size");
                if (!inside(offset, length)) return fail("object outside the file");
                const unsigned char* start = bytes_ + offset;
                if (kind == 0x4)
                    return makeRef<String>(base64Encode(
                        std::string_view(reinterpret_cast<const char*>(start), length)));
                if (kind == 0x5)
                    return makeRef<String>(
                        std::string_view(reinterpret_cast<const char*>(start), length));
                if (kind == 0x6) return makeRef<String>(utf16ToUtf8(start, info));
                return makeRef<String>(std::to_string(readBigEndian(start, length)));
            }
            default:
                return fail("unknown object kind " + std::to_string(kind));
        }
    }

    RefPtr<Ref> readInteger(uint64_t info, uint64_t offset) {
        if (info > 4) return fail("bad integer size");
        uint64_t width = uint64_t{1} << info;
        if (!inside(offset, width)) return fail("integer outside the file");
        const unsigned char* start = bytes_ + offset;
        // Widths of 1, 2 and 4 bytes are unsigned, and 8 bytes are signed: FF gives 255, but eight
        // FF bytes give -1.
        if (width <= 4) return makeRef<String>(std::to_string(readBigEndian(start, width)));
        if (width == 8)
            return makeRef<String>(std::to_string(static_cast<int64_t>(readBigEndian(start, 8))));
        // 16 bytes: the writer's way to store an unsigned value above the signed 64-bit range.
        uint64_t high = readBigEndian(start, 8);
        uint64_t low = readBigEndian(start + 8, 8);
        if (high == 0) return makeRef<String>(std::to_string(low));
        // All ones above a set top bit is a sign-extended 64-bit negative. Without the test on
        // low, a number below the signed range would come out positive.
        if (high == ~uint64_t{0} && (low >> 63) != 0)
            return makeRef<String>(std::to_string(static_cast<int64_t>(low)));
        return fail("integer out of range");
    }

    // Here info must be 2 or 3. The bits are first put together as an integer in host order, then
    // copied into a float or double of the same size, which keeps their pattern without an
    // aliasing cast.
    bool readReal(uint64_t offset, uint64_t info, double& value) {
        uint64_t width = uint64_t{1} << info;
        if (!inside(offset, width)) return false;
        uint64_t bits = readBigEndian(bytes_ + offset, width);
        if (width == 4) {
            uint32_t narrow = static_cast<uint32_t>(bits);
            float single;
            std::memcpy(&single, &narrow, sizeof single);
            value = single;
        } else {
            std::memcpy(&value, &bits, sizeof value);
        }
        return true;
    }

    // Dates are seconds from 2001-01-01 UTC; the XML form is ISO 8601 in UTC.
    RefPtr<Ref> readDate(double seconds) {
        // This must precede the cast, since converting NaN or a double too large for the integer
        // type is undefined. The bound is about 3,169 years either side of 2001.
        if (!std::isfinite(seconds) || std::fabs(seconds) > 1e11) return fail("date out of range");
        // Rounding down keeps times before 2001 in the right second: -0.5 becomes -1, giving
        // 2000-12-31T23:59:59Z, where truncation would give midnight.
        time_t when = static_cast<time_t>(std::floor(seconds)) + kSecondsFrom1970To2001;
        struct tm parts {};
        if (!gmtime_r(&when, &parts)) return fail("date out of range");
        char buffer[64];
        std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
        return makeRef<String>(buffer);
    }

    // Success means index is below objectCount_, which objectOffset() relies on. The offset moves
    // to the next reference as it goes.
    bool readRef(uint64_t& offset, uint64_t& index) {
        if (!inside(offset, refSize_)) return false;
        index = readBigEndian(bytes_ + offset, refSize_);
        offset += refSize_;
        return index < objectCount_;
    }

    RefPtr<Ref> readArray(uint64_t offset, uint64_t count, size_t depth) {
        // Each reference takes refSize_ bytes, so an impossible count fails before the loop: with
        // the table at 1000 and 2-byte references, at most 500 items.
        if (count > tableOffset_ / refSize_) return fail("array outside the file");
        auto array = makeRef<Array>();
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t index = 0;
            if (!readRef(offset, index)) return fail("bad array item reference");
            RefPtr<Ref> item = readObject(index, depth);
            // readObject() has already stored the reason.
            if (!item) return nullptr;
            array->addObject(item.get());
        }
        return array;
    }

    RefPtr<Ref> readDict(uint64_t offset, uint64_t count, size_t depth) {
        // An entry needs two references. The bound also keeps the multiplication below from
        // overflowing.
        if (count > tableOffset_ / refSize_ / 2) return fail("dict outside the file");
        auto dict = makeRef<Dictionary>();
        // The key references stand together, followed by the value references: with 3 entries of
        // 2-byte references, the values begin 6 bytes after the keys. The two offsets then advance
        // side by side.
        uint64_t valueOffset = offset + count * refSize_;
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t keyIndex = 0;
            uint64_t valueIndex = 0;
            if (!readRef(offset, keyIndex) || !readRef(valueOffset, valueIndex))
                return fail("bad dict entry reference");
            RefPtr<Ref> key = readObject(keyIndex, depth);
            if (!key) return nullptr;
            auto* keyText = dynamic_cast<String*>(key.get());
            // The cast alone is not enough, as numbers, dates and booleans also become String; the
            // marker in the file tells whether the key was text.
            if (!keyText || !isTextObject(keyIndex)) return fail("dict key is not text");
            RefPtr<Ref> value = readObject(valueIndex, depth);
            if (!value) return nullptr;
            dict->setObject(value.get(), keyText->text());
        }
        return dict;
    }

    bool isTextObject(uint64_t index) {
        uint64_t offset = objectOffset(index);
        unsigned kind = offset ? bytes_[offset] >> 4 : 0;
        return kind == 0x5 || kind == 0x6;
    }

    const unsigned char* bytes_;
    uint64_t size_;
    const PlistLimits& limits_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    uint64_t objectCount_ = 0;
    // Both the start of the offset table and the end of the object area.
    uint64_t tableOffset_ = 0;
    size_t elements_ = 0;
    std::string error_;
    // Scalars are immutable, so one object referenced many times is built once; containers are
    // built anew each time, and the element limit bounds how often.
    std::unordered_map<uint64_t, RefPtr<Ref>> scalars_;
};

}  // namespace

RefPtr<Ref> readBinaryPlist(std::string_view data, const PlistLimits& limits, std::string& error) {
    BinaryPlistReader reader(data, limits);
    RefPtr<Ref> root = reader.read();
    // error is written only on failure; on success it keeps what the caller had in it.
    if (!root) error = reader.error();
    return root;
}

std::string base64Encode(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups of three: 4 bytes give 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Without the unsigned casts, a byte from 0x80 up could be sign-extended and spoil the
        // other bits of the group.
        uint32_t group = (uint32_t{static_cast<unsigned char>(bytes[i])} << 16) |
                         (uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8) |
                         static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(kAlphabet[group >> 18]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(kAlphabet[(group >> 6) & 63]);
        out.push_back(kAlphabet[group & 63]);
    }
    size_t rest = bytes.size() - i;
    // One or two bytes are left, padded with zero bits and then with equals signs: "M" gives
    // "TQ==" and "Ma" gives "TWE=".
    if (rest > 0) {
        uint32_t group = uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
        if (rest == 2) group |= uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
        out.push_back(kAlphabet[group >> 18]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

}  // namespace engine::io_detail
