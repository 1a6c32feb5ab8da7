/*
 * Ties a backend's texture handle to the lifetime of a reference-counted object.
 */
#include "engine/scene/Texture.h"

#include "engine/scene/SceneHost.h"

namespace engine {

Texture2D* Texture2D::create(TextureHandle handle, Size pixelSize, std::string path) {
    return createAutoreleased<Texture2D>(handle, pixelSize, std::move(path));
}

bool Texture2D::init(TextureHandle handle, Size pixelSize, std::string path) {
    handle_ = handle;
    pixelSize_ = pixelSize;
    path_ = std::move(path);
    // Held weakly: a texture does not keep its backend alive, and the destructor releases nothing
    // once that backend is gone.
    backend_ = sceneHost().renderBackendShared();
    return true;
}

Texture2D::~Texture2D() {
    if (handle_ == kNoTexture) return;
    if (auto backend = backend_.lock()) backend->releaseTexture(handle_);
}

bool Texture2D::reload() {
    if (path_.empty()) return false;
    auto backend = sceneHost().renderBackendShared();
    if (!backend) return false;
    // The old handle goes back to the backend that issued it, before handle_ and backend_ are
    // overwritten.
    if (auto old = backend_.lock(); old && handle_ != kNoTexture) old->releaseTexture(handle_);
    Size size;
    handle_ = backend->loadTexture(path_, &size);
    backend_ = backend;
    if (handle_ == kNoTexture) return false;
    pixelSize_ = size;
    return true;
}

}  // namespace engine
