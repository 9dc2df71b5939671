// The build of the engines a file is compiled for. Code compiled for a wider instruction set must
// never stand in for other code: the linker keeps one copy of each inline function and template
// instantiation, whichever object it meets first. So the engines' headers put everything they
// define inline into the namespace of the build, and a file built for a wider set defines
// SUDOKU_BUILD before it includes them (see wide_begin.h); every other file gets `portable`.
#pragma once

// A wide file's engine code outside its target would be a build in name only.
#if defined(SUDOKU_TARGET) && !defined(SUDOKU_TARGET_OPEN)
#error \
    "a file built for a wider instruction set includes the engines before solver/engine/wide_begin.h"
#endif

#ifndef SUDOKU_BUILD
#define SUDOKU_BUILD portable
#endif
