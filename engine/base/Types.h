/*
 * Small value types for geometry and colour, compared component by component with exact equality.
 * Points and rectangles are mapped by AffineTransform, whose helpers build a simple transform and
 * chain it through concat(). Colours come as bytes or as floats where 1 stands for 255, and
 * explicit constructors convert between the two forms.
 */
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace engine {

// Repeat count of a timer or action that never stops.
constexpr unsigned int kRepeatForever = 0xfffffffeu;

constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) { return d * (kPi / 180.0f); }
inline float radToDeg(float r) { return r * (180.0f / kPi); }

// `v` truncated toward zero and clamped into int's range, NaN giving `nan`: a number read from a file
// converts without undefined behaviour however large it is.
inline int clampToInt(double v, int nan = 0)
{
    // NaN would fail both range checks below and reach the cast, which is undefined for it.
    if (std::isnan(v)) return nan;
    // Both limits fit a double exactly, so the cast only sees values inside them: 3e9 gives
    // INT_MAX, while -2.7 passes through and becomes -2.
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact, so results of different arithmetic may compare unequal; fuzzyEquals() takes a
    // tolerance.
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing lengths; the limit must then be squared too.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when `o` lies counter-clockwise from this vector: (1, 0) with (0, 1) gives 1, the
    // other way round -1.
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // Angle of the vector in radians, counter-clockwise from +x.
    float getAngle() const { return std::atan2(y, x); }
    Vec2 getNormalized() const
    {
        float l = length();
        // The zero vector has no direction and comes back as zero instead of being divided by its
        // length.
        return l > 0 ? Vec2(x / l, y / l) : Vec2();
    }
    // Rotated counter-clockwise by `radians` about the origin.
    Vec2 rotateByAngle(float radians) const
    {
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    static Vec2 forAngle(float radians) { return {std::cos(radians), std::sin(radians)}; }
    // The tolerance holds for each axis on its own: with eps 1, a point off by (1, 1) still
    // matches although it is 1.41 away.
    bool fuzzyEquals(const Vec2& o, float eps) const { return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps; }

    // Only declared here, because Vec2 is still incomplete inside its own body; the values are in
    // Types.cpp.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
};
inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    Size operator*(float s) const { return {width * s, height * s}; }
    Size operator/(float s) const { return {width / s, height / s}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    static const Size ZERO;
};

// The origin is the corner with the smallest coordinates only while the size is not negative. With
// a negative width getMaxX() falls below getMinX(), and containsPoint() accepts no point.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    // Points on the edge are inside.
    bool containsPoint(const Vec2& p) const
    {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Rectangles that only touch along an edge or a corner intersect.
    bool intersectsRect(const Rect& r) const
    {
        // Looks for a gap on either axis; two upright rectangles without one must overlap or
        // touch.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect unionWithRect(const Rect& r) const
    {
        // An empty rectangle still counts by its position: (0, 0, 0, 0) joined with (10, 10, 5, 5)
        // gives (0, 0, 15, 15).
        float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
        float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator==(const Rect& r) const { return equals(r); }
    static const Rect ZERO;
};

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    // The defaults form the identity, so a transform created without values leaves points where
    // they are.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // For offsets and directions, which have no position: the translation is left out.
    Vec2 applyVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Rect applyRect(const Rect& r) const;
    // this * o: o is applied first, then this.
    AffineTransform concat(const AffineTransform& o) const
    {
        // Order matters: a translation by 10 concatenated with a scale of 2 sends x = 3 to 16,
        // doubled first and then moved; the reverse order gives 26.
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    AffineTransform invert() const;
    // The new step is applied before the existing ones, in this transform's own coordinates: a
    // scale of 2 translated by 5 moves the result by 10. scaled() and rotatedClockwise() chain the
    // same way.
    AffineTransform translated(float x, float y) const { return concat(makeTranslation(x, y)); }
    AffineTransform scaled(float sx, float sy) const { return concat(makeScale(sx, sy)); }
    // Rotation clockwise by `degrees`, as nodes rotate.
    AffineTransform rotatedClockwise(float degrees) const { return concat(makeRotationClockwise(degrees)); }

    static AffineTransform makeTranslation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform makeScale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform makeRotationClockwise(float degrees)
    {
        float r = degToRad(degrees);
        float cs = std::cos(r), sn = std::sin(r);
        // At 90 degrees this sends (1, 0) to (0, -1), which is clockwise with y pointing up and
        // the opposite sense to Vec2::rotateByAngle().
        return {cs, -sn, sn, cs, 0, 0};
    }
    static const AffineTransform IDENTITY;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};

// Declared ahead because the two four-channel types convert into each other.
struct Color4F;
struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    // Defined further down, where Color4F is complete and its fields can be read.
    explicit Color4B(const Color4F& c);
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }
    static const Color4B WHITE, BLACK;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Dividing by 255 rather than 256 makes a full byte exactly 1.
    explicit Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    explicit Color4F(const Color3B& c, float a_ = 1) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(a_) {}
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Clamping pulls channels beyond 0 to 1 back to the ends, since a float outside the byte's range
// must not be cast. Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5, then 128. A byte
// turned into a float and back therefore keeps its value.
inline Color4B::Color4B(const Color4F& c)
    : r(static_cast<uint8_t>(std::clamp(c.r, 0.f, 1.f) * 255.f + 0.5f)),
      g(static_cast<uint8_t>(std::clamp(c.g, 0.f, 1.f) * 255.f + 0.5f)),
      b(static_cast<uint8_t>(std::clamp(c.b, 0.f, 1.f) * 255.f + 0.5f)),
      a(static_cast<uint8_t>(std::clamp(c.a, 0.f, 1.f) * 255.f + 0.5f))
{
}

}  // namespace engine
