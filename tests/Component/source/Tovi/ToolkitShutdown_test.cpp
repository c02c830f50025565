#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/AutoPtr.h"
#include "Component/source/Tovi/FontAttribute.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/SharedStringPool.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ToolkitShutdown.h"
#include "Component/source/Tovi/Visual.h"

namespace {

using Log = std::vector<std::string>;

// A host attribute that reports its deletion.
class CountedAttribute : public Tovi::FontAttribute {
 public:
  explicit CountedAttribute(int& deleted) : deleted_(deleted) {}
  ~CountedAttribute() override { ++deleted_; }

 private:
  int& deleted_;
};

// A toolkit object that notes its deletion and may hand over another
// object for a deferred deletion as it goes.
class NotedObject : public Tovi::Object {
 public:
  NotedObject(std::string name, Log& log, bool defersAnother = false)
      : name_(std::move(name)), log_(log), defersAnother_(defersAnother) {}
  ~NotedObject() override {
    log_.push_back(name_);
    if (defersAnother_) {
      Tovi::DeferDelete(new NotedObject(name_ + " deferred", log_));
    }
  }

 private:
  std::string name_;
  Log& log_;
  bool defersAnother_;
};

// A visual that notes its deletion.
class NotedVisual : public Tovi::Media::Visual {
 public:
  NotedVisual(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  ~NotedVisual() override { log_.push_back(name_); }

 private:
  std::string name_;
  Log& log_;
};

class NotedAttribute : public Tovi::FontAttribute {
 public:
  explicit NotedAttribute(Log& log) : log_(log) {}
  ~NotedAttribute() override { log_.push_back("auto pointer"); }

 private:
  Log& log_;
};

Tovi::ToolkitShutdownHooks RecordingHooks(Log& log) {
  Tovi::ToolkitShutdownHooks hooks;
  hooks.stopLoaderWorker = [&log] { log.push_back("stop worker"); };
  hooks.clearCommandRegistries = [&log] { log.push_back("commands"); };
  hooks.clearFontFamilies = [&log] { log.push_back("font families"); };
  return hooks;
}

// The shutting-down state is process-wide and never cleared, so the
// teardown runs in a child process; it exits with 0 only when every check
// holds (_Exit: the child skips the exit-time leak report of the parent's
// objects).
TEST(ToolkitShutdownDeathTest, TeardownMarksTheToolkitAndDeletesOwnedAttributes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int deleted = 0;
        bool ok = !Tovi::IsShuttingDown();
        Tovi::AutoPtr<Tovi::FontAttribute> attribute(new CountedAttribute(deleted));
        const Yorb::Misc::Utf8String* pooled = Tovi::AcquireSharedString("Teardown");
        Tovi::ShutdownToolkit();
        ok = ok && Tovi::IsShuttingDown() && deleted == 1 && attribute.Get() == nullptr;
        Tovi::ReleaseSharedString(pooled);
        Tovi::SharedStringPool& pool = Tovi::GetSharedStringPool();
        ok = ok && pool.GetUseCount("Teardown") == 1;
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(Tovi::IsShuttingDown()) << "the parent process is untouched";
}

// Every step of the teardown in its order: the worker stopped twice, the
// deferred deletions, the queued objects, the deletions those queued, the
// root's flagged children, the command registries, the auto pointers, the
// font families. Run in the child; prints the log it saw when it differs.
bool TeardownRunsItsStepsInOrder() {
  Log log;
  Tovi::ThreadContext& context = Tovi::InstallThreadContext();
  Tovi::DeferDelete(new NotedObject("deferred", log));
  context.QueueForShutdown(std::make_unique<NotedObject>("queued", log, true));
  Tovi::Media::Visual root;
  NotedVisual kept("kept child", log);
  auto* owned = new NotedVisual("owned child", log);
  root.AddVisualChild(kept);
  root.AddVisualChild(*owned);
  owned->SetDeleteOnRelease(true);
  Tovi::AutoPtr<Tovi::FontAttribute> attribute(new NotedAttribute(log));
  Tovi::ShutdownToolkit(&root, RecordingHooks(log));
  const Log expected = {"stop worker", "stop worker", "deferred",     "queued",       "queued deferred",
                        "owned child", "commands",    "auto pointer", "font families"};
  const bool ok = log == expected && Tovi::IsShuttingDown() && root.GetVisualChildrenCount() == 0 &&
                  kept.GetVisualParent() == nullptr && context.GetShutdownQueueSize() == 0;
  if (!ok) {
    for (const std::string& step : log) {
      std::fprintf(stderr, "%s\n", step.c_str());
    }
  }
  return ok;
}

TEST(ToolkitShutdownDeathTest, TeardownRunsItsStepsInOrder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(TeardownRunsItsStepsInOrder() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// The start of the teardown only marks the toolkit and stops the worker:
// queued and deferred objects stay for the teardown itself.
bool BeginShutdownMarksAndStopsTheWorkerOnly() {
  Log log;
  Tovi::ThreadContext& context = Tovi::InstallThreadContext();
  context.QueueForShutdown(std::make_unique<NotedObject>("queued", log));
  Tovi::DeferDelete(new NotedObject("deferred", log));
  Tovi::BeginShutdown(RecordingHooks(log));
  bool ok = Tovi::IsShuttingDown() && log == Log{"stop worker"} && context.GetShutdownQueueSize() == 1 &&
            Tovi::IsDeferredDelete(nullptr) == false;
  Tovi::BeginShutdown();  // without steps: only the mark
  ok = ok && log.size() == 1;
  return ok;
}

TEST(ToolkitShutdownDeathTest, BeginShutdownMarksAndStopsTheWorkerOnly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(BeginShutdownMarksAndStopsTheWorkerOnly() ? 0 : 1), ::testing::ExitedWithCode(0),
              "");
}

// The thread's list of objects for the teardown, outside a teardown.
TEST(ShutdownQueueTest, HandedOverObjectsGoInOrderWithTheContextOrOnRelease) {
  Tovi::ThreadContext context;
  Log log;
  context.QueueForShutdown(nullptr);
  EXPECT_EQ(context.GetShutdownQueueSize(), 0u) << "a null object is dropped";
  context.QueueForShutdown(std::make_unique<NotedObject>("first", log));
  context.QueueForShutdown(std::make_unique<NotedObject>("second", log));
  EXPECT_EQ(context.ReleaseShutdownQueue(), 2u);
  EXPECT_EQ(log, (Log{"first", "second"}));
  EXPECT_EQ(context.ReleaseShutdownQueue(), 0u) << "nothing twice";

  // A worker's finished context hands its list over; what is left goes
  // with the context.
  {
    Tovi::ThreadContext own;
    auto worker = std::make_unique<Tovi::ThreadContext>();
    own.QueueForShutdown(std::make_unique<NotedObject>("own", log));
    worker->QueueForShutdown(std::make_unique<NotedObject>("worker's", log));
    own.MergeFrom(*worker);
    EXPECT_EQ(worker->GetShutdownQueueSize(), 0u);
    EXPECT_EQ(own.GetShutdownQueueSize(), 2u);
    worker.reset();
    EXPECT_EQ(log.size(), 2u) << "the merged object moved to the other list";
  }
  EXPECT_EQ(log, (Log{"first", "second", "own", "worker's"}));
}

}  // namespace
