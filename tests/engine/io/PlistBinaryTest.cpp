// Binary plists: a file written by another implementation, and hand-made hostile ones.

#include <gtest/gtest.h>

#include "engine/io/Plist.h"
#include "tests/engine/io/IoTestSupport.h"
#include "tests/engine/io/PlistTestSupport.h"

using namespace engine;
using iotest::dump;
using iotest::LogCapture;

namespace {

class BinaryPlistTest : public iotest::PoolTest {};

// Written by a standard library's plist module from
// {"big": 2**63 + 5, "count": 3, "data": b"\0\1\xffhi", "date": 2020-01-02T03:04:05Z,
//  "flag": True, "list": [1, "two", [3]], "name": "Fruit", "neg": -7,
//  "nested": {"a": {"b": "c"}}, "off": False, "real": 0.5, "uni": "héllo ✓ 😀"}.
const char kWritten[] =
    "\x62\x70\x6c\x69\x73\x74\x30\x30\xdc\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d"
    "\x0e\x0f\x10\x11\x12\x16\x17\x18\x1d\x1e\x1f\x53\x62\x69\x67\x55\x63\x6f\x75\x6e\x74\x54"
    "\x64\x61\x74\x61\x54\x64\x61\x74\x65\x54\x66\x6c\x61\x67\x54\x6c\x69\x73\x74\x54\x6e\x61"
    "\x6d\x65\x53\x6e\x65\x67\x56\x6e\x65\x73\x74\x65\x64\x53\x6f\x66\x66\x54\x72\x65\x61\x6c"
    "\x53\x75\x6e\x69\x14\x00\x00\x00\x00\x00\x00\x00\x00\x80\x00\x00\x00\x00\x00\x00\x05\x10"
    "\x03\x45\x00\x01\xff\x68\x69\x33\x41\xc1\xde\xca\x92\x80\x00\x00\x09\xa3\x13\x14\x15\x10"
    "\x01\x53\x74\x77\x6f\xa1\x0e\x55\x46\x72\x75\x69\x74\x13\xff\xff\xff\xff\xff\xff\xff\xf9"
    "\xd1\x19\x1a\x51\x61\xd1\x1b\x1c\x51\x62\x51\x63\x08\x23\x3f\xe0\x00\x00\x00\x00\x00\x00"
    "\x6a\x00\x68\x00\xe9\x00\x6c\x00\x6c\x00\x6f\x00\x20\x27\x13\x00\x20\xd8\x3d\xde\x00\x08"
    "\x21\x25\x2b\x30\x35\x3a\x3f\x44\x48\x4f\x53\x58\x5c\x6d\x6f\x75\x7e\x7f\x83\x85\x89\x8b"
    "\x91\x9a\x9d\x9f\xa2\xa4\xa6\xa7\xb0\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00"
    "\x00\x00\x20\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xc5";
// The length is passed because the data is full of zero bytes. The minus 1 leaves out the
// terminator the compiler adds to a literal.
const std::string kWrittenBytes(kWritten, sizeof kWritten - 1);

// A binary plist of the given encoded objects (one-byte offsets and references), top object 0.
std::string binaryPlist(const std::vector<std::string>& objects) {
    // The layout is an 8-byte header, the objects, the offset table and a 32-byte trailer.
    std::string out = "bplist00";
    std::string offsets;
    for (const auto& object : objects) {
        // Taken before the object is appended, so it is where the object starts: 8 for the first
        // one. One byte holds it, so the objects and the table's start must stay below offset 256.
        offsets.push_back(static_cast<char>(out.size()));
        out += object;
    }
    size_t tableOffset = out.size();
    out += offsets;
    // The trailer's long fields are 8 bytes each, big-endian, so a small number only needs the
    // last byte: 15 for the object count and 31 for the table offset. Bytes 16 to 23, the top
    // object's index, stay zero.
    std::string trailer(32, '\0');
    trailer[6] = 1;  // offset size
    trailer[7] = 1;  // reference size
    trailer[15] = static_cast<char>(objects.size());
    trailer[31] = static_cast<char>(tableOffset);
    return out + trailer;
}

TEST_F(BinaryPlistTest, ReadsWhatAnotherWriterWrote) {
    LogCapture log;
    // Scalars come back as text whatever their binary kind. 2^63 + 5 is past the signed 64-bit
    // range and must keep its digits, data turns into base64, and the UTF-16 string, with a
    // surrogate pair for the emoji, turns into UTF-8.
    Ref* root = readPlistData(kWrittenBytes, "written.bplist");
    EXPECT_EQ(dump(root),
              R"({big:"9223372036854775813",count:"3",data:"AAH/aGk=",date:"2020-01-02T03:04:05Z",)"
              R"(flag:"true",list:["1","two",["3"]],name:"Fruit",neg:"-7",nested:{a:{b:"c"}},)"
              R"(off:"false",real:"0.5",uni:"h)"
              "\xc3\xa9"
              R"(llo )"
              "\xe2\x9c\x93 \xf0\x9f\x98\x80"
              R"("})")
        << log.joined();
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST_F(BinaryPlistTest, SharedScalarsAreReadOnce) {
    // An array holding the same string object three times.
    Ref* root = readPlistData(binaryPlist({"\xa3\x01\x01\x01", "\x51x"}), "shared.bplist");
    // 0xa3 starts an array of three references, each to object 1, and 0x51 starts a one-character
    // string. Repeated references are legal and must not be taken for a cycle.
    EXPECT_EQ(dump(root), R"(["x","x","x"])");
}

// The reason is a part of the expected log line. An empty one matches whatever the line says, as
// for the truncated file.
struct BadBinary {
    const char* name;
    std::string bytes;
    const char* reason;
};

TEST_F(BinaryPlistTest, HostileFilesGiveNullAndOneLogLine) {
    // Object i is an array of two references to object i + 1: 2^40 paths through 40 objects.
    std::vector<std::string> doubling;
    doubling.reserve(40);
    for (int i = 0; i < 40; ++i)
        doubling.push_back(std::string("\xa2") + char(i + 1) + char(i + 1));
    // Object 40, the one string in which all those paths end.
    doubling.emplace_back("\x51x");

    std::string badTop = binaryPlist({"\x51x"});
    // Nine bytes from the end is trailer byte 23, the low byte of the top object's index.
    badTop[badTop.size() - 9] = 5;  // top object index past the object count
    std::string badTable = binaryPlist({"\x51x"});
    // The last byte is the low byte of the table offset. The whole file is only 43 bytes long, so
    // 200 lies outside it.
    badTable[badTable.size() - 1] = char(200);  // offset table beyond the end

    // Objects with a zero byte are built with an explicit length, or they would be cut short. The
    // string case claims 127 characters and has 3; its literal is split because abc would
    // otherwise be read as more hex digits of \x7f. A container that refers to itself is caught by
    // the depth limit.
    const BadBinary cases[] = {
        {"truncated", kWrittenBytes.substr(0, kWrittenBytes.size() - 10), ""},
        {"contains itself", binaryPlist({std::string("\xa1\x00", 2)}), "deeper than 64"},
        {"dict contains itself", binaryPlist({std::string("\xd1\x01\x00", 3), "\x51k"}),
         "deeper than 64"},
        {"exponential sharing", binaryPlist(doubling), "elements"},
        {"reference past the objects", binaryPlist({"\xa1\x07"}), "reference"},
        {"string past the end",
         binaryPlist({"\x5f\x10\x7f"
                      "abc"}),
         "outside"},
        {"number key", binaryPlist({"\xd1\x01\x01", "\x10\x05"}), "key is not text"},
        {"null object", binaryPlist({std::string("\x00", 1)}), "null"},
        {"unknown kind", binaryPlist({"\xf0"}), "unknown object"},
        {"odd integer size", binaryPlist({"\x15"}), "integer size"},
        {"top out of range", badTop, "top object"},
        {"table out of range", badTable, "offset table"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(readPlistData(c.bytes, "hostile.bplist"), nullptr) << c.name;
        // Must stop the test when it fails, because the next lines read lines[0].
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find("hostile.bplist"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << c.name << ": " << log.lines[0];
    }
}

// Tries each length from 0 to one byte short of the whole file.
TEST_F(BinaryPlistTest, EveryCutOfAValidFileIsSafe) {
    for (size_t size = 0; size < kWrittenBytes.size(); ++size) {
        LogCapture log;
        Ref* root = readPlistData(kWrittenBytes.substr(0, size), "cut.bplist");
        // A null result must come with exactly one log line and a tree with none, so a failure is
        // neither silent nor reported twice.
        EXPECT_EQ(root == nullptr ? 1u : 0u, log.lines.size()) << size;
    }
}

}  // namespace
