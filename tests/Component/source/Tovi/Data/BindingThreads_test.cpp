#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "BindingTestElements.h"
#include "Component/source/Tovi/Data/BindingFactory.h"
#include "Component/source/Tovi/Data/BindingOperations.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace {

using Tovi::Data::Test::BoundElement;

// What a background load builds: a form whose label is bound to a box
// declared after it, and a box bound to its own DataContext.
struct BuiltForm {
  BuiltForm() {
    form.AddLogicalChild(label);
    label.Write("Text", "{Binding ElementName=box, Path=Text, Mode=OneWay}");
    form.AddLogicalChild(box);
    box.Write("DataContext", "from the worker");
    box.Write("Text", "{Binding Path=DataContext}");
  }
  BoundElement form{"form"};
  BoundElement label{"label"};
  BoundElement box{"box"};
};

// The worker builds in its own context (with its own binding maps); the
// main thread merges that context while the worker waits, and the bindings
// resolve and move values in the main thread's next frame.
TEST(BindingThreadsTest, BindingsBuiltOnAWorkerResolveInTheMainThreadsFrame) {
  constexpr auto kPatience = std::chrono::seconds(30);
  Tovi::Data::InstallBindings();
  std::mutex mutex;
  std::condition_variable signal;
  Tovi::ThreadContext* workerContext = nullptr;
  std::unique_ptr<BuiltForm> built;
  bool merged = false;
  std::thread worker([&] {
    Tovi::ThreadContext& context = Tovi::InstallThreadContext();
    Tovi::Data::InstallBindings(context);
    auto form = std::make_unique<BuiltForm>();
    std::unique_lock lock(mutex);
    built = std::move(form);
    workerContext = &context;
    signal.notify_all();
    signal.wait_for(lock, kPatience, [&] { return merged; });
  });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(signal.wait_for(lock, kPatience, [&] { return workerContext != nullptr; }));
    Tovi::MergeThreadContext(*workerContext);
    merged = true;
    signal.notify_all();
  }
  worker.join();
  Tovi::DependencyObject::RunInitializeQueue();
  EXPECT_EQ(built->box.Read("Text"), "from the worker");
  EXPECT_EQ(built->label.Read("Text"), "from the worker");
  built->box.Write("DataContext", "changed on the main thread");
  EXPECT_EQ(built->label.Read("Text"), "changed on the main thread");
  built.reset();
}

}  // namespace
