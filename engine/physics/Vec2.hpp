#pragma once

#include <cmath>

#include "engine/core/Trig.hpp"

namespace zb::physics {

// A 2D vector in world units (100 units = 1 metre) or units per second.
// Plain arithmetic only (and the engine's own trigonometry), so the world's results do not depend
// on a maths library.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2& operator+=(Vec2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
};

constexpr Vec2 operator*(float s, Vec2 v) { return {v.x * s, v.y * s}; }
constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
constexpr float LengthSquared(Vec2 v) { return Dot(v, v); }
inline float Length(Vec2 v) { return std::sqrt(Dot(v, v)); }

// A rotation stored as its cosine and sine, so that turning a point costs no trigonometry.
struct Rot {
    float c = 1.0f;
    float s = 0.0f;

    static Rot FromAngle(float radians)
    {
        Rot r;
        Trig::SinCos(radians, r.s, r.c);
        return r;
    }
    constexpr Vec2 Apply(Vec2 v) const { return {c * v.x - s * v.y, s * v.x + c * v.y}; }
    constexpr Vec2 ApplyInverse(Vec2 v) const { return {c * v.x + s * v.y, -s * v.x + c * v.y}; }
    constexpr Rot operator*(Rot o) const { return {c * o.c - s * o.s, s * o.c + c * o.s}; }
};

}  // namespace zb::physics
