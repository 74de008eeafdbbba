/*
 * Checks which thread sees which tolerance after a write. The helpers start a fresh thread that
 * takes an id before it calls GLIB_Shared, so the value belongs to the id and outlasts the thread.
 * The main thread sets no id and acts as thread zero.
 */
#include <gtest/gtest.h>
#include <velm/base/VELMThreadPool.h>
#include <velm/poly/glib_shared.h>

#include <future>
#include <latch>
#include <vector>

namespace {

constexpr int kThreads = 8;

template <class Work>
auto startAsThread(int id, Work work) {
  return std::async(std::launch::async, [=] {
    VELMSingletonThreadPool::SetCurrentThreadID(id);
    return work();
  });
}

double tolOf(int id) { return startAsThread(id, GLIB_Shared::GetTol).get(); }
double zeroOf(int id) { return startAsThread(id, GLIB_Shared::GetZero).get(); }

class PolyTolerances : public testing::Test {
  void SetUp() override { VELMSingletonThreadPool::SetThreadCount(kThreads); }
  void TearDown() override { GLIB_Shared::StopEngine(); }
};

TEST_F(PolyTolerances, ThreadZeroWritesForAllAndTheOthersForThemselves) {
  EXPECT_EQ(GLIB_Shared::GetTol(), 0.001);
  EXPECT_EQ(GLIB_Shared::GetZero(), 1e-5);
  GLIB_Shared::SetTol(0.01);
  GLIB_Shared::SetZero(1e-7);

  startAsThread(3, [] { GLIB_Shared::SetTol(0.05); }).get();
  startAsThread(kThreads, GLIB_Shared::ResetZero).get();
  EXPECT_EQ(std::vector({tolOf(0), tolOf(3), tolOf(4)}), std::vector({0.01, 0.05, 0.01}));
  // Thread 8 has reset its own zero to 1e-5, while 0 and 3 keep the 1e-7 written by the main
  // thread.
  EXPECT_EQ(std::vector({zeroOf(0), zeroOf(3), zeroOf(kThreads)}), std::vector({1e-7, 1e-7, 1e-5}));

  // Starting the engine restores the defaults for thread zero, while thread 3 keeps its 0.05 and
  // 1e-7.
  GLIB_Shared::StartEngine();
  EXPECT_EQ(std::vector({tolOf(0), zeroOf(0), tolOf(3), zeroOf(3)}), std::vector({0.001, 1e-5, 0.05, 1e-7}));

  GLIB_Shared::SetTol(0.002);
  EXPECT_EQ(std::vector({tolOf(3), tolOf(4)}), std::vector({0.002, 0.002}));
}

TEST_F(PolyTolerances, AThreadWithoutAnEntryFollowsTheProcess) {
  GLIB_Shared::SetTol(0.25);
  // Ids -1 and 9 lie outside 0 to 8, so their write of 7 has no effect and they read 0.25.
  for (const int id : {-1, kThreads + 1}) {
    startAsThread(id, [] { GLIB_Shared::SetTol(7); }).get();
    EXPECT_EQ(tolOf(id), 0.25);
  }
  EXPECT_EQ(GLIB_Shared::GetTol(), 0.25);
}

TEST_F(PolyTolerances, FirstUseRacesWithWritesOfThreadZero) {
  constexpr int kRounds = 500;
  std::latch start(kThreads + 1);
  std::vector<std::future<void>> threads;
  for (int id = 1; id <= kThreads; ++id)
    threads.push_back(startAsThread(id, [id, &start] {
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) {
        GLIB_Shared::SetZero(id + i);
        EXPECT_GE(GLIB_Shared::GetTol(), 0.001);
        EXPECT_EQ(GLIB_Shared::GetZero(), id + i);
      }
    }));
  start.arrive_and_wait();
  for (int i = 1; i <= kRounds; ++i) GLIB_Shared::SetTol(i);
  // Destroying a future from std::async waits for its thread, so the workers have ended before the
  // final reads.
  threads.clear();
  for (int id = 0; id <= kThreads; ++id) EXPECT_EQ(tolOf(id), kRounds);
}

}  // namespace
