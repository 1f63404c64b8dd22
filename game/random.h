#pragma once

#include <cstdint>

namespace game {

// The shuffle's generator: a 32-bit linear congruential sequence whose
// draws take the upper half of seed * n, so the same seed always deals the
// same table.
class Random {
  public:
    explicit Random(std::uint32_t seed = 0) : seed_(seed) {}

    void seed(std::uint32_t value) { seed_ = value; }
    std::uint32_t state() const { return seed_; }

    // A number in 0 .. n-1.
    std::uint32_t below(std::uint32_t n) {
        seed_ = seed_ * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * n) >> 32);
    }

  private:
    std::uint32_t seed_;
};

}  // namespace game
