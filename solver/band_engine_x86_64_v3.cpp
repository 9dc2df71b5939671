// The band engine built for processors with AVX2 and BMI2 (x86-64-v3); search.cpp checks for these
// features before it runs this build.
#define SUDOKU_BUILD x86_64_v3
#define SUDOKU_TARGET "avx,avx2,bmi,bmi2,fma,popcnt"

#include "solver/wide_begin.h"

// Inside the target from here on.
#include "solver/band_engine_inl.h"

#include "solver/wide_end.h"
