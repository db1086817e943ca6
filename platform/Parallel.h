#pragma once

#include <functional>

// Runs `job(i)` for every i in [0, count) on the machine's cores: the calling thread and up to
// one helper thread per further core take the numbers in turn. Returns when every job is done.
// Jobs must not touch shared state without their own locking. The first exception a job throws
// (running out of memory, say) stops the jobs not yet started and is thrown again here.
void ParallelFor(int count, const std::function<void(int)>& job);
