// The math channel's functions: their samples and their names.
#include "signal/math_function.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Checks math_sample on single pairs of C1 and C2 samples, and the kMathFunctions table with its
// lookup functions against the expected order and texts. bits() exposes a float's raw pattern,
// which the sample test compares where == is no help: -0 equals +0, and a NaN does not even equal
// itself.
uint32_t bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

TEST(MathSample, FunctionsAndSignBit) {
  EXPECT_EQ(math_sample(MathFunction::minus_c1, 0.25f, 0.0f), -0.25f);
  EXPECT_EQ(math_sample(MathFunction::c1_plus_c2, 0.75f, 0.5f), 1.25f);  // sums are not clipped
  EXPECT_EQ(math_sample(MathFunction::c1_minus_c2, 0.75f, 0.5f), 0.25f);
  EXPECT_EQ(math_sample(MathFunction::c2_minus_c1, 0.75f, 0.5f), -0.25f);
  EXPECT_EQ(math_sample(MathFunction::minus_c2, 0.0f, 0.3f), -0.3f);
  EXPECT_EQ(bits(math_sample(MathFunction::minus_c1, 0.0f, 0.0f)), 0x80000000u);  // -0
  EXPECT_EQ(bits(math_sample(MathFunction::minus_c2, 0.0f, -0.0f)), 0u);          // -(-0) is +0
  const float nan = std::nanf("");
  EXPECT_EQ(bits(math_sample(MathFunction::minus_c1, nan, 0.0f)),
            bits(nan) ^ 0x80000000u);                                   // nothing but the sign
  // Floats just above 1 lie about 1.2e-7 apart, so adding 1e-8 rounds back to exactly 1.
  EXPECT_EQ(math_sample(MathFunction::c1_plus_c2, 1e-8f, 1.0f), 1.0f);  // float rounding of the sum
}

TEST(MathFunctions, ButtonsLabelsAndSavedNamesInButtonOrder) {
  struct Names {
    const char *button, *label, *saved;
  };
  const Names expected[kMathFunctionCount] = {
      {"RBfonk1", "C1+C2", "C1+C2"}, {"RBfonk2", "C1-C2", "C1-C2"}, {"RBfonk3", "C2-C1", "C2-C1"},
      {"RBfonk4", "- C1", "-C1"},    {"RBfonk5", "- C2", "-C2"},
  };
  // The index is the link between all the lookups: row i of the table, math_function_at(i) and
  // math_function_index must agree, or a button would select another function than its label says.
  for (int i = 0; i < kMathFunctionCount; ++i) {
    const MathFunction f = math_function_at(i);
    EXPECT_EQ(kMathFunctions[i].function, f) << i;
    EXPECT_EQ(math_function_index(f), i);
    EXPECT_STREQ(kMathFunctions[i].button, expected[i].button);
    EXPECT_STREQ(kMathFunctions[i].label, expected[i].label);
    EXPECT_STREQ(math_name(f), expected[i].saved);
  }
}

}  // namespace
