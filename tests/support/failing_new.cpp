/*
 * Replaces the program's global operator new and delete so that, while a TFailingAllocations
 * lives, allocations on threads other than its creator's can be made to throw std::bad_alloc. Its
 * settings are globals, so only one may live at a time.
 */
#include "tests/support/failing_new.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace sudoku::test {
namespace {

std::atomic<bool> gArmed{false};
std::atomic<std::thread::id> gOwner;
std::atomic<std::size_t> gSize{0};
std::atomic<int> gSkip{0};
std::atomic<int> gFailed{0};

bool ShouldFail(std::size_t size) {
  if (!gArmed.load(std::memory_order_acquire)) return false;
  if (std::this_thread::get_id() == gOwner) return false;
  const std::size_t only = gSize.load();
  if (only != 0 && size != only) return false;
  // fetch_sub gives the value before the subtraction: a skip of 2 yields 2, 1, 0, so the third
  // matching allocation is the first to fail, and later ones fail too.
  if (gSkip.fetch_sub(1) > 0) return false;
  ++gFailed;
  return true;
}

void* Allocate(std::size_t size) {
  if (ShouldFail(size)) throw std::bad_alloc();
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

TFailingAllocations::TFailingAllocations(std::size_t size, int skip) {
  gOwner = std::this_thread::get_id();
  gSize = size;
  gSkip = skip;
  gFailed = 0;
  // Armed last, so a thread that sees the flag also sees the settings.
  gArmed.store(true, std::memory_order_release);
}

TFailingAllocations::~TFailingAllocations() {
  gArmed.store(false);
}

int TFailingAllocations::Failed() const {
  return gFailed.load();
}

}  // namespace sudoku::test

// The replacements, malloc underneath as the library's own.
void* operator new(std::size_t size) {
  return sudoku::test::Allocate(size);
}
void* operator new[](std::size_t size) {
  return sudoku::test::Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
