#pragma once

#include <functional>
#include <thread>
#include <vector>

/// Runs `work` in four threads at once, and waits for them.
inline void inFourThreads(const std::function<void()>& work) {
  std::vector<std::jthread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back(work);
}
