// The math channel: what its trace computes from the samples of C1 and C2.
//
// Pure: any thread; the trace mapping, the read-out and the saved files use
// it alike.
#pragma once

#include <string>

// Math sample of function f (1 "C1+C2", 2 "C1-C2", 3 "C2-C1", 4 "- C1",
// 5 "- C2"). Sums and differences round to float; negation flips the sign bit
// only. Any other f gives 0.
float math_sample(int f, float c1, float c2);

// The name saved files give function f: "C1+C2", "C1-C2", "C2-C1", "-C1",
// "-C2"; "" for another number.
std::string math_name(int math_function);
