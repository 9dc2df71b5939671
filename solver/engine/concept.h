// What the driver asks of an engine: one interface for every engine and every build of it.
#pragma once

#include <concepts>

#include "solver/board.h"
#include "solver/engine/band.h"

namespace sudoku::engine {

template <class E>
concept Engine = std::constructible_from<E, const TBoard&> &&
    requires(const E& engine, typename E::State& s, const typename E::State& cs,
             typename E::Branch& branch, TBoard& out, int digit, int cell, int i) {
  // False when the board has no completion.
  { engine.Start(s) } -> std::same_as<bool>;
  { E::Solved(cs) } -> std::same_as<bool>;
  { E::OpenCount(cs) } -> std::same_as<int>;
  // The first open cell in row-major order, and each one in that order.
  { E::FirstOpen(cs) } -> std::same_as<int>;
  E::ForEachOpen(cs, [](int) {});
  // Bit d for each digit d + 1 the cell may take.
  { E::Candidates(cs, cell) } -> std::same_as<unsigned>;
  // Puts a digit into an open cell that admits it; false when that leaves no completion.
  { engine.Place(s, digit, cell) } -> std::same_as<bool>;
  // For counting: a branch of `branch.count` alternatives, and alternative i kept; the band
  // engines also weigh their lines by the children that failed there.
  requires requires {
    engine.Choose(cs, branch);
  } || requires(const TFailures& failed) {
    engine.Choose(cs, failed, branch);
  };
  { branch.count } -> std::convertible_to<int>;
  { engine.Take(s, branch, i) } -> std::same_as<bool>;
  // The givens with every solved cell's digit.
  engine.Write(cs, out);
};

}  // namespace sudoku::engine
