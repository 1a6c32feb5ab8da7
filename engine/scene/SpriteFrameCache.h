#pragma once
// The sprite-frame cache: frames by name, loaded from atlas plists in the frames/metadata format
// (formats 0 to 3). The atlas image is the plist's metadata textureFileName, next to the plist,
// or else the plist's sibling PNG of the same name.

#include <map>
#include <set>
#include <string>

#include "engine/scene/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
  public:
    static SpriteFrameCache& shared();

    /// Adds every frame of an atlas plist (loaded once per file). A missing or damaged plist or
    /// atlas image gives one log line naming it, a missing-asset record and false.
    bool addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    /// The frame, or nullptr with one log line naming it and a missing-asset record.
    SpriteFrame* spriteFrameByName(const std::string& name);
    /// The frame, or nullptr, silently.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return findSpriteFrame(name) != nullptr; }

    void removeSpriteFrameByName(const std::string& name);
    /// Removes the frames that an atlas plist added.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames();
    std::size_t count() const { return frames_.size(); }

  private:
    std::map<std::string, RefPtr<SpriteFrame>, std::less<>> frames_;
    std::map<std::string, std::set<std::string>> framesOfFile_;  // plist full path → frame names
};

}  // namespace engine
