#pragma once

#include <cstdint>

namespace eng {

// A tiny deterministic generator (xorshift32) for effects that must look the same on every run and
// every platform: the same seed always gives the same tile shuffle and the same particle spray.
class SmallRandom {
  public:
    explicit SmallRandom(uint32_t seed = 1) { setSeed(seed); }

    // Zero would lock xorshift at zero forever; it is mapped to a fixed odd constant instead.
    void setSeed(uint32_t seed) { _state = seed ? seed : 0x9E3779B9u; }

    uint32_t next() {
        uint32_t x = _state;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        _state = x;
        return x;
    }
    // Uniform in [0, n); 0 when n is 0.
    uint32_t nextBelow(uint32_t n) { return n ? next() % n : 0; }
    // Uniform in [0, 1).
    float next01() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1): the spread factor of a "value plus or minus variance" parameter.
    float nextMinus1To1() { return next01() * 2.f - 1.f; }

  private:
    uint32_t _state = 1;
};

}  // namespace eng
