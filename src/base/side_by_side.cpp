#include "base/side_by_side.hpp"

#include <algorithm>
#include <exception>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

void side_by_side(std::size_t count, const std::function<void(std::size_t)>& work, std::atomic<bool>* failed) {
    if (count == 0) return;
    std::mutex keeping;
    std::exception_ptr first_failure;
    auto part = [&](std::size_t k) {
        try {
            work(k);
        } catch (...) {
            std::lock_guard<std::mutex> lock(keeping);
            if (!first_failure) first_failure = std::current_exception();
            if (failed) failed->store(true);
        }
    };
    // Reserved first: once a thread runs, nothing may throw before it is joined.
    std::vector<std::thread> threads;
    threads.reserve(count - 1);
    std::size_t started = 1;
    try {
        for (; started < count; ++started) threads.emplace_back(part, started);
    } catch (const std::exception&) {
        // Fewer threads than asked for: the rest of the work is done here.
    }
    part(0);
    for (std::size_t rest = started; rest < count; ++rest) part(rest);
    for (std::thread& thread : threads) thread.join();
    if (first_failure) std::rethrow_exception(first_failure);
}

unsigned processors_allowed() {
    // The processors this process may run on (taskset, a container's share),
    // not all that the machine has: more threads than those only take turns.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    unsigned processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                              ? static_cast<unsigned>(CPU_COUNT(&allowed))
                              : std::thread::hardware_concurrency();
    return std::max(processors, 1u);
}

unsigned threads_to_share() {
    constexpr unsigned most_threads = 8;
    return std::min(processors_allowed(), most_threads);
}
