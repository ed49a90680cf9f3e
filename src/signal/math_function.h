// The math channel: what its trace computes from the samples of C1 and C2.
//
// Pure: any thread; the trace mapping, the read-out and the saved files use
// it alike.
#pragma once

// The functions, in the order of their buttons RBfonk1 .. RBfonk5.
enum class MathFunction { c1_plus_c2, c1_minus_c2, c2_minus_c1, minus_c1, minus_c2 };
constexpr int kMathFunctionCount = 5;

struct MathFunctionNames {
  MathFunction function;
  const char* button;  // its radio button: "RBfonk1" .. "RBfonk5"
  const char* label;   // the button's text (catalogue key): "C1+C2", ... "- C1", "- C2"
  const char* saved;   // its name in saved files: "C1+C2", "C1-C2", "C2-C1", "-C1", "-C2"
};
// Indexed by the function's number in button order.
extern const MathFunctionNames kMathFunctions[kMathFunctionCount];

// The function of button `index` (0 .. 4), as the enum.
constexpr MathFunction math_function_at(int index) { return static_cast<MathFunction>(index); }
constexpr int math_function_index(MathFunction f) { return static_cast<int>(f); }

// The math sample of f. Sums and differences round to float; negation flips
// the sign bit only.
float math_sample(MathFunction f, float c1, float c2);

// The name saved files give f ("C1+C2", "C1-C2", "C2-C1", "-C1", "-C2").
const char* math_name(MathFunction f);
