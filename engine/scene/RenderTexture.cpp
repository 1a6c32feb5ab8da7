/*
 * Lets nodes be drawn into an offscreen texture, which a child sprite then shows in the scene.
 * Beginning a target creates its render context and puts it at the end of a shared list;
 * Node::visit() without arguments draws into the last entry, so targets can nest. Drawing must sit
 * between begin and end, and end flushes it and takes the target off the list.
 */
#include "engine/scene/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/SceneHost.h"

namespace engine {

namespace {
// Holds plain pointers in the order of beginning, so a texture must leave the list before it is
// destroyed.
std::vector<RenderTexture*>& openTargets() {
    static std::vector<RenderTexture*> targets;
    return targets;
}

// Clamping comes first because a byte would wrap: 1.2 would become 306 and then 50. Rounding turns
// 0.5, or 127.5, into 128.
std::uint8_t toByte(float component) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(component, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    auto* texture = new RenderTexture();
    if (!texture->init(width, height)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool RenderTexture::init(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("RenderTexture: refusing a size of %d x %d", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    RenderBackend* backend = sceneHost().getRenderBackend();
    TextureHandle handle = backend ? backend->createRenderTarget(width, height) : kNoTexture;
    if (handle == kNoTexture) {
        log("RenderTexture: no render target of %d x %d available", width, height);
        // Creation still succeeds without a target: an empty sprite of the requested size keeps
        // layout working, and texture_ stays null, which makes open return early and saveToFile
        // fail.
        sprite_ = Sprite::create();
        sprite_->setContentSize({static_cast<float>(width), static_cast<float>(height)});
    } else {
        texture_ =
            Texture2D::create(handle, {static_cast<float>(width), static_cast<float>(height)});
        sprite_ = Sprite::createWithTexture(texture_.get());
    }
    addChild(sprite_.get());
    return true;
}

RenderTexture::~RenderTexture() {
    // Closes a target that is still open, so the shared list keeps no pointer to this object.
    if (context_) end();
}

RenderContext* RenderTexture::activeContext() {
    auto& targets = openTargets();
    return targets.empty() ? nullptr : targets.back()->context_.get();
}

void RenderTexture::open(bool clear, Color4B color) {
    if (context_) {
        log("RenderTexture: begin while already begun; ignored");
        return;
    }
    RenderBackend* backend = sceneHost().getRenderBackend();
    if (!texture_ || backend == nullptr) return;
    backend->beginTarget(texture_->getHandle(), clear, color);
    context_ = std::make_unique<RenderContext>(*backend);
    openTargets().push_back(this);
}

void RenderTexture::begin() { open(false, {}); }

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    open(true, {toByte(r), toByte(g), toByte(b), toByte(a)});
}

void RenderTexture::end() {
    if (!context_) return;
    // Pending drawing must reach the backend while this target is still current. The backend
    // reference is fetched before reset, which destroys the context it comes from.
    context_->flush();
    RenderBackend& backend = context_->backend();
    context_.reset();
    backend.endTarget();
    auto& targets = openTargets();
    targets.erase(std::remove(targets.begin(), targets.end(), this), targets.end());
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

bool RenderTexture::saveToFile(const std::string& path) {
    RenderBackend* backend = sceneHost().getRenderBackend();
    if (!texture_ || backend == nullptr || !backend->savePng(texture_->getHandle(), path)) {
        log("RenderTexture: cannot save \"%s\"", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
