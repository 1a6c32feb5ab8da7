/*
 * Checks the plist reader and writer on XML documents, from memory and from files. Most tests wrap
 * an element with plistOf(), parse it, and compare the tree's dump() or the captured log with what
 * is expected. The reader turns scalars into String objects that keep their text, and conversion
 * to a number waits until a value is asked for. A refused document must give null and exactly one
 * log line, which the failure tests capture separately for each case. The file tests also point
 * the shared FileUtils at a temporary folder and put the old asset root back afterwards.
 */
#include <gtest/gtest.h>

#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "tests/engine/io/IoTestSupport.h"
#include "tests/engine/io/PlistTestSupport.h"

using namespace engine;
using iotest::dump;
using iotest::LogCapture;
using iotest::plistOf;

namespace {

class PlistTest : public iotest::PoolTest {};

// The text is what the reader must keep, so 1e3 stays "1e3" and is not rewritten as 1000.
struct ScalarCase {
    const char* element;
    const char* text;
};

TEST_F(PlistTest, EveryScalarKindReadsAsItsText) {
    // Whitespace is treated by kind: kept in a string, even when there is nothing else, trimmed
    // around an integer, and dropped throughout data, whose base64 is left encoded.
    const ScalarCase cases[] = {
        {"<string>Fruit</string>", "Fruit"},
        {"<string>a &amp; b &lt;c&gt; &#x41;&#66;</string>", "a & b <c> AB"},
        {"<string>  </string>", "  "},
        {"<string/>", ""},
        {"<string><![CDATA[<raw & ready>]]></string>", "<raw & ready>"},
        {"<string>line one\nline two</string>", "line one\nline two"},
        {"<string>h\xc3\xa9llo \xe2\x9c\x93</string>", "h\xc3\xa9llo \xe2\x9c\x93"},
        {"<integer>-42</integer>", "-42"},
        {"<integer> 7\n</integer>", "7"},
        {"<real>0.25</real>", "0.25"},
        {"<real>1e3</real>", "1e3"},
        {"<true/>", "true"},
        {"<false/>", "false"},
        {"<date>2020-01-02T03:04:05Z</date>", "2020-01-02T03:04:05Z"},
        {"<data>\n\tAAH/\n\taGk=\n</data>", "AAH/aGk="},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Ref* root = readPlistData(plistOf(c.element), "scalar.plist");
        // The cast gives null both for a failed parse and for a value of another type, so the one
        // assertion below covers both.
        auto* text = dynamic_cast<String*>(root);
        ASSERT_NE(text, nullptr) << c.element << "\n" << log.joined();
        EXPECT_EQ(text->text(), c.text) << c.element;
        EXPECT_TRUE(log.lines.empty()) << log.joined();
    }
}

TEST_F(PlistTest, DictionariesAndArraysNest) {
    // The indentation between elements is text to the XML parser. It must be skipped here, while
    // other text in the same places is an error in the rejection cases below.
    const char* element = R"(<dict>
        <key>LEVEL</key>
        <dict>
            <key>FilePrefix</key><string>Fruit</string>
            <key>REELS</key>
            <dict>
                <key>reel1</key><array><integer>1</integer><integer>100</integer></array>
                <key>reel2</key><array/>
            </dict>
            <key>bet</key><array><integer>1</integer><real>5</real><string>10</string></array>
            <key>line</key><integer>20</integer>
            <!-- comments are skipped -->
            <key>rows</key><array><dict><key>ID</key><integer>1</integer></dict><dict/></array>
        </dict>
        <key>empty</key><dict></dict>
    </dict>)";
    Ref* root = readPlistData(plistOf(element), "Slot18Data.plist");
    EXPECT_EQ(dump(root), R"({LEVEL:{FilePrefix:"Fruit",REELS:{reel1:["1","100"],reel2:[]},)"
                          R"(bet:["1","5","10"],line:"20",rows:[{ID:"1"},{}]},empty:{}})");
    auto* dict = dynamic_cast<Dictionary*>(root);
    ASSERT_NE(dict, nullptr);
    // The dump shows line as the quoted text "20", so intForKey() is what turns it into a number.
    EXPECT_EQ(dict->get<Dictionary>("LEVEL")->intForKey("line"), 20);
}

TEST_F(PlistTest, SixtyFourLevelsAreAccepted) {
    LogCapture log;
    // The string inside the innermost array does not count as a level: 64 arrays around it pass,
    // and 65 are refused further down.
    EXPECT_NE(readPlistData(iotest::nestedArrays(64), "deep.plist"), nullptr) << log.joined();
}

TEST_F(PlistTest, TheStandardDocumentTypeLineIsAccepted) {
    LogCapture log;
    // This declaration only names an external DTD. One with an internal subset in brackets is
    // refused, even when the brackets are empty.
    const char* document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict><key>a</key><string>x</string></dict></plist>";
    auto* root = dynamic_cast<Dictionary*>(readPlistData(document, "standard.plist"));
    ASSERT_NE(root, nullptr) << log.joined();
    EXPECT_EQ(root->textForKey("a"), "x");
    EXPECT_TRUE(log.lines.empty());
}

struct RejectCase {
    const char* name;
    // A std::string and not a pointer, since one of the documents contains a zero byte.
    std::string document;
    const char* reason;  // a part of the log line
};

// Each entity repeats the one before it ten times, so &lol4; would expand to 1000 copies of lol,
// or 3000 characters. The test expects the document type to be refused, not the text to be
// expanded.
std::string billionLaughs() {
    return "<?xml version=\"1.0\"?>\n"
           "<!DOCTYPE lolz [\n"
           " <!ENTITY lol \"lol\">\n"
           " <!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
           " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
           " <!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
           "]>\n"
           "<plist version=\"1.0\"><string>&lol4;</string></plist>\n";
}

TEST_F(PlistTest, BadDocumentsGiveNullAndOneLogLineNamingTheSource) {
    // Correct as it stands, so the half of it used below fails only because it was cut.
    std::string valid = plistOf("<dict><key>a</key><array><string>x</string></array></dict>");
    // Each entry breaks one rule, and its reason ties the refusal to that rule and not to some
    // other error. The 20 in the zero byte case is the element's full length, 8 + 3 + 9, without
    // which the literal would end at the zero. The last document has the binary header, so it goes
    // to the binary reader, which finds no trailer.
    const RejectCase cases[] = {
        {"empty", "", "malformed"},
        {"not xml", "just some words", "No document element"},
        {"truncated", valid.substr(0, valid.size() / 2), "malformed"},
        {"unclosed element", plistOf("<dict><key>a</key><string>x</dict>"), "malformed"},
        {"billion laughs", billionLaughs(), "document type"},
        {"doctype with an empty internal subset",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [ ]>\n<plist><string>x</string></plist>",
         "document type"},
        {"65 levels", iotest::nestedArrays(65), "deeper than 64"},
        {"key without value", plistOf("<dict><key>lonely</key></dict>"), "\"lonely\" has no value"},
        {"two keys in a row", plistOf("<dict><key>a</key><key>b</key><string/></dict>"),
         "\"a\" has no value"},
        {"value without key", plistOf("<dict><string>x</string></dict>"), "where a <key> belongs"},
        {"text in an array", plistOf("<array>oops<string/></array>"), "text between"},
        {"text in a dict", plistOf("<dict>oops</dict>"), "text between"},
        {"unknown element", plistOf("<set/>"), "unknown element <set>"},
        {"element in a string", plistOf("<string>a<b/>c</string>"), "<b> inside <string>"},
        {"element in a key", plistOf("<dict><key>a<i/></key><string/></dict>"), "<i> inside <key>"},
        {"text in true", plistOf("<true>yes</true>"), "<true> holds text"},
        {"no plist root", "<dict><key>a</key><string/></dict>", "not <plist>"},
        {"empty plist", "<plist/>", "holds no value"},
        {"two values", plistOf("<string/><string/>"), "more than one value"},
        {"text beside the value", plistOf("words<string/>"), "text outside"},
        {"zero byte", plistOf(std::string("<string>a\0b</string>", 20)), "zero byte"},
        {"binary too short", "bplist00", "binary"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so lines from an earlier one are not counted.
        LogCapture log;
        EXPECT_EQ(readPlistData(c.document, "bad-source.plist"), nullptr) << c.name;
        // A refusal deep inside the document must not be logged again by the levels above it.
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find("bad-source.plist"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << c.name << ": " << log.lines[0];
    }
}

TEST_F(PlistTest, LimitsOnSizeAndElementsAreKept) {
    std::string tenItems = "<array>";
    for (int i = 0; i < 10; ++i) tenItems += "<string>" + std::to_string(i) + "</string>";
    std::string document = plistOf(tenItems + "</array>");

    // With 11 accepted and 10 refused below, the limit is inclusive and the plist element itself
    // is not counted.
    PlistLimits elevenElements;
    elevenElements.maxElements = 11;  // the array and its ten strings
    EXPECT_NE(readPlistData(document, "fits.plist", elevenElements), nullptr);

    struct Case {
        const char* name{};
        PlistLimits limits;
        const char* reason{};
    };
    PlistLimits tenElements;
    tenElements.maxElements = 10;
    PlistLimits fewBytes;
    // One byte less than the document, the nearest size that must fail.
    fewBytes.maxBytes = document.size() - 1;
    PlistLimits shallow;
    // With no levels allowed, the outer array is already too deep.
    shallow.maxDepth = 0;
    for (const Case& c :
         {Case{"elements", tenElements, "more than 10 elements"},
          Case{"bytes", fewBytes, "larger than"}, Case{"depth", shallow, "deeper than 0"}}) {
        LogCapture log;
        EXPECT_EQ(readPlistData(document, "limited.plist", c.limits), nullptr) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
    }
}

TEST_F(PlistTest, ElementLimitHoldsForKeysToo) {
    std::string many = "<dict>";
    // Adds 200 pairs, so the limit of 100 is passed partway through the dictionary. The result
    // must be null, not a dictionary of the entries read so far.
    for (int i = 0; i < 200; ++i) many += "<key>k" + std::to_string(i) + "</key><true/>";
    PlistLimits limits;
    limits.maxElements = 100;
    LogCapture log;
    EXPECT_EQ(readPlistData(plistOf(many + "</dict>"), "keys.plist", limits), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(PlistTest, Utf16DocumentsReadAsUtf8Text) {
    std::string utf8 = "<plist><array><string>h\xc3\xa9</string><true/></array></plist>";
    // There is no XML declaration, so these two bytes are all that tells the reader the encoding.
    std::string utf16 = "\xff\xfe";  // little-endian byte-order mark
    for (size_t i = 0; i < utf8.size(); ++i) {
        // The letter takes two bytes in UTF-8, C3 A9, but one UTF-16 unit, stored low byte first
        // as E9 00. The extra step of i passes over the A9.
        if (utf8[i] == '\xc3') {  // é is U+00E9
            utf16 += std::string("\xe9\0", 2);
            ++i;
        } else {
            // The other characters are ASCII, so their UTF-16 form is the same byte followed by a
            // zero.
            utf16 += std::string(1, utf8[i]) + std::string(1, '\0');
        }
    }
    LogCapture log;
    // The text must come back as C3 A9, because strings in the tree are UTF-8 whatever the
    // document's encoding.
    EXPECT_EQ(dump(readPlistData(utf16, "utf16.plist")), "[\"h\xc3\xa9\",\"true\"]")
        << log.joined();
}

TEST_F(PlistTest, DuplicateKeysKeepTheLastValue) {
    Ref* root = readPlistData(
        plistOf("<dict><key>a</key><string>1</string><key>a</key><string>2</string></dict>"),
        "dup");
    // A repeated key is not an error: the dictionary has one entry, and the second value replaces
    // the first.
    EXPECT_EQ(dump(root), R"({a:"2"})");
}

// Tests in this fixture may name files relative to dir_, which serves as the asset root while they
// run.
class PlistFileTest : public PlistTest {
  protected:
    void SetUp() override {
        // The FileUtils object is shared by the process, so the old root is saved before it is
        // replaced. Without that, later tests would look for assets in a deleted folder.
        previousRoot_ = FileUtils::shared().assetRoot();
        FileUtils::shared().setAssetRoot(dir_.path());
    }
    void TearDown() override {
        FileUtils::shared().setAssetRoot(previousRoot_);
        PlistTest::TearDown();
    }
    iotest::TempDir dir_;
    std::string previousRoot_;
};

TEST_F(PlistFileTest, FilesResolveAgainstTheAssetRoot) {
    iotest::writeFile(dir_.file("MatchModeData.plist"),
                      plistOf("<dict><key>MatchMode</key><dict><key>MatchModeTime</key>"
                              "<integer>120</integer></dict></dict>"));
    // The bare name is found only because SetUp() made dir_ the asset root.
    Dictionary* root = readPlistDictionary("MatchModeData.plist");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->get<Dictionary>("MatchMode")->intForKey("MatchModeTime"), 120);
    EXPECT_NE(readPlistFile(dir_.file("MatchModeData.plist")), nullptr);  // a full path as well
}

TEST_F(PlistFileTest, UnreadableFilesGiveOneLogLine) {
    iotest::writeFile(dir_.file("list.plist"), plistOf("<array/>"));
    // The 300 characters alone exceed the 200 bytes allowed below, whatever the markup adds.
    iotest::writeFile(dir_.file("big.plist"),
                      plistOf("<string>" + std::string(300, 'x') + "</string>"));
    iotest::writeFile(dir_.file("broken.plist"), "<plist><dict>");
    PlistLimits small;
    small.maxBytes = 200;
    struct Case {
        const char* name;
        // A function and not a result, so the read happens inside the loop, after the log capture
        // for its case has begun.
        std::function<Ref*()> read;
        const char* file;
    };
    // The last case is a valid plist with an array at the top. Only readPlistDictionary() refuses
    // it, and it has to name the file as the read errors do.
    const Case cases[] = {
        {"missing", [] { return readPlistFile("Nowhere.plist"); }, "Nowhere.plist"},
        {"folder", [this] { return readPlistFile(dir_.path()); }, dir_.path().c_str()},
        {"too big", [&] { return readPlistFile("big.plist", small); }, "big.plist"},
        {"malformed", [] { return readPlistFile("broken.plist"); }, "broken.plist"},
        {"not a dictionary", [] { return readPlistDictionary("list.plist"); }, "list.plist"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(c.read(), nullptr) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find(c.file), std::string::npos) << log.lines[0];
    }
}

TEST_F(PlistTest, WrittenPlistsReadBackAsText) {
    RefPtr<Dictionary> root(Dictionary::create());
    // Markup characters must be escaped. So must the carriage return, because an XML parser turns
    // a plain \r\n into \n. The spaces at the end must survive too.
    root->setObject(String::create("a & b <c> \r\n end  "), "text");
    // Needs more than 32 bits, so it shows that the writer keeps the full integer.
    root->setObject(Integer::create(-9000000000), "big");
    // Comes back as 0.10000000000000001: 17 significant digits are enough to restore any double
    // exactly.
    root->setObject(Double::create(0.1), "real");
    RefPtr<Array> list(Array::create());
    list->addObject(String::create(""));
    list->addObject(Dictionary::create());
    list->addObject(Array::create());
    root->setObject(list.get(), "list");
    root->setObject(String::create("keys are escaped"), "<&>");
    // The intptr_t type selects the integer key. A plist has only text keys, so it is written as
    // "7".
    root->setObject(String::create("integer keys become text"), intptr_t{7});

    std::string xml = writePlistXml(root.get());
    EXPECT_EQ(xml.find("DOCTYPE"), std::string::npos);
    LogCapture log;
    // Numbers were written but text comes back, so the types of big and real do not survive the
    // trip, only their digits. The entries appear in key order, with 7 before < and < before the
    // letters.
    EXPECT_EQ(dump(readPlistData(xml, "written.plist")),
              R"({7:"integer keys become text",<&>:"keys are escaped",big:"-9000000000",)"
              R"(list:["",{},[]],real:"0.10000000000000001",text:"a & b <c> )"
              "\r\n"
              R"( end  "})")
        << xml << log.joined();
}

TEST_F(PlistTest, WritingSomethingOtherThanValuesGivesEmptyText) {
    // A Ref that is none of the kinds a plist can hold.
    struct Other : Ref {};
    RefPtr<Array> list(Array::create());
    list->addObject(makeRef<Other>().get());
    // The unsupported object sits inside a valid array, yet the whole output is empty: the writer
    // gives no partial document. Callers can take empty text as failure, for null as well.
    EXPECT_EQ(writePlistXml(list.get()), "");
    EXPECT_EQ(writePlistXml(nullptr), "");
}

}  // namespace
