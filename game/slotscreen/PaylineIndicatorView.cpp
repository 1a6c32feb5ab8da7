// GameLayerUIViewController: the payline indicators. Beside the reels stand the numbered icons, one
// per payline, with which the player chooses how many lines to play; each payline has a sprite
// that draws its path over the reels. Both are placed from "LinesPositionData" of the global
// layout file, whose X and Y are half-scale coordinates from the top-left corner.

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Reelvane.h"
#include "game/slotscreen/GameLayerUIViewController.h"

namespace {

constexpr char kLayoutFile[] = "GlobalGameData.plist";
constexpr char kLayoutKey[] = "LinesPositionData";
constexpr float H = GameLayerUIViewController::kDesignHeight;
constexpr float kTouchTarget = 44;

std::string withNumber(const char* format, int number) {
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

/// A layout entry: the line id and where its node goes on screen.
struct LinePlace {
    int lineId;
    engine::Point position;
};

/// The entries of one array of the layout, in array order. Entries that are not dictionaries,
/// name a line outside 1 ... lines or repeat a line are skipped with one log line each.
std::vector<LinePlace> readPlaces(engine::Dictionary* layout, const std::string& key, int lines) {
    std::vector<LinePlace> places;
    auto* entries = layout ? layout->get<engine::Array>(key) : nullptr;
    if (!entries) {
        engine::log("slot screen: %s has no \"%s\" under \"%s\"; no paylines are shown",
                    kLayoutFile, key.c_str(), kLayoutKey);
        return places;
    }
    std::set<int> seen;
    for (const auto& object : *entries) {
        auto* entry = dynamic_cast<engine::Dictionary*>(object.get());
        const int lineId = entry ? entry->intForKey("ID") : 0;
        if (lineId < 1 || lineId > lines || !seen.insert(lineId).second) {
            engine::log(
                "slot screen: %s \"%s\" has an entry for no line of this machine (ID %d); skipped",
                kLayoutFile, key.c_str(), lineId);
            continue;
        }
        const float x = static_cast<float>(entry->doubleForKey("X"));
        const float y = static_cast<float>(entry->doubleForKey("Y"));
        places.push_back({lineId, engine::Point(2 * x, H - 2 * y)});
    }
    return places;
}

}  // namespace

void GameLayerUIViewController::createLinesView() {
    GameLayer* layer = getGameLayer();
    Reelvane* model = reelvane();
    setLineIconButtonDict(engine::Dictionary::create());
    setLineSpriteDict(engine::Dictionary::create());
    if (!layer || !model) return;

    engine::Dictionary* global =
        ResourcesManager::sharedResourcesManager()->readGlobalPlist(kLayoutFile);
    auto* layout = global ? global->get<engine::Dictionary>(kLayoutKey) : nullptr;
    if (!layout) {
        engine::log("slot screen: %s has no \"%s\"; no paylines are shown", kLayoutFile,
                    kLayoutKey);
        return;
    }
    const int lines = model->getLines();

    for (const LinePlace& place : readPlaces(layout, withNumber("%d", lines), lines)) {
        const std::string image = withNumber("NumIcon%d@2x.png", place.lineId);
        auto* item = engine::MenuItemSprite::create(engine::Sprite::create(image),
                                                    engine::Sprite::create(image), nullptr, this,
                                                    &GameLayerUIViewController::lineIconButton);
        item->setAnchorPoint(engine::Point(0, 1));
        item->setTag(place.lineId + kLineIconTagBase);
        // A finger's target (44 points) about the icon, which keeps its place: the column's
        // neighbours share a point or two of it.
        const engine::Size icon = item->getContentSize();
        const engine::Point margin((kTouchTarget - icon.width) / 2,
                                   (kTouchTarget - icon.height) / 2);
        item->setContentSize({kTouchTarget, kTouchTarget});
        for (engine::Node* image : {item->getNormalImage(), item->getSelectedImage()})
            if (image) image->setPosition(margin);
        item->setPosition(-margin.x, margin.y);
        engine::Menu* menu = engine::Menu::create(item);
        menu->setName(withNumber("lineIcon%d", place.lineId));
        menu->setPosition(place.position);
        lineIconButtonDict_->setObject(menu, place.lineId);
        layer->addChild(menu, kControlsZOrder);
    }

    for (const LinePlace& place : readPlaces(layout, withNumber("%dLine", lines), lines)) {
        engine::Sprite* sprite = engine::Sprite::create(withNumber("Line%d@2x.png", place.lineId));
        sprite->setName(withNumber("payline%d", place.lineId));
        sprite->setAnchorPoint(engine::Point(0, 1));
        sprite->setPosition(place.position);
        lineSpriteDict_->setObject(sprite, place.lineId);
        layer->addChild(sprite, kPaylineZOrder);
    }
}

void GameLayerUIViewController::lineIconButton(engine::Ref* sender) {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    auto* item = dynamic_cast<engine::Node*>(sender);
    Reelvane* model = reelvane();
    // Owed free spins pay at the lines that won them.
    if (!item || !model || model->isFeatureRunning()) return;
    const int lines = item->getTag() - kLineIconTagBase;
    showFirstLines(lines);
    if (lines <= model->getLines()) model->setCurBetLinesCount(lines);
    setLabelNumber(linesLabel_, lines);
    setLabelNumber(totalBetLabel_, model->getTotalBet());
}

void GameLayerUIViewController::setLineHidden(bool hidden, int lineId) {
    if (lineId < 1 || lineSpriteCount() < lineId) return;
    if (auto* sprite = lineSpriteDict_->get<engine::Node>(lineId)) sprite->setVisible(!hidden);
}

void GameLayerUIViewController::setAllLineHidden() {
    if (!lineSpriteDict_) return;
    for (intptr_t lineId : lineSpriteDict_->allIntKeys()) {
        if (auto* sprite = lineSpriteDict_->get<engine::Node>(lineId)) sprite->setVisible(false);
    }
}
