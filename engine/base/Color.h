/*
 * Holds 8-bit colour values, with and without alpha, that compare channel by channel and can be
 * built at compile time. A Color3B converts to a Color4B implicitly, while the way back is the
 * explicit rgb(), which drops alpha. Default-built colours are white.
 */
#pragma once

#include <cstdint>

namespace eng {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    // Constructors rather than an aggregate, so that Color3B(r, g, b) builds with every compiler
    // the presets use (clang 14 has no parenthesised aggregate initialisation).
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t ar, uint8_t ag, uint8_t ab) : r(ar), g(ag), b(ab) {}
    constexpr bool operator==(const Color3B&) const = default;

    static const Color3B WHITE, BLACK, BLUE, GREEN, RED, YELLOW, GRAY;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t ar, uint8_t ag, uint8_t ab, uint8_t aa) : r(ar), g(ag), b(ab), a(aa) {}
    // Not explicit, so a plain Color3B can stand wherever a Color4B is expected and comes out
    // opaque: {10, 20, 30} becomes {10, 20, 30, 255}.
    constexpr Color4B(Color3B c, uint8_t aa = 255) : r(c.r), g(c.g), b(c.b), a(aa) {}
    constexpr bool operator==(const Color4B&) const = default;
    constexpr Color3B rgb() const { return {r, g, b}; }

    static const Color4B WHITE, BLACK, BLUE, GREEN, RED, YELLOW, GRAY;
};

// Defined after the struct because a type is still incomplete inside its own body; inline lets
// every file that includes this header share one object.
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};

inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};
inline constexpr Color4B Color4B::BLUE{0, 0, 255, 255};
inline constexpr Color4B Color4B::GREEN{0, 255, 0, 255};
inline constexpr Color4B Color4B::RED{255, 0, 0, 255};
inline constexpr Color4B Color4B::YELLOW{255, 255, 0, 255};
inline constexpr Color4B Color4B::GRAY{166, 166, 166, 255};

}  // namespace eng
