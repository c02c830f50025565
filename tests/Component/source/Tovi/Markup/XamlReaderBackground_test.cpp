// Background loads: built on a worker in the reader's own context, merged
// and completed by the UI thread in a later frame, in queue order; readers
// that handlers or owners destroy on the way.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Tovi/BindingExpressionFactory.h"
#include "Component/source/Tovi/Markup/MarkupThreadState.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "tests/Component/source/Tovi/Markup/FakeMarkupObject.h"

namespace {

using Tovi::MakeHandler;
using Tovi::Object;
using Window = Tovi::Test::WindowDouble;
using Tovi::Controls::ProgressBar;
using Tovi::Markup::AsyncCompletedEventArgs;
using Tovi::Markup::MarkupThreadState;
using Tovi::Markup::XamlControlContainer;
using Tovi::Markup::XamlReader;
using Tovi::Markup::XamlReaderAsync;
using Tovi::Markup::Test::FakeMarkupFactory;
using Tovi::Markup::Test::Length;
using Tovi::Markup::Test::Read;
using Yorb::Misc::Utf8String;

constexpr const char* kMarkupA =
    R"(<Window Name="Window_A"><ProgressBar Name="Bar_A" Canvas.Left="12"/></Window>)";
constexpr const char* kMarkupB = R"(<Window Name="Window_B"/>)";
constexpr const char* kMarkupC = R"(<Label Name="Label_C"/>)";
constexpr const char* kMarkupBound =
    R"(<Window Name="Window_Bound" Width="{Binding Width, ElementName=Other}"/>)";
// Frames a load on the reader's own thread may take before the test gives up.
constexpr int kMaxFrames = 5000;
constexpr auto kFrameSleep = std::chrono::milliseconds(1);

// Records each completion by reader, takes the results and, when asked,
// destroys a reader from inside its own handler.
class Recorder {
 public:
  void Watch(XamlReader& reader, const std::string& label) {
    labels_[&reader] = label;
    reader.AddCompleted(MakeHandler(*this, &Recorder::OnCompleted));
  }
  void OnCompleted(Object* sender, AsyncCompletedEventArgs& args) {
    const std::string label = labels_[sender];
    order.push_back(label);
    results[label].reset(args.TakeResult());
    if (destroyOnCompletion != nullptr && destroyOnCompletion->get() == sender) {
      destroyOnCompletion->reset();
    }
    if (stopDispatch) {
      args.handled = 1;
    }
  }
  // A second handler, which a stopped dispatch must not reach.
  void OnLate(Object* sender, AsyncCompletedEventArgs& /*args*/) {
    order.push_back(labels_[sender] + "-late");
  }

  std::vector<std::string> order;
  std::map<std::string, std::unique_ptr<XamlControlContainer>> results;
  std::unique_ptr<XamlReader>* destroyOnCompletion = nullptr;
  bool stopDispatch = false;

 private:
  std::map<const Object*, std::string> labels_;
};

bool ListedOnThisThread(const XamlControlContainer* container) {
  MarkupThreadState* state = MarkupThreadState::Find();
  if (state == nullptr) {
    return false;
  }
  const auto& list = state->GetContainers();
  return std::find(list.begin(), list.end(), container) != list.end();
}

class BackgroundLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loader_ = XamlReaderAsync::Create();
    // The loader's first, empty run must have ended for the first frame to
    // start a batch.
    loader_->WaitIdle();
  }
  void TearDown() override {
    XamlReaderAsync::Delete();
    recorder_.results.clear();
    XamlControlContainer::FlushReleaseQueue();
  }
  // One frame of the UI thread: the loader's step, then the timer pass.
  void Frame() {
    XamlReaderAsync::UpdateLoader();
    Tovi::Threading::Timer::ProcessTimers(++now_);
  }

  FakeMarkupFactory factory_;
  Recorder recorder_;
  XamlReaderAsync* loader_ = nullptr;
  Tovi::Threading::ClockTime now_ = 1000;
};

TEST_F(BackgroundLoadTest, TwoReadersOfOneBatchCompleteInQueueOrderAFrameLaterOneDeletingItself) {
  auto a = std::make_unique<XamlReader>();
  auto b = std::make_unique<XamlReader>();
  recorder_.Watch(*a, "A");
  recorder_.Watch(*b, "B");
  b->AddCompleted(MakeHandler(recorder_, &Recorder::OnLate));
  recorder_.destroyOnCompletion = &b;

  ASSERT_TRUE(a->LoadFromMemoryAsync(kMarkupA, Length(kMarkupA)));
  ASSERT_TRUE(b->LoadFromMemoryAsync(kMarkupB, Length(kMarkupB)));
  EXPECT_EQ(loader_->GetQueuedCount(), 2u);
  EXPECT_TRUE(a->IsLoading());

  Frame();
  EXPECT_EQ(loader_->GetBatchSize(), 2u) << "both run in one batch";
  loader_->WaitIdle();
  EXPECT_TRUE(recorder_.order.empty()) << "nothing completes until a frame sees the batch ended";

  Frame();
  EXPECT_EQ(recorder_.order, (std::vector<std::string>{"A", "B"}))
      << "queue order; B's later handler is not called once B is gone";
  EXPECT_EQ(b, nullptr);
  EXPECT_FALSE(a->IsLoading());

  const std::vector<Tovi::Markup::Test::BuiltElement> built = factory_.GetBuilt();
  ASSERT_EQ(built.size(), 3u);
  for (const auto& element : built) {
    EXPECT_NE(element.thread, std::this_thread::get_id()) << "built on the worker";
    EXPECT_EQ(element.thread, built.front().thread) << "one batch, one worker";
    EXPECT_TRUE(element.threadHadCaches) << "the worker makes its caches before the batch";
  }

  XamlControlContainer* resultA = recorder_.results["A"].get();
  ASSERT_NE(resultA, nullptr);
  Window* window = nullptr;
  ProgressBar* bar = nullptr;
  resultA->FindWindow(Utf8String("Window_A"), window);
  resultA->FindProgressBar(Utf8String("Bar_A"), bar);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(window->IsFrameworkInitialized()) << "initialised on the worker";
  EXPECT_EQ(Read(*bar, "Canvas.Left"), "12.000000") << "the worker's attached value came with the merge";
  EXPECT_TRUE(ListedOnThisThread(resultA)) << "the containers came with the merge";
  EXPECT_TRUE(ListedOnThisThread(recorder_.results["B"].get()));
}

// Records the binding texts it is handed and the threads that handed them.
class RecordingBindingFactory : public Tovi::BindingExpressionFactory {
 public:
  bool CreateBinding(Tovi::DependencyObject&, const Tovi::DependencyProperty&,
                     const Utf8String& expression) override {
    std::lock_guard<std::mutex> hold(lock_);
    expressions_.emplace_back(expression.GetBuffer(), expression.GetByteLength());
    threads_.push_back(std::this_thread::get_id());
    return true;
  }
  std::vector<std::string> Expressions() const {
    std::lock_guard<std::mutex> hold(lock_);
    return expressions_;
  }
  std::vector<std::thread::id> Threads() const {
    std::lock_guard<std::mutex> hold(lock_);
    return threads_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::string> expressions_;
  std::vector<std::thread::id> threads_;
};

TEST_F(BackgroundLoadTest, TheWorkerReadsBindingsWithTheFactoryOfTheThreadThatAskedForTheLoad) {
  RecordingBindingFactory bindings;
  Tovi::ThreadContext& context = Tovi::InstallThreadContext();
  Tovi::BindingExpressionFactory* before = context.GetBindingFactory();
  context.SetBindingFactory(&bindings);
  auto reader = std::make_unique<XamlReader>();
  recorder_.Watch(*reader, "Bound");
  ASSERT_TRUE(reader->LoadFromMemoryAsync(kMarkupBound, Length(kMarkupBound)));
  Frame();
  loader_->WaitIdle();
  Frame();
  context.SetBindingFactory(before);
  EXPECT_EQ(recorder_.order, (std::vector<std::string>{"Bound"}));
  EXPECT_EQ(bindings.Expressions(), (std::vector<std::string>{"{Binding Width, ElementName=Other}"}));
  const std::vector<std::thread::id> threads = bindings.Threads();
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_NE(threads.front(), std::this_thread::get_id()) << "read on the worker";
}

TEST_F(BackgroundLoadTest, AReaderQueuedWhileABatchRunsStartsInTheFrameThatCompletesThatBatch) {
  auto a = std::make_unique<XamlReader>();
  auto c = std::make_unique<XamlReader>();
  recorder_.Watch(*a, "A");
  recorder_.Watch(*c, "C");
  ASSERT_TRUE(a->LoadFromMemoryAsync(kMarkupA, Length(kMarkupA)));
  Frame();
  ASSERT_TRUE(c->LoadFromMemoryAsync(kMarkupC, Length(kMarkupC)));
  EXPECT_EQ(loader_->GetQueuedCount(), 1u);
  loader_->WaitIdle();

  Frame();
  EXPECT_EQ(recorder_.order, std::vector<std::string>{"A"});
  EXPECT_EQ(loader_->GetBatchSize(), 1u) << "C started in the same step";
  EXPECT_EQ(loader_->GetQueuedCount(), 0u);
  loader_->WaitIdle();
  Frame();
  EXPECT_EQ(recorder_.order, (std::vector<std::string>{"A", "C"}));
}

TEST_F(BackgroundLoadTest, ReadersDestroyedBeforeCompletionLeaveTheLoaderAndNeverComplete) {
  auto a = std::make_unique<XamlReader>();
  auto b = std::make_unique<XamlReader>();
  recorder_.Watch(*a, "A");
  recorder_.Watch(*b, "B");
  ASSERT_TRUE(a->LoadFromMemoryAsync(kMarkupA, Length(kMarkupA)));
  ASSERT_TRUE(b->LoadFromMemoryAsync(kMarkupB, Length(kMarkupB)));
  b.reset();  // queued, not started
  EXPECT_EQ(loader_->GetQueuedCount(), 1u);
  Frame();
  EXPECT_EQ(loader_->GetBatchSize(), 1u);
  a.reset();  // in the running batch: waits for it, then leaves it
  EXPECT_EQ(loader_->GetBatchSize(), 0u);
  loader_->WaitIdle();
  Frame();
  Frame();
  EXPECT_TRUE(recorder_.order.empty());
}

TEST_F(BackgroundLoadTest, ASecondLoadWhileLoadingIsRefusedAndTheFirstIsUntouched) {
  auto a = std::make_unique<XamlReader>();
  recorder_.Watch(*a, "A");
  ASSERT_TRUE(a->LoadFromMemoryAsync(kMarkupA, Length(kMarkupA)));
  EXPECT_FALSE(a->LoadFromMemoryAsync(kMarkupB, Length(kMarkupB)));
  EXPECT_FALSE(a->LoadFromFileAsync(Utf8String("/nonexistent/markup.xml")));
  Frame();
  loader_->WaitIdle();
  Frame();
  ASSERT_EQ(recorder_.order, std::vector<std::string>{"A"});
  Window* window = nullptr;
  recorder_.results["A"]->FindWindow(Utf8String("Window_A"), window);
  EXPECT_NE(window, nullptr);
  recorder_.results["A"]->FindWindow(Utf8String("Window_B"), window);
  EXPECT_EQ(window, nullptr);
  EXPECT_FALSE(a->LoadFromFileAsync(Utf8String("/nonexistent/markup.xml"))) << "a missing file";
}

TEST_F(BackgroundLoadTest, TextWithoutADocumentElementStillCompletesWithAnEmptyContainer) {
  auto a = std::make_unique<XamlReader>();
  recorder_.Watch(*a, "A");
  constexpr const char* kBroken = "<Window Name=\"Unclosed\"";  // the tag never ends
  ASSERT_TRUE(a->LoadFromMemoryAsync(kBroken, Length(kBroken)));
  Frame();
  loader_->WaitIdle();
  Frame();
  ASSERT_EQ(recorder_.order, std::vector<std::string>{"A"});
  ASSERT_NE(recorder_.results["A"], nullptr);
  EXPECT_EQ(recorder_.results["A"]->GetNameCount(), 0u);
}

TEST_F(BackgroundLoadTest, AHandlerThatMarksTheArgumentsHandledStopsTheDispatch) {
  auto a = std::make_unique<XamlReader>();
  recorder_.Watch(*a, "A");
  a->AddCompleted(MakeHandler(recorder_, &Recorder::OnLate));
  a->AddCompleted(nullptr);  // ignored
  recorder_.stopDispatch = true;
  ASSERT_TRUE(a->LoadFromMemoryAsync(kMarkupB, Length(kMarkupB)));
  Frame();
  loader_->WaitIdle();
  Frame();
  EXPECT_EQ(recorder_.order, std::vector<std::string>{"A"});
}

TEST_F(BackgroundLoadTest, ALoaderDeletedWithReadersWaitingLeavesEachToCompleteOnItsOwn) {
  auto ran = std::make_unique<XamlReader>();
  auto waiting = std::make_unique<XamlReader>();
  recorder_.Watch(*ran, "ran");
  recorder_.Watch(*waiting, "waiting");
  ASSERT_TRUE(ran->LoadFromMemoryAsync(kMarkupA, Length(kMarkupA)));
  Frame();  // its batch starts
  ASSERT_TRUE(waiting->LoadFromMemoryAsync(kMarkupB, Length(kMarkupB)));
  XamlReaderAsync::Delete();  // waits for the batch; the queued reader was never run
  loader_ = nullptr;

  for (int frame = 0; frame < kMaxFrames && recorder_.order.size() < 2; ++frame) {
    Frame();
    std::this_thread::sleep_for(kFrameSleep);
  }
  ASSERT_EQ(recorder_.order.size(), 2u);
  EXPECT_EQ(recorder_.order.front(), "ran") << "its load had ended: the first frame completes it";
  Window* window = nullptr;
  recorder_.results["waiting"]->FindWindow(Utf8String("Window_B"), window);
  EXPECT_NE(window, nullptr) << "loaded on its own thread";
}

// Without the shared loader each reader runs its own worker and its poll
// timer completes the load at the first frame that finds the worker ended.
class OwnThreadLoadTest : public BackgroundLoadTest {
 protected:
  void SetUp() override { loader_ = nullptr; }
  // Frames until `done` or the bound; answers the frames it took.
  template <class Done>
  int FramesUntil(Done done) {
    int frames = 0;
    while (!done() && frames < kMaxFrames) {
      Frame();
      ++frames;
      std::this_thread::sleep_for(kFrameSleep);
    }
    return frames;
  }
};

TEST_F(OwnThreadLoadTest, AFileLoadCompletesOnceAndItsReaderMayDeleteItselfInItsHandler) {
  ASSERT_EQ(XamlReaderAsync::Get(), nullptr);
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("corvane_markup_async_" + std::to_string(::getpid()) + ".xml");
  {
    std::ofstream file(path, std::ios::binary);
    file << kMarkupA;
  }
  auto a = std::make_unique<XamlReader>();
  recorder_.Watch(*a, "A");
  a->AddCompleted(MakeHandler(recorder_, &Recorder::OnLate));
  recorder_.destroyOnCompletion = &a;
  ASSERT_TRUE(a->LoadFromFileAsync(Utf8String(path.string())));

  FramesUntil([&] { return !recorder_.order.empty(); });
  std::filesystem::remove(path);
  ASSERT_EQ(recorder_.order, std::vector<std::string>{"A"});
  EXPECT_EQ(a, nullptr);
  Window* window = nullptr;
  recorder_.results["A"]->FindWindow(Utf8String("Window_A"), window);
  EXPECT_NE(window, nullptr);
  for (int frame = 0; frame < 3; ++frame) {
    Frame();
  }
  EXPECT_EQ(recorder_.order.size(), 1u) << "completed once";
}

TEST_F(OwnThreadLoadTest, AReaderDestroyedDuringItsLoadNeverCompletes) {
  auto a = std::make_unique<XamlReader>();
  recorder_.Watch(*a, "A");
  ASSERT_TRUE(a->LoadFromMemoryAsync(kMarkupA, Length(kMarkupA)));
  a.reset();  // blocks until the worker is done; nothing is merged
  for (int frame = 0; frame < 3; ++frame) {
    Frame();
  }
  EXPECT_TRUE(recorder_.order.empty());
}

}  // namespace
