#include "signal/math_function.h"

#include <cstdint>
#include <cstring>

namespace {

float negated(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits ^= 0x80000000u;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

float math_sample(int f, float c1, float c2) {
  switch (f) {
    case 1:
      return c1 + c2;
    case 2:
      return c1 - c2;
    case 3:
      return c2 - c1;
    case 4:
      return negated(c1);
    case 5:
      return negated(c2);
    default:
      return 0.0f;
  }
}

std::string math_name(int math_function) {
  switch (math_function) {
    case 1:
      return "C1+C2";
    case 2:
      return "C1-C2";
    case 3:
      return "C2-C1";
    case 4:
      return "-C1";
    case 5:
      return "-C2";
    default:
      return "";
  }
}
