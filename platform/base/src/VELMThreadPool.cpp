/*
 * Stores a process-wide thread count, at first 1, and an id for each thread, at first 0; it starts
 * no threads itself.
 */
#include <velm/base/VELMThreadPool.h>

#include <atomic>

namespace {
std::atomic<int> threadCount = 1;
thread_local int currentThreadId = 0;
}  // namespace

int VELMSingletonThreadPool::GetThreadCount() { return threadCount; }

void VELMSingletonThreadPool::SetThreadCount(int count) { threadCount = count; }

int VELMSingletonThreadPool::GetCurrentThreadID() { return currentThreadId; }

void VELMSingletonThreadPool::SetCurrentThreadID(int id) { currentThreadId = id; }
