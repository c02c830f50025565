#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Resource/FileEvent.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "Component/source/Resource/ResourceReader.h"
#include "ResourceTestSupport.h"
#include "yorb/File/LocalFile.h"
#include "yorb/Thread/ThreadManager.h"

namespace {

using Component::Resource::FileThread;
using Component::Resource::Resource;
using Component::Resource::ResourceModule;
using ResourceTest::DataRoot;
using ResourceTest::Recorder;

constexpr std::uint32_t kFileA = 0x01020304;
constexpr std::uint32_t kFileB = 0x01020305;
constexpr bool kPriority = true;
constexpr bool kNormal = false;

// A module over a file thread that is never started: the test serves the
// queues itself, one request per Serve step, so orders are exact.
class ResourceModuleTest : public ::testing::Test {
 protected:
  ResourceModuleTest() : thread_(100, 1000), module_(std::make_unique<ResourceModule>(&thread_, 1000)) {}

  // Serves every queued request on this thread.
  int ServeAll() {
    int served = 0;
    while (thread_.GetPriorityQueue().GetCount() + thread_.GetNormalQueue().GetCount() > 0) {
      thread_.Execute();
      ++served;
    }
    return served;
  }

  DataRoot root_;
  FileThread thread_;
  std::unique_ptr<ResourceModule> module_;
};

TEST_F(ResourceModuleTest, IdenticalRequestsShareOneResourceAndOneRead) {
  root_.WriteId(kFileA, "hello world");
  Recorder first;
  Recorder second;
  Resource* a = module_->ReadById(kFileA, 0, 0, kPriority, &first, 7);
  Resource* b = module_->ReadById(kFileA, 0, 0, kPriority, &second, 8);
  ASSERT_EQ(a, b);
  EXPECT_EQ(a->GetReferenceCount(), 2);
  EXPECT_EQ(thread_.GetPriorityQueue().GetCount(), 1);
  EXPECT_EQ(ServeAll(), 1);
  module_->Update();
  ASSERT_EQ(first.reads.size(), 1u);
  ASSERT_EQ(second.reads.size(), 1u);
  EXPECT_TRUE(first.reads[0].success);
  EXPECT_EQ(first.reads[0].argument, 7);
  EXPECT_EQ(second.reads[0].argument, 8);
  EXPECT_EQ(first.reads[0].data, "hello world");
  EXPECT_EQ(a->GetState(), Component::Resource::kReady);
  EXPECT_EQ(a->GetFileId(), static_cast<std::int32_t>(kFileA));
  a->Release(&first, 7, false, false);
  b->Release(&second, 8, false, false);
}

TEST_F(ResourceModuleTest, ListenersAreCalledInOrderOfRequest) {
  root_.WriteId(kFileA, "x");
  std::vector<int> order;
  Recorder first;
  Recorder second;
  first.onRead = [&order](const ResourceTest::Call&) { order.push_back(1); };
  second.onRead = [&order](const ResourceTest::Call&) { order.push_back(2); };
  Resource* a = module_->ReadById(kFileA, 0, 0, kNormal, &first, 0);
  module_->ReadById(kFileA, 0, 0, kNormal, &second, 0);
  ServeAll();
  module_->Update();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  a->Release(nullptr, 0, false, false);
  a->Release(nullptr, 0, false, false);
}

TEST_F(ResourceModuleTest, ForceNewReadsTheFileAgain) {
  root_.WriteId(kFileA, "abc");
  Resource* a = module_->ReadById(kFileA, 0, 0, kNormal, nullptr, 0);
  ServeAll();
  module_->Update();
  Resource* b = module_->ReadById(kFileA, 0, 0, kNormal, nullptr, 0, nullptr, 0, true);
  EXPECT_NE(a, b);
  EXPECT_EQ(ServeAll(), 1);
  module_->Update();
  EXPECT_EQ(b->GetState(), Component::Resource::kReady);
  a->Release(nullptr, 0, false, false);
  b->Release(nullptr, 0, false, false);
}

TEST_F(ResourceModuleTest, WholeFileIsSharedButALargerRangeIsNot) {
  root_.WriteId(kFileA, "0123456789");
  Resource* whole = module_->ReadById(kFileA, 0, 0, kNormal, nullptr, 0);
  ServeAll();
  module_->Update();
  EXPECT_EQ(whole->GetSize(), 10);
  Resource* again = module_->ReadById(kFileA, 0, 0, kNormal, nullptr, 0);
  EXPECT_EQ(again, whole);
  Resource* part = module_->ReadById(kFileA, 4, 0, kNormal, nullptr, 0);
  EXPECT_EQ(part, whole);  // 10 bytes cover 4
  Resource* larger = module_->ReadById(kFileA, 11, 0, kNormal, nullptr, 0);
  EXPECT_NE(larger, whole);
  Resource* elsewhere = module_->ReadById(kFileA, 4, 2, kNormal, nullptr, 0);
  EXPECT_NE(elsewhere, whole);
  for (int i = 0; i < 3; ++i) whole->Release(nullptr, 0, false, false);
  larger->Release(nullptr, 0, false, false);
  elsewhere->Release(nullptr, 0, false, false);
}

TEST_F(ResourceModuleTest, MissingFileSettlesEmptyWithAZeroFilledBufferOfTheRequestedSize) {
  Recorder listener;
  listener.answer = true;
  Resource* missing = module_->ReadById(kFileB, 100, 0, kNormal, &listener, 3);
  ServeAll();
  module_->Update();
  ASSERT_EQ(listener.reads.size(), 1u);
  EXPECT_FALSE(listener.reads[0].success);
  EXPECT_EQ(missing->GetState(), Component::Resource::kEmpty);
  EXPECT_EQ(missing->GetSize(), 100);
  std::uint8_t* buffer = missing->LockDataForWrite();
  ASSERT_NE(buffer, nullptr);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(buffer[i], 0) << i;
  missing->UnlockDataForWrite(false);
  missing->Release(&listener, 3, false, false);
}

TEST_F(ResourceModuleTest, AFailureNoListenerAcceptsMakesTheRequestDead) {
  Recorder listener;
  listener.answer = false;
  Resource* missing = module_->ReadById(kFileB, 100, 0, kNormal, &listener, 0);
  ServeAll();
  module_->Update();
  EXPECT_EQ(missing->GetState(), Component::Resource::kDead);
  Resource* again = module_->ReadById(kFileB, 100, 0, kNormal, nullptr, 0);
  EXPECT_NE(again, missing);
  missing->Release(&listener, 0, false, false);
  again->Release(nullptr, 0, false, false);
}

TEST_F(ResourceModuleTest, ARequestReleasedBeforeItsReadIsNotReadAndIsCollectedAfterwards) {
  root_.WriteId(kFileA, "present");
  Recorder listener;
  Resource* request = module_->ReadById(kFileA, 0, 0, kNormal, &listener, 0);
  request->Release(&listener, 0, false, false);
  ServeAll();
  module_->Update();
  EXPECT_TRUE(listener.reads.empty());
  EXPECT_EQ(request->GetState(), Component::Resource::kEmpty);
  EXPECT_EQ(module_->GetIndexedCount(), 1u);
  module_->Update();
  EXPECT_EQ(module_->GetIndexedCount(), 0u);
}

TEST_F(ResourceModuleTest, PriorityRequestsAreServedBeforeNormalOnes) {
  std::vector<int> order;
  Recorder listener;
  listener.onRead = [&order](const ResourceTest::Call& call) { order.push_back(call.argument); };
  for (std::uint32_t i = 0; i < 4; ++i) root_.WriteId(kFileA + i, "x");
  Resource* n1 = module_->ReadById(kFileA, 0, 0, kNormal, &listener, 1);
  Resource* n2 = module_->ReadById(kFileA + 1, 0, 0, kNormal, &listener, 2);
  Resource* p1 = module_->ReadById(kFileA + 2, 0, 0, kPriority, &listener, 3);
  Resource* p2 = module_->ReadById(kFileA + 3, 0, 0, kPriority, &listener, 4);
  // Settle after every single step: the order of service shows.
  for (int i = 0; i < 4; ++i) {
    thread_.Execute();
    module_->Update();
  }
  EXPECT_EQ(order, (std::vector<int>{3, 4, 1, 2}));
  for (Resource* r : {n1, n2, p1, p2}) r->Release(&listener, 0, false, true);
}

TEST_F(ResourceModuleTest, AListenerOfAReadyRequestHearsOnTheNextUpdate) {
  root_.WriteId(kFileA, "ready");
  Resource* first = module_->ReadById(kFileA, 0, 0, kNormal, nullptr, 0);
  ServeAll();
  module_->Update();
  Recorder late;
  Resource* shared = module_->ReadById(kFileA, 0, 0, kNormal, &late, 5);
  EXPECT_EQ(shared, first);
  EXPECT_TRUE(late.reads.empty());
  module_->Update();
  ASSERT_EQ(late.reads.size(), 1u);
  EXPECT_TRUE(late.reads[0].success);
  EXPECT_EQ(late.reads[0].data, "ready");
  module_->Update();
  EXPECT_EQ(late.reads.size(), 1u);
  first->Release(nullptr, 0, false, false);
  shared->Release(nullptr, 0, false, false);
}

TEST_F(ResourceModuleTest, AWholeFileReadFromAnOffsetReadsToTheEnd) {
  root_.WriteId(kFileA, "0123456789");
  Recorder listener;
  Resource* tail = module_->ReadById(kFileA, 0, 4, kNormal, &listener, 0);
  ServeAll();
  module_->Update();
  ASSERT_EQ(listener.reads.size(), 1u);
  EXPECT_TRUE(listener.reads[0].success);
  EXPECT_EQ(listener.reads[0].data, "456789");
  EXPECT_EQ(tail->GetSize(), 6);
  tail->Release(&listener, 0, false, false);
}

TEST_F(ResourceModuleTest, RangesAreClippedToTheFileAndAnOffsetPastTheEndFails) {
  root_.WriteId(kFileA, "0123456789");
  Recorder listener;
  Resource* clipped = module_->ReadById(kFileA, 8, 6, kNormal, &listener, 1);
  Resource* past = module_->ReadById(kFileA, 4, 20, kNormal, &listener, 2);
  ServeAll();
  module_->Update();
  ASSERT_EQ(listener.reads.size(), 2u);
  EXPECT_TRUE(listener.reads[0].success);
  EXPECT_EQ(listener.reads[0].data, "6789");
  EXPECT_FALSE(listener.reads[1].success);
  EXPECT_EQ(past->GetState(), Component::Resource::kEmpty);
  clipped->Release(&listener, 1, false, false);
  past->Release(&listener, 2, false, false);
  // A huge range past the end is not backed by a buffer of its size.
  Resource* huge = module_->ReadById(kFileA, 0x7FFFFFF0u, 0x40000000u, kNormal, &listener, 3);
  ServeAll();
  module_->Update();
  ASSERT_EQ(listener.reads.size(), 3u);
  EXPECT_FALSE(listener.reads[2].success);
  EXPECT_EQ(huge->GetBuffer(), nullptr);
  huge->Release(&listener, 3, false, false);
}

TEST_F(ResourceModuleTest, AnEmptyFileReadsAsReadyWithSizeZero) {
  root_.WriteId(kFileA, "");
  Recorder listener;
  Resource* empty = module_->ReadById(kFileA, 0, 0, kNormal, &listener, 0);
  ServeAll();
  module_->Update();
  ASSERT_EQ(listener.reads.size(), 1u);
  EXPECT_TRUE(listener.reads[0].success);
  EXPECT_EQ(empty->GetSize(), 0);
  empty->Release(&listener, 0, false, false);
}

TEST_F(ResourceModuleTest, WritesNeedDataAndCreateTheirFolders) {
  Recorder listener;
  Resource* buffer = module_->CreateUserBuffer(0x12AB, "cfg/deep/file.bin", 4, false);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->GetState(), Component::Resource::kEmpty);
  EXPECT_FALSE(module_->WriteUserFile(buffer, &listener, 0));
  std::uint8_t* bytes = buffer->LockDataForWrite();
  ASSERT_NE(bytes, nullptr);
  std::memcpy(bytes, "WXYZ", 4);
  buffer->UnlockDataForWrite(true);
  EXPECT_EQ(buffer->GetState(), Component::Resource::kReady);
  EXPECT_TRUE(module_->WriteUserFile(buffer, &listener, 9));
  EXPECT_EQ(buffer->GetState(), Component::Resource::kWriteQueued);
  ServeAll();
  module_->Update();
  ASSERT_EQ(listener.writes.size(), 1u);
  EXPECT_TRUE(listener.writes[0].success);
  EXPECT_EQ(listener.writes[0].argument, 9);
  EXPECT_EQ(buffer->GetState(), Component::Resource::kReady);
  EXPECT_EQ(DataRoot::Read(root_.Path() + "/user/000012AB/cfg/deep/file.bin"), "WXYZ");
  buffer->Release(&listener, 9, false, false);
}

TEST_F(ResourceModuleTest,
       AFailedWriteThatNoListenerAcceptsEndsDeadAndTheDefaultListenerGivesUpItsReference) {
  // A file where the folder should be: the folder cannot be made.
  root_.WriteName("/blocked", "file");
  Resource* buffer =
      module_->CreateBuffer(Yorb::Misc::Utf8String((root_.Path() + "/blocked/x.bin").c_str()), 2, false);
  buffer->LockDataForWrite();
  buffer->UnlockDataForWrite(true);
  struct DefaultWriter : Component::Resource::ResourceEvent {
    bool OnRead(bool, Resource*, std::int32_t) override { return true; }
  } writer;
  buffer->AddRef();  // the writer's reference
  ASSERT_TRUE(module_->WriteFile(buffer, &writer, 0));
  ServeAll();
  module_->Update();
  EXPECT_EQ(buffer->GetState(), Component::Resource::kDead);
  EXPECT_EQ(buffer->GetReferenceCount(), 1);
  buffer->Release(nullptr, 0, false, false);
}

TEST_F(ResourceModuleTest, ReadByPathAndReadFileResolveTheirPaths) {
  root_.WriteName("/lists/a.xml", "by path");
  Recorder listener;
  Resource* byPath = module_->ReadByPath("/lists/a.xml", 0, 0, kNormal, &listener, 1);
  Resource* plain =
      module_->ReadFile(Yorb::Misc::Utf8String((root_.Path() + "/lists/a.xml").c_str()), 0, 0, &listener, 2);
  EXPECT_EQ(byPath, plain);  // the same full path
  EXPECT_EQ(byPath->GetFileId(), Resource::kNoFileId);
  ServeAll();
  module_->Update();
  ASSERT_EQ(listener.reads.size(), 2u);
  EXPECT_EQ(listener.reads[0].data, "by path");
  byPath->Release(&listener, 1, false, false);
  plain->Release(&listener, 2, false, false);
}

TEST_F(ResourceModuleTest, ReloadReadsAgainIntoTheBuffer) {
  root_.WriteId(kFileA, "first");
  Resource* r = module_->ReadById(kFileA, 0, 0, kNormal, nullptr, 0);
  ServeAll();
  module_->Update();
  root_.WriteId(kFileA, "again");
  EXPECT_TRUE(module_->Reload(r, kPriority));
  EXPECT_EQ(r->GetRequestCount(), 1);
  EXPECT_EQ(thread_.GetPriorityQueue().GetCount(), 1);
  ServeAll();
  module_->Update();
  const std::uint8_t* data = r->LockData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 5), "again");
  r->UnlockData();
  r->Release(nullptr, 0, false, false);
}

TEST_F(ResourceModuleTest, ADiscardedRequestStillQueuedIsNotCollectedUntilItComesBack) {
  root_.WriteId(kFileA, "x");
  Resource* r = module_->ReadById(kFileA, 0, 0, kNormal, nullptr, 0);
  // The callback takes an i32 only: count through a static.
  static int s_destroyed = 0;
  s_destroyed = 0;
  r->SetDestroyCallback([](std::int32_t) { ++s_destroyed; }, 0);
  r->Release(nullptr, 0, true, false);
  EXPECT_EQ(r->GetState(), Component::Resource::kReadQueued);
  module_->Update();  // collection must leave the queued request alone
  EXPECT_EQ(s_destroyed, 0);
  EXPECT_EQ(module_->GetIndexedCount(), 1u);
  ServeAll();
  module_->Update();
  module_->Update();
  EXPECT_EQ(s_destroyed, 1);
  EXPECT_EQ(module_->GetIndexedCount(), 0u);
}

TEST_F(ResourceModuleTest, ReleaseAllCancelsQueuedRequestsOfEveryModule) {
  ResourceModule other(&thread_, 1000);
  root_.WriteId(kFileA, "x");
  Recorder listener;
  Resource* mine = module_->ReadById(kFileA, 0, 0, kNormal, &listener, 0);
  Resource* theirs = other.ReadById(kFileA, 0, 0, kPriority, &listener, 1);
  (void)mine;
  module_->ReleaseAll();
  EXPECT_EQ(module_->GetIndexedCount(), 0u);
  EXPECT_EQ(thread_.GetPriorityQueue().GetCount(), 0);
  EXPECT_EQ(other.GetReadDoneQueue().GetCount(), 1);
  EXPECT_EQ(theirs->GetState(), Component::Resource::kCancelled);
  other.Update();
  EXPECT_EQ(theirs->GetState(), Component::Resource::kDead);
  EXPECT_TRUE(listener.reads.empty());
  theirs->Release(&listener, 1, false, false);
}

TEST_F(ResourceModuleTest, AModuleDeletedWithQueuedRequestsTakesThemOutOfTheQueues) {
  root_.WriteId(kFileA, "x");
  module_->ReadById(kFileA, 0, 0, kNormal, nullptr, 0);
  module_->ReadById(kFileB, 0, 0, kPriority, nullptr, 0);
  module_.reset();
  EXPECT_EQ(thread_.GetPriorityQueue().GetCount(), 0);
  EXPECT_EQ(thread_.GetNormalQueue().GetCount(), 0);
}

class SizeReader : public Component::Resource::ResourceReader {
 public:
  bool Read(Yorb::File::LocalFile& file, std::int32_t argument, std::uint8_t** buffer,
            std::uint8_t*) override {
    *buffer = Resource::AllocateBuffer(4);
    const std::uint32_t size = file.GetSize() + static_cast<std::uint32_t>(argument);
    std::memcpy(*buffer, &size, 4);
    return true;
  }
};

TEST_F(ResourceModuleTest, AnAttachedReaderReadsTheFileItself) {
  root_.WriteId(kFileA, "12345");
  SizeReader reader;
  Recorder listener;
  Resource* r = module_->ReadById(kFileA, 4, 0, kNormal, &listener, 0, &reader, 100);
  ServeAll();
  module_->Update();
  ASSERT_EQ(listener.reads.size(), 1u);
  EXPECT_TRUE(listener.reads[0].success);
  std::uint32_t value = 0;
  ASSERT_EQ(listener.reads[0].data.size(), 4u);
  std::memcpy(&value, listener.reads[0].data.data(), 4);
  EXPECT_EQ(value, 105u);
  r->Release(&listener, 0, false, false);
}

TEST_F(ResourceModuleTest, TheReadHookReplacesTheReaderForRequestsThatCarryOne) {
  root_.WriteId(kFileA, "12345");
  static std::atomic<int> hooked{0};
  hooked = 0;
  Component::Resource::SetResourceReadHook([](Yorb::File::LocalFile&, Resource&) {
    ++hooked;
    return false;
  });
  SizeReader reader;
  Recorder listener;
  Resource* withReader = module_->ReadById(kFileA, 4, 0, kNormal, &listener, 1, &reader, 0);
  Resource* plain = module_->ReadById(kFileA, 0, 0, kNormal, &listener, 2, nullptr, 0, true);
  ServeAll();
  module_->Update();
  Component::Resource::SetResourceReadHook(nullptr);
  EXPECT_EQ(hooked.load(), 1);
  ASSERT_EQ(listener.reads.size(), 2u);
  EXPECT_FALSE(listener.reads[0].success);
  EXPECT_TRUE(listener.reads[1].success);
  withReader->Release(&listener, 1, false, false);
  plain->Release(&listener, 2, false, false);
}

// A file event as the scene actors use one: it may read the file itself,
// and may lend its own memory for the module's read.
class EventDouble : public Component::Resource::FileEvent, public Component::Resource::IFileBufferAllocator {
 public:
  enum class Mode { kModuleReads, kHandledOk, kHandledFails, kLendsMemory, kRefusesMemory };
  explicit EventDouble(Mode mode) : mode_(mode) {}
  bool ReadFile(Yorb::File::LocalFile& file, std::int32_t user, std::uint8_t** dataOut,
                bool* handledOut) override {
    calls.push_back("read " + std::to_string(user));
    if (mode_ != Mode::kHandledOk && mode_ != Mode::kHandledFails) return false;  // not handled
    *handledOut = true;
    if (mode_ == Mode::kHandledFails) return false;
    *dataOut = Resource::AllocateBuffer(4);
    const std::uint32_t size = file.GetSize();
    std::memcpy(*dataOut, &size, 4);
    return true;
  }
  IFileBufferAllocator* GetAllocator() override {
    return mode_ == Mode::kLendsMemory || mode_ == Mode::kRefusesMemory ? this : nullptr;
  }
  std::uint8_t* AllocateMainBuffer(Yorb::File::LocalFile&, std::uint32_t size) override {
    calls.push_back("main " + std::to_string(size));
    if (mode_ == Mode::kRefusesMemory) return nullptr;
    main.assign(size, '?');
    return reinterpret_cast<std::uint8_t*>(main.data());
  }
  std::uint8_t* AllocateVideoBuffer(Yorb::File::LocalFile&, std::uint32_t) override {
    calls.push_back("video");
    return nullptr;
  }
  void FreeBuffers(Yorb::File::LocalFile&) override { calls.push_back("free"); }
  void OnFileRead(Yorb::File::LocalFile&, std::int32_t user) override {
    calls.push_back("done " + std::to_string(user));
  }
  std::vector<std::string> calls;
  std::string main;

 private:
  Mode mode_;
};

TEST_F(ResourceModuleTest, AFileEventReadsItselfOrLetsTheModuleReadIntoItsMemory) {
  using Mode = EventDouble::Mode;
  using Calls = std::vector<std::string>;
  const struct {
    const char* name;
    Mode mode;
    bool success;
    std::string data;  // what the request's listener sees
    Calls calls;
    std::string lent;  // what landed in the event's own memory
  } cases[] = {
      {"the module reads into the request", Mode::kModuleReads, true, "hello world", {"read 9"}, ""},
      {"the event reads", Mode::kHandledOk, true, std::string("\x0b\0\0\0", 4), {"read 9"}, ""},
      {"the event's read fails", Mode::kHandledFails, false, "", {"read 9"}, ""},
      {"the module reads into lent memory",
       Mode::kLendsMemory,
       true,
       "",
       {"read 9", "main 11", "done 9"},
       "hello world"},
      {"the lender refuses", Mode::kRefusesMemory, false, "", {"read 9", "main 11", "free"}, ""},
  };
  root_.WriteId(kFileA, "hello world");
  for (const auto& c : cases) {
    EventDouble event(c.mode);
    Recorder listener;
    // Four bytes asked: an event that reads gives four, the module's read the whole file.
    Resource* r = module_->ReadById(kFileA, 4, 0, kNormal, &listener, 0, &event, 9, true);
    ServeAll();
    module_->Update();
    ASSERT_EQ(listener.reads.size(), 1u) << c.name;
    EXPECT_EQ(listener.reads[0].success, c.success) << c.name;
    if (c.success) {
      EXPECT_EQ(listener.reads[0].data, c.data) << c.name;
    }
    EXPECT_EQ(event.calls, c.calls) << c.name;
    EXPECT_EQ(event.main, c.lent) << c.name;
    r->Release(&listener, 0, false, false);
  }
}

TEST_F(ResourceModuleTest, AFileEventIsNotCalledForAFileThatDoesNotOpen) {
  EventDouble event(EventDouble::Mode::kLendsMemory);
  Recorder listener;
  Resource* r = module_->ReadById(kFileB, 0, 0, kNormal, &listener, 0, &event, 1);
  ServeAll();
  module_->Update();
  ASSERT_EQ(listener.reads.size(), 1u);
  EXPECT_FALSE(listener.reads[0].success);
  EXPECT_TRUE(event.calls.empty());
  r->Release(&listener, 0, false, false);
}

// ---- with a running file thread ----

class SlowReader : public Component::Resource::ResourceReader {
 public:
  bool Read(Yorb::File::LocalFile&, std::int32_t, std::uint8_t**, std::uint8_t*) override {
    started.store(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    finished.store(true);
    return true;
  }
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
};

SlowReader* g_slowReader = nullptr;
std::atomic<int> g_deletedBeforeTheReadEnded{0};

TEST(FileThreadRunning, ReleaseAllWaitsForTheRequestTheFileThreadHolds) {
  DataRoot root;
  root.WriteId(kFileA, "slow");
  Yorb::Thread::ThreadManager manager;
  FileThread thread(100, 1000);
  ASSERT_TRUE(manager.Add(&thread, 0));
  auto module = std::make_unique<ResourceModule>(&thread, 1000);
  SlowReader reader;
  g_slowReader = &reader;
  g_deletedBeforeTheReadEnded = 0;
  Resource* r = module->ReadById(kFileA, 0, 0, kPriority, nullptr, 0, &reader, 0);
  r->SetDestroyCallback(
      [](std::int32_t) {
        if (!g_slowReader->finished.load()) ++g_deletedBeforeTheReadEnded;
      },
      0);
  ASSERT_TRUE(ResourceTest::PumpUntil([] {}, [&reader] { return reader.started.load(); }));
  module->ReleaseAll();
  EXPECT_EQ(g_deletedBeforeTheReadEnded.load(), 0);
  EXPECT_TRUE(reader.finished.load());
  module.reset();
  manager.Remove(&thread);
}

TEST(FileThreadRunning, ShutdownWithManyRequestsInFlightFromTwoModules) {
  DataRoot root;
  for (std::uint32_t i = 0; i < 64; ++i) root.WriteId(kFileA + i, std::string(100 + i, 'a'));
  Yorb::Thread::ThreadManager manager;
  FileThread thread(100, 1000);
  ASSERT_TRUE(manager.Add(&thread, 0));
  auto main = std::make_unique<ResourceModule>(&thread, 1000);
  auto scene = std::make_unique<ResourceModule>(&thread, 1000);
  Recorder mainListener;
  Recorder sceneListener;
  std::atomic<bool> sceneStop{false};
  // The scene module lives on its own thread, as in the program.
  std::thread sceneThread([&] {
    for (std::uint32_t round = 0; round < 20; ++round) {
      for (std::uint32_t i = 0; i < 64; ++i)
        scene->ReadById(kFileA + i, 0, 0, (i & 1) != 0, &sceneListener, 0);
      scene->Update();
    }
    while (!sceneStop.load()) {
      scene->Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    scene->ReleaseAll();
    scene.reset();
  });
  for (std::uint32_t round = 0; round < 20; ++round) {
    for (std::uint32_t i = 0; i < 64; ++i) main->ReadById(kFileA + i, 0, 0, (i & 1) == 0, &mainListener, 0);
    main->Update();
  }
  main->ReleaseAll();
  main.reset();
  sceneStop.store(true);
  sceneThread.join();
  manager.Remove(&thread);
  EXPECT_FALSE(thread.IsActive());
}

TEST(FileThreadRunning, ReadsCompleteThroughTheRunningThread) {
  DataRoot root;
  for (std::uint32_t i = 0; i < 16; ++i) root.WriteId(kFileA + i, std::to_string(i));
  Yorb::Thread::ThreadManager manager;
  FileThread thread(100, 1000);
  ASSERT_TRUE(manager.Add(&thread, 0));
  ResourceModule module(&thread, 1000);
  Recorder listener;
  std::vector<Resource*> requests;
  for (std::uint32_t i = 0; i < 16; ++i) {
    requests.push_back(module.ReadById(kFileA + i, 0, 0, kNormal, &listener, static_cast<std::int32_t>(i)));
  }
  ASSERT_TRUE(ResourceTest::PumpUntil([&module] { module.Update(); },
                                      [&listener] { return listener.reads.size() == 16; }));
  for (const auto& call : listener.reads) {
    EXPECT_TRUE(call.success);
    EXPECT_EQ(call.data, std::to_string(call.argument));
  }
  for (std::uint32_t i = 0; i < 16; ++i)
    requests[i]->Release(&listener, static_cast<std::int32_t>(i), false, false);
  module.ReleaseAll();
  manager.Remove(&thread);
}

// An idle file thread sleeps on its work event: it wakes for a request (and
// for the stop), not once a millisecond to look at empty rings.
TEST(FileThreadRunning, AnIdleThreadSleepsUntilARequestWakesIt) {
  DataRoot root;
  root.WriteId(kFileA, "woken");
  Yorb::Thread::ThreadManager manager;
  FileThread thread(100, 1000);
  ASSERT_TRUE(manager.Add(&thread, 0));
  ResourceModule module(&thread, 1000);
  // Bounded: the thread reaches its first idle wait.
  for (int i = 0; i < 5000 && thread.GetIdleWaitCount() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(thread.GetIdleWaitCount(), 0u);
  const auto idleStart = std::chrono::steady_clock::now();
  const std::uint64_t before = thread.GetIdleWaitCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto idleTime = std::chrono::steady_clock::now() - idleStart;
  // At most one wake-up per idle wait limit (plus the one under way): a
  // polling thread would have looked some fifty times.
  const auto limits = idleTime / std::chrono::milliseconds(FileThread::kIdleWaitMs);
  EXPECT_LE(thread.GetIdleWaitCount() - before, static_cast<std::uint64_t>(limits) + 1);

  Recorder listener;
  Resource* request = module.ReadById(kFileA, 0, 0, kNormal, &listener, 1);
  ASSERT_TRUE(ResourceTest::PumpUntil([&module] { module.Update(); },
                                      [&listener] { return listener.reads.size() == 1; }));
  EXPECT_TRUE(listener.reads[0].success);
  EXPECT_EQ(listener.reads[0].data, "woken");
  request->Release(&listener, 1, false, false);
  module.ReleaseAll();
  manager.Remove(&thread);
  EXPECT_FALSE(thread.IsActive());
}

}  // namespace
