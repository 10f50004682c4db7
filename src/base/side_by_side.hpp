// Work shared out among threads that only read what they share.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

// Calls work(0) to work(count - 1), each on a thread of its own, work(0) on
// this one, and returns when all have returned. A thread that cannot be
// started leaves its part and those after it to this thread. The first
// failure that a part throws is kept and raised here once every part has
// returned (out of memory in a thread then ends the run as anywhere else);
// failed, when given, is set at that failure, so that the other parts may
// stop early.
void side_by_side(std::size_t count, const std::function<void(std::size_t)>& work, std::atomic<bool>* failed = nullptr);

// How many threads to share work out among: one a processor that the
// process may run on, at most eight (more gain little, and each holds its
// part of the work's memory).
unsigned threads_to_share();

// The processors that the process may run on, at least one: for work that
// only computes, where each thread more gains.
unsigned processors_allowed();
