#pragma once
// RenderTexture: an off-screen image of width × height pixels that nodes are drawn into:
//   rt->begin(); node->visit(); rt->end();
// Inside begin/end a node is drawn with its own transform (its position is in the image's
// pixels, origin bottom left). The texture is shown by a sprite child centred on the node.

#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class RenderTexture : public Node {
  public:
    static RenderTexture* create(int width, int height);
    using Node::init;
    bool init(int width, int height);
    ~RenderTexture() override;
    const char* typeName() const override { return "RenderTexture"; }

    /// Starts drawing into the image (keeps what is there).
    void begin();
    /// Starts drawing after clearing to a colour (components 0 to 1).
    void beginWithClear(float r, float g, float b, float a);
    void end();
    /// Clears the image to a colour (components 0 to 1).
    void clear(float r, float g, float b, float a);

    Sprite* getSprite() const { return sprite_.get(); }
    int getPixelWidth() const { return width_; }
    int getPixelHeight() const { return height_; }
    /// Writes the image as a PNG (a backend service; false without pixels).
    bool saveToFile(const std::string& path);

    /// The context of the render texture currently begun, or nullptr.
    static RenderContext* activeContext();

  private:
    void open(bool clear, Color4B color);
    int width_ = 0, height_ = 0;
    RefPtr<Sprite> sprite_;
    RefPtr<Texture2D> texture_;
    std::unique_ptr<RenderContext> context_;
};

}  // namespace engine
