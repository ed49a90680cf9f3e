/*
 * Combines a pair of channel samples into one math sample, and ties each function to its button,
 * label and saved name.
 */
#include "signal/math_function.h"

#include <cstdint>
#include <cstring>

#include "signal/i18n.h"

// Rows must keep the enum's order, since math_name indexes by the enum's number without comparing
// `function`.
const MathFunctionNames kMathFunctions[kMathFunctionCount] = {
    {MathFunction::c1_plus_c2, "RBfonk1", N_("C1+C2"), "C1+C2"},
    {MathFunction::c1_minus_c2, "RBfonk2", N_("C1-C2"), "C1-C2"},
    {MathFunction::c2_minus_c1, "RBfonk3", N_("C2-C1"), "C2-C1"},
    {MathFunction::minus_c1, "RBfonk4", N_("- C1"), "-C1"},
    {MathFunction::minus_c2, "RBfonk5", N_("- C2"), "-C2"},
};

namespace {

float negated(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  // 0.5 (0x3F000000) becomes -0.5 (0xBF000000), and 0.0 becomes -0.0.
  bits ^= 0x80000000u;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

float math_sample(MathFunction f, float c1, float c2) {
  switch (f) {
    case MathFunction::c1_plus_c2:
      return c1 + c2;
    case MathFunction::c1_minus_c2:
      return c1 - c2;
    case MathFunction::c2_minus_c1:
      return c2 - c1;
    case MathFunction::minus_c1:
      return negated(c1);
    case MathFunction::minus_c2:
      return negated(c2);
  }
  // Reached only by a value outside the enum, such as math_function_at(7), which casts unchecked.
  return 0.0f;
}

const char* math_name(MathFunction f) { return kMathFunctions[math_function_index(f)].saved; }
