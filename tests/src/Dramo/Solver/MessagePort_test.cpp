#include "src/Dramo/Solver/MessagePort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/Kernel/Sync.h"
#include "src/Dramo/Base/Win32Thread.h"

namespace YORB::Ulka::Engine::Dramo::Solver {
namespace {

// A worker: a port whose handlers count what they get, run on its own thread.
struct Worker final : Base::Threading::IRunnable {
  static void Quit(void* self, const SolveMessage&) { static_cast<Worker*>(self)->quit = true; }
  static void Work(void* self, const SolveMessage& m) { static_cast<Worker*>(self)->sum += m.a; }
  static constexpr MessageHandler kHandlers[kMessageKinds] = {nullptr, Quit, nullptr, nullptr, Work};

  Worker(std::int32_t index, std::atomic<std::int32_t>* pending, Platform::HANDLE allHandled)
      : port(index, this, kHandlers, pending, allHandled) {}
  void Run() override {
    while (!quit) port.DispatchOne();
  }
  MessagePort port;
  bool quit = false;
  std::uint64_t sum = 0;
  Base::Threading::Win32Thread thread;
};

// Waves of posts to 1, 2 and 4 workers, with more than a queue holds and kinds
// without a handler; WaitAll returns only when all are handled.
TEST(MessagePort, WavesAreHandledBeforeWaitAllReturns) {
  for (const int workers : {1, 2, 4}) {
    SCOPED_TRACE(workers);
    std::atomic<std::int32_t> pending{0};
    const Platform::HANDLE allHandled = Platform::CreateSemaphore(0, 1);
    ASSERT_NE(allHandled, nullptr);
    {
      MessagePort parent(-1, nullptr, nullptr, &pending, allHandled);
      std::unique_ptr<Worker> pool[4];
      for (int i = 0; i < workers; ++i) {
        pool[i] = std::make_unique<Worker>(i, &pending, allHandled);
        parent.Connect(i, &pool[i]->port.Queue());
        ASSERT_TRUE(pool[i]->thread.Start(i, 131072, pool[i].get(), "Dramo"));
        pool[i]->thread.Kick();
      }
      EXPECT_FALSE(parent.Post(workers, {4, 0, 1, 0, 0})) << "no such worker";
      std::uint64_t expected[4] = {};
      for (int wave = 0; wave < 5; ++wave) {
        for (std::uint32_t m = 0; m < 200; ++m) {
          const int w = int(m % std::uint32_t(workers));
          const std::uint16_t kind = m % 7 == 0 ? 2 : (m % 11 == 0 ? 0xFFFF : 4);
          ASSERT_TRUE(parent.Post(w, {kind, 0, m, 0, 0}));
          if (kind == 4) expected[w] += m;
        }
        parent.WaitAll();
        EXPECT_EQ(pending.load(), 0);
        for (int i = 0; i < workers; ++i) EXPECT_EQ(pool[i]->sum, expected[i]) << "worker " << i;
      }
      for (int i = 0; i < workers; ++i) parent.Post(i, {1, 0, 0, 0, 0});
      parent.WaitAll();
      for (int i = 0; i < workers; ++i) {
        pool[i]->thread.WaitIdle();
        pool[i]->thread.Stop();
      }
    }
    Platform::CloseHandle(allHandled);
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Solver
