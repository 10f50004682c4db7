// Work shared out among threads that only read what they share.
#pragma once

#include <cstddef>
#include <functional>

// Calls work(0) to work(count - 1), each on a thread of its own, work(0) on
// this one, and returns when all have returned. A thread that cannot be
// started leaves its part and those after it to this thread. work must not
// throw: a failure is for it to keep and for the caller to raise after.
void side_by_side(std::size_t count, const std::function<void(std::size_t)>& work);

// How many threads to share work out among: one a processor that the
// process may run on, at most eight (more gain little, and each holds its
// part of the work's memory).
unsigned threads_to_share();

// The processors that the process may run on, at least one: for work that
// only computes, where each thread more gains.
unsigned processors_allowed();
