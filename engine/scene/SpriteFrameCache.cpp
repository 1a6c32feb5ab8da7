/*
 * Reads atlas plists into a map of named frames and answers lookups from it.
 * addSpriteFramesWithFile checks the plist, works out its image, gets that from TextureCache, then
 * lets readFrame turn each entry into a rectangle, offset and size. frames_ holds the frames,
 * while framesOfFile_ records by full plist path which names a file added; it serves both to skip
 * a repeated load and to remove that file's frames later.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Assets.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {

// The numbers of a "{a,b}" or "{{a,b},{c,d}}" text, in order.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p != '\0') {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float value = std::strtof(p, &end);
            // A lone sign or dot parses as no number and leaves end at p; stepping over it keeps
            // the loop from standing still.
            if (end == p) {
                ++p;
                continue;
            }
            numbers.push_back(value);
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

// Fewer than two numbers, as in a missing or empty text, give the default point instead of a
// failure.
Point pointFrom(const std::string& text) {
    auto n = numbersIn(text);
    return n.size() >= 2 ? Point(n[0], n[1]) : Point();
}

Size sizeFrom(const std::string& text) {
    auto n = numbersIn(text);
    return n.size() >= 2 ? Size(n[0], n[1]) : Size();
}

bool rectFrom(const std::string& text, Rect* rect) {
    auto n = numbersIn(text);
    // Too few numbers leave *rect untouched and make the caller reject the frame.
    if (n.size() < 4) return false;
    *rect = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

// The folder part of a path, with its trailing slash ("" for none).
std::string folderOf(const std::string& path) {
    // "ui/icons.plist" gives "ui/", so a file name can be appended directly.
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// One frame entry in any of the formats 0 to 3; false when it lacks its rectangle.
bool readFrame(const Dictionary& entry, int format, Rect* rect, bool* rotated, Point* offset,
               Size* original) {
    // Format 0 stores each number under its own key; the later formats pack them into brace texts
    // under differing key names.
    switch (format) {
        case 0:
            *rect = Rect(static_cast<float>(entry.doubleForKey("x")),
                         static_cast<float>(entry.doubleForKey("y")),
                         static_cast<float>(entry.doubleForKey("width")),
                         static_cast<float>(entry.doubleForKey("height")));
            *offset = Point(static_cast<float>(entry.doubleForKey("offsetX")),
                            static_cast<float>(entry.doubleForKey("offsetY")));
            *original = Size(std::abs(static_cast<float>(entry.doubleForKey("originalWidth"))),
                             std::abs(static_cast<float>(entry.doubleForKey("originalHeight"))));
            *rotated = false;
            // This format has no text to fail parsing, so a rectangle without a positive width and
            // height is what marks a bad entry.
            return rect->size.width > 0 && rect->size.height > 0;
        case 1:
        // Formats 1 and 2 share their keys, but the rotated flag counts only in format 2.
        case 2:
            if (!rectFrom(entry.textForKey("frame"), rect)) return false;
            *rotated = format == 2 && entry.valueForKey("rotated") &&
                       entry.valueForKey("rotated")->boolValue();
            *offset = pointFrom(entry.textForKey("offset"));
            *original = sizeFrom(entry.textForKey("sourceSize"));
            return true;
        case 3: {
            Size size = sizeFrom(entry.textForKey("spriteSize"));
            if (!rectFrom(entry.textForKey("textureRect"), rect)) return false;
            // A usable spriteSize overrides the size inside textureRect; the position still comes
            // from textureRect.
            if (size.width > 0) rect->size = size;
            *rotated = entry.valueForKey("textureRotated") &&
                       entry.valueForKey("textureRotated")->boolValue();
            *offset = pointFrom(entry.textForKey("spriteOffset"));
            *original = sizeFrom(entry.textForKey("spriteSourceSize"));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // The full path is the key, so different spellings that resolve to the same file load it once.
    const std::string path = FileUtils::shared().fullPathForFilename(plist);
    if (framesOfFile_.count(path) != 0) return true;

    Ref* root = readPlistFile(plist);  // logs its own line when missing or damaged
    if (root == nullptr) {
        noteMissingAsset(plist);
        return false;
    }
    auto* dict = dynamic_cast<Dictionary*>(root);
    auto* frames = dict ? dict->get<Dictionary>("frames") : nullptr;
    if (frames == nullptr) {
        log("SpriteFrameCache: atlas \"%s\" has no frames dictionary", plist.c_str());
        noteMissingAsset(plist);
        return false;
    }
    auto* metadata = dict->get<Dictionary>("metadata");
    // A plist without metadata is read as format 0.
    const int format = metadata ? metadata->intForKey("format") : 0;
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: atlas \"%s\" has unknown format %d", plist.c_str(), format);
        noteMissingAsset(plist);
        return false;
    }

    // The image name is tried in order: textureFileName, realTextureFileName, then the plist's own
    // name.
    std::string textureFile = metadata ? metadata->textForKey("textureFileName") : std::string();
    if (textureFile.empty())
        textureFile = metadata ? metadata->textForKey("realTextureFileName") : std::string();
    if (textureFile.empty()) {
        textureFile = plist;
        auto dot = textureFile.find_last_of('.');
        // Only a dot after the last slash starts an extension: "ui/icons.plist" becomes
        // "ui/icons.png", and "v1.2/icons" keeps its folder and becomes "v1.2/icons.png".
        if (dot != std::string::npos && textureFile.find('/', dot) == std::string::npos)
            textureFile.erase(dot);
        textureFile += ".png";
    } else if (textureFile.front() != '/') {
        // A relative image name is taken from the plist's folder; one with a leading slash is used
        // as it stands.
        textureFile = folderOf(plist) + textureFile;
    }
    Texture2D* texture = TextureCache::shared().addImage(textureFile);  // logs when missing
    // Returning before framesOfFile_ gets an entry lets a later call try this plist again.
    if (texture == nullptr) return false;

    // Indexing creates the entry, so from here on the file counts as loaded, even if none of its
    // frames can be read.
    std::set<std::string>& names = framesOfFile_[path];
    for (const auto& [name, value] : frames->textEntries()) {
        auto* entry = dynamic_cast<Dictionary*>(value.get());
        Rect rect;
        bool rotated = false;
        Point offset;
        Size original;
        // One bad entry costs only itself: the loop goes on and the call still returns true.
        if (entry == nullptr || !readFrame(*entry, format, &rect, &rotated, &offset, &original)) {
            log("SpriteFrameCache: atlas \"%s\": frame \"%s\" is damaged; skipped", plist.c_str(),
                name.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, original);
        frame->setName(name);
        // Names are shared by all atlases, so a frame added later replaces an earlier one of the
        // same name.
        frames_[name] = frame;
        names.insert(name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr) return;
    frame->setName(name);
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) {
    SpriteFrame* frame = findSpriteFrame(name);
    if (frame == nullptr) {
        log("SpriteFrameCache: no sprite frame \"%s\"", name.c_str());
        noteMissingAsset(name);
    }
    return frame;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = framesOfFile_.find(FileUtils::shared().fullPathForFilename(plist));
    if (it == framesOfFile_.end()) return;
    for (const auto& name : it->second) frames_.erase(name);
    framesOfFile_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    // The swap empties frames_ first; the cache's references go when dropped leaves scope, after
    // both maps are already clear.
    std::map<std::string, RefPtr<SpriteFrame>, std::less<>> dropped;
    dropped.swap(frames_);
    framesOfFile_.clear();
}

}  // namespace engine
