#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "src/Util/FileManagerImplement.h"
#include "tests/support/TempFolder.h"

namespace {

using YORB::Ulka::Engine::Common::Misc::IAsyncFileSystem;
using YORB::Ulka::Util::Fw::AsyncFile::Detail::FileManagerImplement;
using Request = IAsyncFileSystem::Request;

class Files {
 public:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (root_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Missing() const { return (root_ / "missing.bin").string(); }

 private:
  TestSupport::TempFolder folder_{"corvane_async_"};
  std::filesystem::path root_ = folder_.Path();
};

// Results by user value; buffers owned here.
struct Outcome {
  std::atomic<int> completions{0};
  std::atomic<bool> onWorker{false};
  std::string data;
  std::int32_t size = -1;
  bool nullData = false;
  std::vector<std::uint8_t> buffer;
  std::thread::id caller;
};

// The tests keep their outcomes in a table and pass the index.
std::vector<Outcome*> g_outcomes;

std::uint8_t* GiveBuffer(std::int32_t user, Request*, std::int32_t size) {
  Outcome* outcome = g_outcomes[static_cast<std::size_t>(user)];
  outcome->buffer.assign(static_cast<std::size_t>(size), 0);
  return outcome->buffer.data();
}

void Completed(std::int32_t user, Request*, std::uint8_t* data, std::int32_t size) {
  Outcome* outcome = g_outcomes[static_cast<std::size_t>(user)];
  outcome->size = size;
  outcome->nullData = data == nullptr;
  if (data != nullptr)
    outcome->data.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
  outcome->onWorker = std::this_thread::get_id() != outcome->caller;
  ++outcome->completions;
}

class FileManagerTest : public ::testing::Test {
 protected:
  std::int32_t Track(Outcome& outcome) {
    outcome.caller = std::this_thread::get_id();
    g_outcomes.push_back(&outcome);
    return static_cast<std::int32_t>(g_outcomes.size() - 1);
  }
  // Room for every outcome up front: the worker reads the table while the
  // test adds to it.
  void SetUp() override { g_outcomes.reserve(64); }
  void TearDown() override { g_outcomes.clear(); }
  Files files_;
};

TEST_F(FileManagerTest, AReadCompletesInUpdateOnTheCallersThread) {
  FileManagerImplement manager;
  Outcome outcome;
  Request* request =
      manager.Read(files_.Write("a.bin", "abcdef").c_str(), false, Track(outcome), &GiveBuffer, &Completed);
  manager.Wait(request);
  EXPECT_FALSE(manager.IsBusy(request));
  EXPECT_EQ(outcome.completions.load(), 1);
  EXPECT_EQ(outcome.data, "abcdef");
  EXPECT_EQ(outcome.size, 6);
  EXPECT_FALSE(outcome.onWorker.load());
  manager.Release(request);
}

TEST_F(FileManagerTest, AMissingFileCompletesWithNoDataAndSizeZero) {
  FileManagerImplement manager;
  Outcome outcome;
  Request* request = manager.Read(files_.Missing().c_str(), false, Track(outcome), &GiveBuffer, &Completed);
  manager.Wait(request);
  EXPECT_EQ(outcome.completions.load(), 1);
  EXPECT_EQ(outcome.size, 0);
  EXPECT_TRUE(outcome.nullData);
  manager.Release(request);
}

TEST_F(FileManagerTest, CompletionOnTheWorkerLeavesTheCompletedQueueEmpty) {
  FileManagerImplement manager;
  Outcome outcome;
  Request* request =
      manager.Read(files_.Write("w.bin", "xyz").c_str(), true, Track(outcome), &GiveBuffer, &Completed);
  while (manager.IsBusy(request)) std::this_thread::yield();
  EXPECT_EQ(outcome.completions.load(), 1);
  EXPECT_TRUE(outcome.onWorker.load());
  EXPECT_EQ(outcome.data, "xyz");
  manager.Release(request);
}

TEST_F(FileManagerTest, ACancelledQueuedRequestIsNeverCompleted) {
  FileManagerImplement manager;
  Outcome first;
  Outcome second;
  Outcome third;
  const std::string path = files_.Write("c.bin", "c");
  Request* a = manager.Read(path.c_str(), false, Track(first), &GiveBuffer, &Completed);
  Request* b = manager.Read(path.c_str(), false, Track(second), &GiveBuffer, &Completed);
  Request* c = manager.Read(path.c_str(), false, Track(third), &GiveBuffer, &Completed);
  manager.Cancel(b);
  EXPECT_FALSE(manager.IsBusy(b));
  manager.Wait(c);
  manager.Wait(a);
  EXPECT_EQ(first.completions.load(), 1);
  EXPECT_EQ(second.completions.load(), 0);
  EXPECT_EQ(third.completions.load(), 1);
  for (Request* r : {a, b, c}) manager.Release(r);
}

TEST_F(FileManagerTest, DestroyingTheManagerCompletesEverythingQueued) {
  std::vector<Outcome> outcomes(20);
  std::vector<Request*> requests;
  const std::string path = files_.Write("d.bin", "data");
  {
    FileManagerImplement manager;
    for (Outcome& outcome : outcomes) {
      requests.push_back(manager.Read(path.c_str(), false, Track(outcome), &GiveBuffer, &Completed));
    }
    for (Request* r : requests) manager.Release(r);
  }
  for (const Outcome& outcome : outcomes) EXPECT_EQ(outcome.completions.load(), 1);
}

// What the buffer callback was asked for, per user value.
std::vector<std::int32_t> g_asked(64, -1);

std::uint8_t* GiveBufferAndNote(std::int32_t user, Request* request, std::int32_t size) {
  g_asked[static_cast<std::size_t>(user)] = size;
  return GiveBuffer(user, request, size);
}

std::uint8_t* GiveNoBuffer(std::int32_t user, Request*, std::int32_t size) {
  g_asked[static_cast<std::size_t>(user)] = size;
  return nullptr;
}

TEST_F(FileManagerTest, RangedReadsHandTheCallbacksTheBytesOfTheRange) {
  struct Case {
    const char* name;
    std::int64_t offset;
    std::int32_t size;
    bool completeOnWorker;
    std::int32_t asked;  // -1: the buffer callback is not called
    const char* data;    // null: no data
    std::int32_t got;
  } cases[] = {
      {"middle", 3, 4, false, 4, "3456", 4},
      {"size 0 reads to the end", 6, 0, false, 4, "6789", 4},
      {"size past the end is cut", 8, 10, false, 2, "89", 2},
      {"whole file from 0", 0, 0, true, 10, "0123456789", 10},
      {"last byte on the worker", 9, 1, true, 1, "9", 1},
      {"offset at the end", 10, 1, false, -1, nullptr, 0},
      {"offset past the end", 50, 0, false, -1, nullptr, 0},
      {"negative offset", -1, 4, false, -1, nullptr, 0},
      {"negative size", 2, -4, false, -1, nullptr, 0},
  };
  const std::string path = files_.Write("r.bin", "0123456789");
  FileManagerImplement manager;
  std::vector<Outcome> outcomes(std::size(cases));
  std::vector<Request*> requests;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const std::int32_t user = Track(outcomes[k]);
    g_asked[static_cast<std::size_t>(user)] = -1;
    requests.push_back(manager.Read(path.c_str(), c.offset, c.size, c.completeOnWorker, user,
                                    &GiveBufferAndNote, &Completed));
  }
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    manager.Wait(requests[k]);
    const Outcome& outcome = outcomes[k];
    EXPECT_EQ(outcome.completions.load(), 1) << c.name;
    EXPECT_EQ(outcome.onWorker.load(), c.completeOnWorker) << c.name;
    EXPECT_EQ(g_asked[k], c.asked) << c.name;
    EXPECT_EQ(outcome.size, c.got) << c.name;
    EXPECT_EQ(outcome.nullData, c.data == nullptr) << c.name;
    if (c.data != nullptr) {
      EXPECT_EQ(outcome.data, c.data) << c.name;
    }
    manager.Release(requests[k]);
  }
}

TEST_F(FileManagerTest, RangedReadsOfMissingFilesOrWithoutABufferCompleteEmpty) {
  FileManagerImplement manager;
  Outcome missing;
  Outcome unbuffered;
  const std::int32_t missingUser = Track(missing);
  const std::int32_t unbufferedUser = Track(unbuffered);
  g_asked[static_cast<std::size_t>(unbufferedUser)] = -1;
  Request* a = manager.Read(files_.Missing().c_str(), 0, 4, false, missingUser, &GiveBuffer, &Completed);
  Request* b = manager.Read(files_.Write("u.bin", "abcdef").c_str(), 2, 3, false, unbufferedUser,
                            &GiveNoBuffer, &Completed);
  manager.Wait(a);
  manager.Wait(b);
  EXPECT_EQ(missing.completions.load(), 1);
  EXPECT_TRUE(missing.nullData);
  EXPECT_EQ(missing.size, 0);
  // No place for the bytes: no data, but the range's size is told.
  EXPECT_EQ(g_asked[static_cast<std::size_t>(unbufferedUser)], 3);
  EXPECT_TRUE(unbuffered.nullData);
  EXPECT_EQ(unbuffered.size, 3);
  manager.Release(a);
  manager.Release(b);
}

TEST_F(FileManagerTest, RangedReadsCanBeCancelledAndReleasedBeforeTheyComplete) {
  const std::string path = files_.Write("q.bin", std::string(4096, 'q'));
  std::vector<Outcome> outcomes(12);
  std::vector<Request*> requests;
  {
    FileManagerImplement manager;
    for (Outcome& outcome : outcomes) {
      requests.push_back(manager.Read(path.c_str(), 100, 16, false, Track(outcome), &GiveBuffer, &Completed));
    }
    // Cancel every other one while the worker is still on the first ones;
    // give up the caller's reference of the rest before they complete: the
    // manager completes and frees those on its own.
    for (std::size_t k = 0; k < requests.size(); ++k) {
      if (k % 2 == 1) manager.Cancel(requests[k]);
      manager.Release(requests[k]);
    }
  }
  for (std::size_t k = 0; k < outcomes.size(); ++k) {
    if (k % 2 == 1) {
      EXPECT_EQ(outcomes[k].completions.load(), 0) << k;
    } else {
      EXPECT_EQ(outcomes[k].completions.load(), 1) << k;
      EXPECT_EQ(outcomes[k].data, std::string(16, 'q')) << k;
    }
  }
}

TEST_F(FileManagerTest, TheFreeFunctionsDoNothingWithoutAManager) {
  using namespace YORB::Ulka::Util::Fw::AsyncFile::Detail;
  EXPECT_EQ(GetFileManager(), nullptr);
  UpdateFileManager();
  WaitFileManager();
  EXPECT_FALSE(IsFileManagerBusy());
  CreateFileManager();
  ASSERT_NE(GetFileManager(), nullptr);
  Outcome outcome;
  Request* request = GetFileManager()->Read(files_.Write("g.bin", "g").c_str(), false, Track(outcome),
                                            &GiveBuffer, &Completed);
  while (GetFileManager()->IsBusy(request)) {
    WaitFileManager();
    UpdateFileManager();
  }
  EXPECT_EQ(outcome.completions.load(), 1);
  GetFileManager()->Release(request);
  DestroyFileManager();
  EXPECT_EQ(GetFileManager(), nullptr);
}

}  // namespace
