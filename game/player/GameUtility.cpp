/*
 * Builds sprite animations and label outlines, forms machine file names, and answers small
 * questions about the day, the files and the device. The functions don't call one another and keep
 * no state here between calls. Engine objects come from their create functions, so a caller that
 * keeps one must retain it. Only createStroke changes an object passed to it, and it puts the
 * label back before returning.
 */
#include "game/player/GameUtility.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/actions/Animate.h"
#include "engine/base/Values.h"
#include "engine/core/Clock.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderTexture.h"
#include "game/host/HostItems.h"
#include "game/host/HostStore.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kStrokeCopies = 12;  // one every 30°

}  // namespace

engine::Animation* GameUtility::createAnimationWithFrameName(const char* prefix, int count,
                                                             float delay) {
    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(delay);
    // A null prefix becomes an empty one, because building a std::string from a null pointer is
    // undefined.
    const std::string stem = prefix ? prefix : "";
    for (int frame = 1; frame <= count; ++frame) {
        animation->addSpriteFrameWithName(stem + std::to_string(frame) + ".png");
    }
    return animation;
}

engine::RenderTexture* GameUtility::createStroke(engine::Label* label, float size,
                                                 engine::Color3B colour) {
    // Both early returns come before the label is touched, so a failure leaves nothing to restore.
    if (!label) return nullptr;
    const engine::Size texture = label->getTextureSize();
    const float w = texture.width;
    const float h = texture.height;
    engine::RenderTexture* stroke = engine::RenderTexture::create(static_cast<int>(w + 2 * size),
                                                                  static_cast<int>(h + 2 * size));
    if (!stroke) return nullptr;

    const engine::Point position = label->getPosition();
    const engine::Color3B color = label->getColor();
    const bool visible = label->isVisible();
    const engine::BlendFunc blend = label->getBlendFunc();
    label->setColor(colour);
    label->setVisible(true);
    label->setBlendFunc(engine::kBlendAdditive);

    const engine::Point anchor = label->getAnchorPoint();
    // The label is placed by its anchor, so the centre is the anchor point shifted by the margin.
    // A 100-wide label anchored at 0.5 with size 4 gets x = 54 in a texture 108 wide.
    const engine::Point centre(w * anchor.x + size, h * anchor.y + size);
    stroke->begin();
    for (int copy = 0; copy < kStrokeCopies; ++copy) {
        // Copy 0 sits straight above the centre, and copy 3, at 90°, lies size to its right.
        const double radians = copy * (2 * kPi / kStrokeCopies);
        label->setPosition(static_cast<float>(centre.x + std::sin(radians) * size),
                           static_cast<float>(centre.y + std::cos(radians) * size));
        label->visit();
    }
    stroke->end();

    label->setPosition(position);
    label->setColor(color);
    label->setBlendFunc(blend);
    label->setVisible(visible);

    // Moves from the label's anchor point to the middle of its text: with anchor x 0 and width
    // 100, the outline goes 50 to the right of the label's position.
    stroke->setPosition(position.x - (w * anchor.x - w / 2), position.y - (h * anchor.y - h / 2));
    return stroke;
}

const char* GameUtility::slotFilePath(const char* name, int machine) {
    if (!name) return nullptr;
    const std::string path = "Slot" + std::to_string(machine) + "_iPhoneRetina3.5/" + name;
    return engine::String::create(path)->getCString();
}

int64_t GameUtility::getTodayBeginTime() {
    const std::time_t now = static_cast<std::time_t>(engine::wallClockSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    // Only the time of day is cleared. Subtracting the elapsed seconds instead would miss midnight
    // on days that last 23 or 25 hours.
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;  // midnight may fall on the other side of a daylight-saving change
    return static_cast<int64_t>(std::mktime(&local));
}

bool GameUtility::isFileExist(const char* path) {
    if (!path || !*path) return false;
    const std::string full = engine::FileUtils::shared().fullPathForFilename(path);
    // Opening is the test, so a file that is present but can't be read counts as absent.
    std::FILE* file = std::fopen(full.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

engine::String* GameUtility::uniqDeviceID() {
    return engine::String::create(HostStore::easyJavaStringCall(HostAction::kDeviceId));
}
