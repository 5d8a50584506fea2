#pragma once
// Counts heap allocations made through global operator new while a window is open. The replaced
// operators live in AllocationCounter.cpp, built as the object library tav_alloc_counter: link it
// into each test executable that counts, once (outside a window they only forward to malloc).

namespace testsupport {

// Zeroes the count and opens the window.
void StartCountingAllocations();
// Closes the window; returns the allocations made while it was open.
long StopCountingAllocations();

}  // namespace testsupport
