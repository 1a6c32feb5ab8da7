#pragma once
// Static utilities shared by several screens: frame animations, label outlines, the paths of a
// machine's files, the start of today, file existence and the device identifier.

#include <cstdint>

#include "engine/base/Geometry.h"

namespace engine {
class Animation;
class Label;
class RenderTexture;
class String;
}  // namespace engine

class GameUtility {
  public:
    /// The frames "<prefix>1.png" ... "<prefix><count>.png" of the sprite-frame cache, delay
    /// seconds each (autoreleased). A count of 0 or less gives an animation without frames.
    static engine::Animation* createAnimationWithFrameName(const char* prefix, int count,
                                                           float delay);

    /// An outline of size points around label in colour, drawn as the label twelve times around a
    /// circle into a render texture placed over the label (autoreleased). The label is left as it
    /// was.
    static engine::RenderTexture* createStroke(engine::Label* label, float size,
                                               engine::Color3B colour);

    /// "Slot<machine>_iPhoneRetina3.5/<name>", or nullptr for a null name. The text belongs to an
    /// autoreleased string: use it at once or copy it.
    static const char* slotFilePath(const char* name, int machine);

    /// Seconds since the epoch of today's local midnight.
    static int64_t getTodayBeginTime();

    /// Whether the file (a path, or a name under the asset root) can be opened for reading.
    static bool isFileExist(const char* path);

    /// The host's device identifier (autoreleased; empty text when the host has none).
    static engine::String* uniqDeviceID();
};
