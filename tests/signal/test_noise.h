// Reproducible noise for the signal tests' synthesized signals: the same
// sequence in every run and in every test, whatever runs before it.
#pragma once

#include <cstdint>

class TestNoise {
 public:
  explicit TestNoise(uint64_t first_state = 12345) : state_(first_state) {}
  // Uniform in [-1, 1] (variance 1/3).
  double next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 53) * 2 - 1;
  }
  // Near enough Gaussian, of standard deviation 1: the sum of three uniform
  // draws.
  double near_gaussian() { return next() + next() + next(); }

 private:
  uint64_t state_;
};
