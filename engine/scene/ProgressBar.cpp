/*
 * Draws the part of a sprite that a percentage uncovers, as one quad for a bar or a fan of
 * triangles for a radial sweep. The sprite is held but not added as a child, so its own transform
 * is not applied; draw() takes its texture, colour, opacity and blending and places the result
 * with the timer's world transform. Both shapes are worked out in normalised coordinates, and
 * Mapper turns those into vertices from the geometry the sprite reports. The setters only store
 * clamped values; the geometry is rebuilt at each draw.
 */
#include "engine/scene/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Render.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

// Scales one 0 to 255 channel by another, rounding down: 255 leaves the other value unchanged, and
// 128 with 128 gives 16384 / 255 = 64.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(a * b / 255);
}

// A point of the sprite given in normalised coordinates (0 … 1 over the drawn rectangle), as a
// vertex: the position and the bilinear blend of the corner texture coordinates.
struct Mapper {
    Rect drawn;
    Point uv[4];
    const AffineTransform* world{};
    Color4B color;

    // The uv array must be in quadGeometry's order (bottom-left, bottom-right, top-left,
    // top-right). Blending between the corners, rather than scaling a rectangle, keeps flipped and
    // atlas-rotated frames right without a special case here.
    Vertex at(Point n) const {
        const Point bottom = uv[0] + (uv[1] - uv[0]) * n.x;
        const Point top = uv[2] + (uv[3] - uv[2]) * n.x;
        const Point tex = bottom + (top - bottom) * n.y;
        const Point p(drawn.minX() + n.x * drawn.size.width,
                      drawn.minY() + n.y * drawn.size.height);
        return makeVertex(world->apply(p), tex.x, tex.y, color);
    }
};

// Where the ray from m at angle a (clockwise from straight up) leaves the unit square.
Point exitPoint(Point m, float a) {
    const float dx = std::sin(a), dy = std::cos(a);
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (1 - m.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -m.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - m.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -m.y / dy);
    if (t > 1e8f) t = 0;
    return {m.x + dx * t, m.y + dy * t};
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (sprite == nullptr) return false;
    sprite_ = sprite;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(sprite->getContentSize());
    return true;
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    midpoint_ = {std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
}

void ProgressTimer::setBarChangeRate(const Point& rate) {
    barChangeRate_ = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::draw(RenderContext& context, const AffineTransform& world, Color3B color,
                         std::uint8_t opacity) {
    // The sprite is not visited as a child, so its colour and opacity have to be multiplied in
    // here with the timer's displayed ones.
    if (percentage_ <= 0 || opacity == 0) return;
    const Color3B own = sprite_->getColor();
    const Color4B c{multiply(color.r, own.r), multiply(color.g, own.g), multiply(color.b, own.b),
                    multiply(opacity, sprite_->getOpacity())};
    if (type_ == ProgressType::Bar)
        drawBar(context, world, c);
    else
        drawRadial(context, world, c);
}

void ProgressTimer::drawBar(RenderContext& context, const AffineTransform& world, Color4B color) {
    Mapper map{{}, {}, &world, color};
    if (!sprite_->quadGeometry(&map.drawn, map.uv)) return;
    const float alpha = percentage_ / 100;
    // Each axis spans (1 - rate) + alpha * rate of the image, so a rate of 0 keeps that axis at
    // full extent. At 50% with rate (1, 0) the half extents are (0.25, 0.5).
    const Point half = Point((1 - barChangeRate_.x) + alpha * barChangeRate_.x,
                             (1 - barChangeRate_.y) + alpha * barChangeRate_.y) *
                       0.5f;
    Point low = midpoint_ - half, high = midpoint_ + half;
    // A bar that would stick out of the image on one axis is slid back inside.
    const auto slideInside = [](float& from, float& to) {
        if (from < 0) {
            to -= from;
            from = 0;
        }
        if (to > 1) {
            from -= to - 1;
            to = 1;
        }
    };
    // With midpoint x = 0 and a half width of 0.25, the span -0.25 to 0.25 becomes 0 to 0.5, so
    // the bar grows from the left edge and keeps its width.
    slideInside(low.x, high.x);
    slideInside(low.y, high.y);
    const Vertex quad[4] = {map.at({low.x, low.y}), map.at({high.x, low.y}),
                            map.at({low.x, high.y}), map.at({high.x, high.y})};
    context.drawQuad(sprite_->getTexture()->getHandle(), quad, sprite_->getBlendFunc());
}

void ProgressTimer::drawRadial(RenderContext& context, const AffineTransform& world,
                               Color4B color) {
    Mapper map{{}, {}, &world, color};
    if (!sprite_->quadGeometry(&map.drawn, map.uv)) return;
    const float sweep = kTwoPi * percentage_ / 100;
    const float direction = reverse_ ? -1.0f : 1.0f;
    // The angles where the fan's outline turns: the start, the end and the corners between.
    std::vector<float> angles{0, sweep};
    const Point corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const Point& corner : corners) {
        const Point d = corner - midpoint_;
        if (d.x == 0 && d.y == 0) continue;
        // Mirroring x for a reversed sweep measures the corner's angle along the direction of
        // travel, so the comparison with sweep and the sort serve both directions.
        float a = std::atan2(d.x * direction, d.y);
        if (a < 0) a += kTwoPi;
        // Without the corners a triangle's outer edge would cut straight across them. At 25% from
        // the centre, sweep is pi/2 and the corner (1, 1) lies at pi/4, which gives two triangles.
        if (a > 0 && a < sweep) angles.push_back(a);
    }
    std::sort(angles.begin(), angles.end());
    std::vector<Vertex> triangles;
    const Vertex centre = map.at(midpoint_);
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        triangles.push_back(centre);
        // The angles are stored unsigned; multiplying by direction turns them back into the
        // clockwise angles exitPoint expects.
        triangles.push_back(map.at(exitPoint(midpoint_, direction * angles[i])));
        triangles.push_back(map.at(exitPoint(midpoint_, direction * angles[i + 1])));
    }
    context.drawTriangles(sprite_->getTexture()->getHandle(), triangles.data(),
                          static_cast<int>(triangles.size()), sprite_->getBlendFunc());
}

}  // namespace engine
