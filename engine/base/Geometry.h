/*
 * Supplies the small value types for positions, areas, transforms, colours and blending. A Rect
 * stores only its origin and size and works out its edges from them on request, so its tests and
 * intersection assume a size that is not negative. Transforms are applied to points and chained
 * with concat; nothing here allocates or shares state.
 */
#pragma once
// Points, sizes, rectangles, affine transforms and colours, in design points (origin bottom left).

#include <cmath>
#include <cstdint>

namespace engine {

struct Point {
    float x = 0, y = 0;
    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}
    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Point&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Point o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float midY() const { return origin.y + size.height / 2; }
    // All four edges count as inside, so a point on the border shared by two adjoining rectangles
    // is in both, and a rectangle of size 0 contains its own origin.
    constexpr bool containsPoint(Point p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Touching is enough: spans 0 to 10 and 10 to 20 intersect, though their intersection is 0
    // wide.
    constexpr bool intersects(const Rect& o) const {
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    /// The part both rectangles cover; an empty rectangle (size 0) where they do not meet.
    constexpr Rect intersection(const Rect& o) const {
        const float x0 = minX() > o.minX() ? minX() : o.minX();
        const float y0 = minY() > o.minY() ? minY() : o.minY();
        const float x1 = maxX() < o.maxX() ? maxX() : o.maxX();
        const float y1 = maxY() < o.maxY() ? maxY() : o.maxY();
        // Each axis is clamped on its own: spans 0 to 10 and 6 to 20 give 4 from 6, while 0 to 10
        // and 15 to 20 give 0 from 15, not -5. One side can therefore be 0 while the other is not.
        return Rect(x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0);
    }
    constexpr bool operator==(const Rect&) const = default;
};

/// 2-D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static constexpr AffineTransform identity() { return {}; }
    constexpr Point apply(Point p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    /// this followed by then (then · this).
    constexpr AffineTransform concat(const AffineTransform& t) const {
        // Order matters: scaling by 2 and then moving by 10 takes x = 3 to 16 (a = 2, tx = 10),
        // while moving first takes it to 26 (a = 2, tx = 20).
        return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
                c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    AffineTransform inverted() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0 on one axis, has no inverse;
        // the identity is returned in its place.
        if (det == 0) return {};
        float id = 1.0f / det;
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    Rect applyToRect(const Rect& r) const;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

namespace colors {
inline constexpr Color3B kWhite{255, 255, 255};
inline constexpr Color3B kBlack{0, 0, 0};
inline constexpr Color3B kRed{255, 0, 0};
inline constexpr Color3B kGreen{0, 255, 0};
inline constexpr Color3B kYellow{255, 255, 0};
inline constexpr Color3B kGray{166, 166, 166};
}  // namespace colors

/// Blend function of a node, as source and destination factors.
enum class BlendFactor { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstColor, OneMinusDstColor };
struct BlendFunc {
    // The defaults suit a source colour already multiplied by its alpha: 0.5 at alpha 0.5 over 1.0
    // gives 0.5 + 1.0 × 0.5 = 1.0.
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;
};

}  // namespace engine
