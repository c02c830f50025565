#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Torrent/PieceIoJob.h"
#include "Component/source/Torrent/PieceIoThread.h"
#include "Component/source/Torrent/TorrentErrors.h"
#include "Component/source/Torrent/TorrentStorage.h"
#include "StorageFixture.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent::piece_io_test {

using TorrentTest::StorageFixture;
using Yorb::Misc::ErrorStack;
using namespace std::chrono_literals;

// A job that counts its runs and, while its gate is shut, waits inside
// Execute (as a long disk write would).
class GateJob : public PieceIoJob {
 public:
  explicit GateJob(std::atomic<bool>* gate = nullptr) : PieceIoJob(nullptr), gate_(gate) {}
  std::atomic<int> runs{0};
  std::atomic<bool> started{false};

 protected:
  bool Execute() override {
    started = true;
    while (gate_ != nullptr && !gate_->load()) std::this_thread::yield();
    ++runs;
    return true;
  }

 private:
  std::atomic<bool>* gate_;
};

template <class Predicate>
bool WaitFor(Predicate done) {
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(PieceIoThread, AJobIsQueuedOnceAndRunsOnce) {
  PieceIoThread thread;
  GateJob job;
  EXPECT_TRUE(thread.Post(&job));
  EXPECT_FALSE(thread.Post(&job));
  EXPECT_EQ(thread.GetQueuedCount(), 1);
  ASSERT_TRUE(thread.Start(0));
  ASSERT_TRUE(WaitFor([&] { return job.IsDone(); }));
  EXPECT_FALSE(thread.Post(&job));
  EXPECT_EQ(job.runs.load(), 1);
  EXPECT_FALSE(job.HasErrors());
}

TEST(PieceIoThread, AFullQueueHoldsThePosterUntilAJobIsTaken) {
  PieceIoThread thread;
  std::vector<std::unique_ptr<GateJob>> jobs;
  for (int i = 0; i < PieceIoThread::kQueueCapacity + 1; ++i) jobs.push_back(std::make_unique<GateJob>());
  for (int i = 0; i < PieceIoThread::kQueueCapacity; ++i) ASSERT_TRUE(thread.Post(jobs[i].get()));
  std::atomic<bool> posted{false};
  std::thread poster([&] {
    thread.Post(jobs.back().get());
    posted = true;
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(posted.load());
  EXPECT_EQ(jobs.back()->GetState(), PieceIoJob::kQueued);
  ASSERT_TRUE(thread.Start(0));
  poster.join();
  EXPECT_TRUE(posted.load());
  ASSERT_TRUE(WaitFor([&] { return jobs.back()->IsDone(); }));
  for (const auto& job : jobs) EXPECT_EQ(job->runs.load(), 1);
}

TEST(PieceIoThread, AnIdleThreadSleepsInsteadOfSpinning) {
  PieceIoThread thread;
  ASSERT_TRUE(thread.Start(0));
  std::this_thread::sleep_for(100ms);
  thread.Stop();
  // About one step a millisecond; a spinning loop makes millions.
  EXPECT_LT(thread.GetIdleSteps(), 1000u);
}

TEST(PieceIoThread, CancellingARunningJobLeavesItsWork) {
  PieceIoThread thread;
  std::atomic<bool> gate{false};
  GateJob job(&gate);
  ASSERT_TRUE(thread.Start(0));
  ASSERT_TRUE(thread.Post(&job));
  ASSERT_TRUE(WaitFor([&] { return job.started.load(); }));
  EXPECT_TRUE(job.RequestCancel());
  gate = true;
  job.WaitWhileBusy();
  EXPECT_EQ(job.runs.load(), 1);
  EXPECT_EQ(job.GetCancelWord(), PieceIoJob::kCancelRequested);
}

struct ReadFixture : StorageFixture {
  ReadFixture() : StorageFixture({{{"a"}, 20000}, {{"b"}, 30000}}, 16384) {}
};

TEST(BlockReadJob, CancelledBeforeItRunsItTouchesNoStorage) {
  ReadFixture fx;
  ASSERT_TRUE(fx.Layout());
  ASSERT_TRUE(fx.WriteAll());
  fx.storage->CloseAll();
  auto job = BlockReadJob::Create(nullptr, {1, 0, 16384}, *fx.storage);
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(job->MarkQueued());
  EXPECT_TRUE(job->RequestCancel());
  job->Run();
  EXPECT_TRUE(job->IsDone());
  EXPECT_EQ(job->GetErrors(), ErrorStack::Codes{TorrentErrors::kJobCancelled});
  EXPECT_EQ(job->GetCancelWord(), PieceIoJob::kCancelAcknowledged);
  EXPECT_EQ(fx.storage->OpenFileCount(), 0u);
}

TEST(BlockReadJob, ReadsTheBlockOrSaysWhyNot) {
  ReadFixture fx;
  ASSERT_TRUE(fx.Layout());
  ASSERT_TRUE(fx.WriteAll());
  auto whole = BlockReadJob::Create(nullptr, {1, 100, 16284}, *fx.storage);
  ASSERT_NE(whole, nullptr);
  ASSERT_TRUE(whole->MarkQueued());
  whole->Run();
  EXPECT_FALSE(whole->HasErrors());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole->GetData()), 16284),
            fx.payload.substr(16484, 16284));

  // The last file is short on disk: the read comes back short.
  fx.storage->CloseAll();
  ASSERT_EQ(::truncate((fx.folder / "payload" / "b").c_str(), 1000), 0);
  auto shortRead = BlockReadJob::Create(nullptr, {2, 0, 16384}, *fx.storage);
  ASSERT_NE(shortRead, nullptr);
  ASSERT_TRUE(shortRead->MarkQueued());
  shortRead->Run();
  EXPECT_EQ(shortRead->GetErrors().back(), TorrentErrors::kShortRead);
}

TEST(BlockReadJob, RequestsOutsideTheirPieceNeverBecomeJobs) {
  ReadFixture fx;
  ASSERT_TRUE(fx.Layout());
  const std::uint32_t lastLength = fx.storage->PieceLengthOf(3);
  struct Case {
    const char* name;
    BlockRequest request;
  };
  const Case cases[] = {
      {"no bytes", {0, 0, 0}},
      {"past the piece", {0, 16000, 1000}},
      {"past the torrent end", {3, 0, lastLength + 1}},
      {"piece past the end", {4, 0, 16}},
  };
  for (const auto& c : cases) {
    ErrorStack::Clear();
    EXPECT_EQ(BlockReadJob::Create(nullptr, c.request, *fx.storage), nullptr) << c.name;
    EXPECT_EQ(ErrorStack::GetLast(), TorrentErrors::kBadArguments) << c.name;
  }
  EXPECT_NE(BlockReadJob::Create(nullptr, {3, 0, lastLength}, *fx.storage), nullptr);
}

TEST(FinishedReads, CancelsByPeerAndRequest) {
  ReadFixture fx;
  ASSERT_TRUE(fx.Layout());
  auto* a = reinterpret_cast<PiecePeer*>(std::uintptr_t{0x10});
  auto* b = reinterpret_cast<PiecePeer*>(std::uintptr_t{0x20});
  FinishedReads reads;
  const BlockRequest r{0, 0, 100};
  reads.PushBack(BlockReadJob::Create(a, r, *fx.storage));
  reads.PushBack(BlockReadJob::Create(b, r, *fx.storage));
  reads.PushBack(BlockReadJob::Create(a, r, *fx.storage));
  reads.PushBack(BlockReadJob::Create(a, {1, 0, 100}, *fx.storage));
  ASSERT_EQ(reads.GetCount(), 4u);
  EXPECT_TRUE(reads.CancelForPeer(a, &r));
  std::vector<bool> cancelled;
  auto collect = [&] {
    cancelled.clear();
    while (!reads.IsEmpty()) {
      cancelled.push_back(reads.Front()->IsCancelRequested());
      reads.PopFront();
    }
  };
  const BlockRequest missing{2, 0, 100};
  EXPECT_FALSE(reads.CancelForPeer(b, &missing));
  collect();
  EXPECT_EQ(cancelled, (std::vector<bool>{true, false, false, false}));

  reads.PushBack(BlockReadJob::Create(a, r, *fx.storage));
  reads.PushBack(BlockReadJob::Create(b, r, *fx.storage));
  reads.PushBack(BlockReadJob::Create(a, r, *fx.storage));
  EXPECT_TRUE(reads.CancelForPeer(a, nullptr));
  collect();
  EXPECT_EQ(cancelled, (std::vector<bool>{true, false, true}));
}

// The client thread changes the cache size while the I/O thread serves
// reads through the cache: the size is handed over, never changed under a
// lookup (the ThreadSanitizer build runs this too).
TEST(TorrentStorage, CacheSizeChangesAreHandedToTheIoThread) {
  ReadFixture fx;
  ASSERT_TRUE(fx.Layout());
  ASSERT_TRUE(fx.WriteAll());
  fx.storage->SetCacheSize(4 * 16384);
  PieceIoThread thread;
  ASSERT_TRUE(thread.Start(0));
  std::atomic<bool> stop{false};
  std::thread resizer([&] {
    std::uint32_t step = 0;
    while (!stop.load()) {
      fx.storage->SetCacheSize((step % 5) * 16384 + step % 3);
      ++step;
      std::this_thread::yield();
    }
  });
  constexpr int kRounds = 300;
  const BlockRequest requests[] = {{0, 0, 16384}, {1, 0, 16384}, {1, 16384 - 100, 100}, {2, 0, 16384}};
  int mismatches = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::unique_ptr<BlockReadJob>> jobs;
    for (const auto& r : requests) {
      jobs.push_back(BlockReadJob::Create(nullptr, r, *fx.storage));
      ASSERT_TRUE(thread.Post(jobs.back().get()));
    }
    for (auto& job : jobs) {
      job->WaitWhileBusy();
      const BlockRequest& r = job->GetRequest();
      const std::string expected = fx.payload.substr(std::uint64_t{r.piece} * 16384 + r.offset, r.length);
      if (job->HasErrors() ||
          std::string(reinterpret_cast<const char*>(job->GetData()), r.length) != expected)
        ++mismatches;
    }
  }
  stop = true;
  resizer.join();
  thread.Stop();
  EXPECT_EQ(mismatches, 0);
  fx.storage->SetCacheSize(3 * 16384);
  EXPECT_EQ(fx.storage->CacheSize(), 3u * 16384);
  fx.storage->CloseAll();
  EXPECT_EQ(fx.storage->CacheSize(), 0u);
}

}  // namespace Component::Torrent::piece_io_test
