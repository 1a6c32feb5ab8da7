#pragma once
// ProgressTimer: shows part of a sprite by percentage, as a bar (growing from the midpoint in the
// directions of the change rate) or radially (clockwise from twelve o'clock around the midpoint).

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

enum class ProgressType { Radial, Bar };

class ProgressTimer : public Node {
  public:
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);
    const char* typeName() const override { return "ProgressTimer"; }

    void setType(ProgressType type) { type_ = type; }
    ProgressType getType() const { return type_; }
    /// Where the bar grows from or the radial sweep turns around, normalised to the sprite.
    void setMidpoint(const Point& midpoint);
    const Point& getMidpoint() const { return midpoint_; }
    /// Bar only: (1, 0) grows horizontally, (0, 1) vertically, (1, 1) both.
    void setBarChangeRate(const Point& rate);
    const Point& getBarChangeRate() const { return barChangeRate_; }
    /// 0 to 100 (clamped).
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    Sprite* getSprite() const { return sprite_.get(); }

    void draw(RenderContext& context, const AffineTransform& world, Color3B color,
              std::uint8_t opacity) override;

  private:
    void drawBar(RenderContext& context, const AffineTransform& world, Color4B color);
    void drawRadial(RenderContext& context, const AffineTransform& world, Color4B color);

    RefPtr<Sprite> sprite_;
    ProgressType type_ = ProgressType::Radial;
    Point midpoint_{0.5f, 0.5f};
    Point barChangeRate_{1, 1};
    float percentage_ = 0;
    bool reverse_ = false;
};

}  // namespace engine
