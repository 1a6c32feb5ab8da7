/*
 * Gives layers their default full-window size and fills a colour layer with a single untextured
 * quad. Both LayerColor factories and its init end in initWithColor, which runs the plain layer
 * set-up first and then puts its own colour, opacity and size over those defaults.
 */
#include "engine/scene/Layer.h"

#include "engine/core/Render.h"
#include "engine/scene/SceneHost.h"

namespace engine {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(sceneHost().getWinSize());
    return true;
}

void Layer::cleanup() {
    // Set directly and not through the virtual setTouchEnabled, so no override runs during
    // clean-up.
    touchEnabled_ = false;
    Node::cleanup();
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size size = sceneHost().getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init() {
    Size size = sceneHost().getWinSize();
    return initWithColor({0, 0, 0, 0}, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Named explicitly: a virtual init() would land in LayerColor::init, which calls this method
    // again without end. It also sets the window size, so the layer's own size has to come after
    // it.
    Layer::init();
    // A colour layer's colour and opacity are its own fill (a dialog's veil): its children keep
    // theirs. Fading or tinting a colour layer together with its contents is opted into.
    setCascadeColorEnabled(false);
    setCascadeOpacityEnabled(false);
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize({width, getContentSize().height}); }
void LayerColor::changeHeight(float height) { setContentSize({getContentSize().width, height}); }

void LayerColor::draw(RenderContext& context, const AffineTransform& world, Color3B color,
                      std::uint8_t opacity) {
    const Size size = getContentSize();
    if (opacity == 0 || size.width <= 0 || size.height <= 0) return;
    const Color4B c{color.r, color.g, color.b, opacity};
    // Without a texture the coordinates have no use and stay 0; only the corners and the colour
    // count.
    const Vertex quad[4] = {makeVertex(world.apply({0, 0}), 0, 0, c),
                            makeVertex(world.apply({size.width, 0}), 0, 0, c),
                            makeVertex(world.apply({0, size.height}), 0, 0, c),
                            makeVertex(world.apply({size.width, size.height}), 0, 0, c)};
    context.drawQuad(kNoTexture, quad, blend_);
}

}  // namespace engine
