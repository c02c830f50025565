// The application object: module creation and teardown in their fixed order,
// teardown of a partly built set after a failed step, and the main tick with
// its budget and its one frame-tick packet for the scene thread.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Application/Main/Element/BenchmarkElements.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/MainModule.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/SceneModule.h"
#include "Application/Talmere/Talmere.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Utility/File.h"
#include "Component/source/Tovi/Utility/ToolkitRoots.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "tests/support/TempFolder.h"
#include "yorb/File/DataPath.h"
#include "yorb/Login/YorbIdAuthentication.h"
#include "yorb/Misc/Utf8String.h"

namespace {

using Application::Talmere;

class TalmereTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.SetInt(1, 7, 4);  // boot mode: no data-sheet lists to wait for
  }

  Application::Misc::SystemConfig config_;
  Application::Misc::WindowRecord window_{};
  Yorb::Login::YorbIdAuthentication login_{&window_, 40000, 0};
};

const std::vector<std::string> kCreation = {"+FileThread",  "+ResourceModule", "+ExcelModule",  "+FontModule",
                                            "+SceneModule", "+LoadSheets",     "+InputDevices", "+MainModule",
                                            "+StartScene",  "+StartMain"};
const std::vector<std::string> kTeardown = {"-InputDevices", "-MainModule",     "-SceneModule", "-FontModule",
                                            "-ExcelModule",  "-ResourceModule", "-FileThread"};

TEST_F(TalmereTest, ModulesAreCreatedAndTornDownInTheirOrder) {
  Talmere application;
  ASSERT_TRUE(application.Initialize(window_, config_, login_));
  EXPECT_EQ(kCreation, application.GetLifecycleLog());
  EXPECT_TRUE(application.IsBootMode());
  EXPECT_EQ("\\client\\tovi\\boot", application.GetMarkupRoot());
  // File thread and scene thread run.
  EXPECT_EQ(2, application.GetThreadManager().GetCount());
  ASSERT_NE(nullptr, application.GetSceneModule());
  // The scene thread starts on its own; on a busy machine that takes a while.
  const auto& scene = application.GetSceneModule()->GetThread();
  for (int i = 0; i < 3000 && !scene.IsActive(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(scene.IsActive());

  application.Finalize();
  std::vector<std::string> all = kCreation;
  all.insert(all.end(), kTeardown.begin(), kTeardown.end());
  EXPECT_EQ(all, application.GetLifecycleLog());
  EXPECT_EQ(nullptr, application.GetSceneModule());
  EXPECT_EQ(nullptr, application.GetMainModule());
  EXPECT_EQ(0, application.GetThreadManager().GetCount());
  // A second teardown has nothing left to do.
  application.Finalize();
  EXPECT_EQ(all.size(), application.GetLifecycleLog().size());
}

TEST_F(TalmereTest, FailedStepTearsDownWhatExists) {
  struct Case {
    const char* step;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"FileThread", {}},
      {"ExcelModule", {"+FileThread", "+ResourceModule", "-ResourceModule", "-FileThread"}},
      {"StartScene",
       {"+FileThread", "+ResourceModule", "+ExcelModule", "+FontModule", "+SceneModule", "+LoadSheets",
        "+InputDevices", "+MainModule", "-InputDevices", "-MainModule", "-SceneModule", "-FontModule",
        "-ExcelModule", "-ResourceModule", "-FileThread"}},
  };
  for (const Case& c : cases) {
    Talmere application;
    application.SetFailingStep(c.step);
    EXPECT_FALSE(application.Initialize(window_, config_, login_)) << c.step;
    EXPECT_EQ(c.log, application.GetLifecycleLog()) << c.step;
    EXPECT_EQ(0, application.GetThreadManager().GetCount()) << c.step;
    EXPECT_EQ(nullptr, application.GetResourceModule()) << c.step;
  }
}

TEST_F(TalmereTest, TheToolkitReadsItsFilesBelowTheDataRoot) {
  using Yorb::Misc::Utf8String;
  const Utf8String savedDataRoot = Yorb::File::GetDataRoot();
  const Utf8String savedRoot = Tovi::Utility::GetRootPath();
  const Utf8String savedRelativeRoot = Tovi::Utility::GetRelativeRootPath();
  TestSupport::TempFolder install("corvane_talmere_");
  ASSERT_FALSE(install.Path().empty());
  const std::string style = "<StyleResources Source=\"default.skin\"/>";
  TestSupport::TempFolder::Write(install / "client/tovi/system/common/default.style", style);
  config_.SetInstallPath(Utf8String(install.String()));
  {
    Talmere application;
    ASSERT_TRUE(application.Initialize(window_, config_, login_));
    EXPECT_EQ(std::string(Tovi::Utility::GetRootPath().GetBuffer()), install.String() + "\\client\\tovi");
    EXPECT_EQ(std::string(Tovi::Utility::GetRelativeRootPath().GetBuffer()), "\\client\\tovi");
    // A name as a style's owner gives it, and one from the toolkit's folder.
    for (const char* name : {"system/common/default.style", "\\system\\common\\default.style"}) {
      Tovi::Utility::File file;
      ASSERT_NE(file.Load(name), nullptr) << name;
      EXPECT_EQ(std::string(file.GetBuffer(), file.GetSize()), style) << name;
    }
    // The main thread's framework elements take their skins from style
    // files: its loader is installed until the application finishes.
    ASSERT_NE(Tovi::ThreadContext::Get(), nullptr);
    EXPECT_NE(Tovi::ThreadContext::Get()->GetStyleSetLoader(), nullptr);
    application.Finalize();
    const Tovi::ThreadContext* context = Tovi::ThreadContext::Get();
    EXPECT_TRUE(context == nullptr || context->GetStyleSetLoader() == nullptr);
  }
  Yorb::File::SetDataRoot(savedDataRoot);
  Tovi::Utility::SetRootPath(savedRoot);
  Tovi::Utility::SetRelativeRootPath(savedRelativeRoot);
}

TEST_F(TalmereTest, TickSleepsTheRestOfItsBudgetAndFeedsTheSceneThread) {
  Talmere application;
  ASSERT_TRUE(application.Initialize(window_, config_, login_));
  // Each tick's work takes 5 ms of the 33.3 ms budget (30 ticks a second):
  // (33333 - 5000 + 500) / 1000 = 28 ms of sleep.
  std::uint64_t now = 0;
  std::vector<std::uint32_t> sleeps;
  application.GetPacer() = YORB::Ulka::Engine::Media::UlkaTimer(
      [&] {
        std::uint64_t value = now;
        now += 5000;
        return value;
      },
      [&](std::uint32_t ms) { sleeps.push_back(ms); });
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(application.Update());
  EXPECT_EQ((std::vector<std::uint32_t>{28, 28, 28, 28, 28}), sleeps);
  EXPECT_EQ(5u, application.GetTickCount());
  // The scene thread takes the frame ticks and empties the queue.
  while (application.GetSceneModule()->GetQueueCount() != 0) {
  }
  application.RequestEnd();
  EXPECT_FALSE(application.Update());
  // Without the benchmark element there is nothing to wait for.
  application.WaitUntilFinished();
  EXPECT_EQ(6u, application.GetTickCount());
}

TEST_F(TalmereTest, TickDeliversTheScenesPacketsToTheMainThread) {
  struct Receiver : Application::Main::IMainPacketReceiver {
    std::vector<std::uint32_t> types;
    void OnMainPacket(std::uint32_t type, std::uint32_t, const void*, std::uint32_t) override {
      types.push_back(type);
    }
  } receiver;
  struct Pad : Application::Main::IPadVibration {
    std::vector<int> calls;
    void Vibrate(std::int8_t pad, std::uint8_t first, std::uint8_t second) override {
      calls.insert(calls.end(), {pad, first, second});
    }
  } pad;
  Application::Main::MainModule module(config_, nullptr, nullptr, nullptr, &pad, window_);
  module.SetPacketReceiver(&receiver);
  const std::uint8_t vibration[2] = {0xFF, 10};
  Application::Main::MainPacket packets[] = {
      Application::Main::MainPacket(7, 259, nullptr, 0),
      Application::Main::MainPacket(0, Application::Main::MainPacket::kTypeVibration, vibration, 2),
      Application::Main::MainPacket(7, 3, nullptr, 0)};
  for (auto& packet : packets) ASSERT_TRUE(module.GetQueue().TryPush(packet));
  EXPECT_TRUE(module.Update());
  EXPECT_EQ((std::vector<std::uint32_t>{259, 3}), receiver.types);
  EXPECT_EQ((std::vector<int>{-1, 5, 10}), pad.calls);
  EXPECT_EQ(0, module.GetQueue().GetCount());
  EXPECT_TRUE(module.IsFinished());
  module.RequestExit();
  EXPECT_FALSE(module.Update());
}

}  // namespace

namespace {

// The benchmark path through the element container: the logo phase ends,
// the benchmark phase makes the benchmark element behind a fade, the element
// builds its character and starts; the actor's Finished ends the program.
TEST(BenchmarkPathTest, TheElementRunsInTheContainerAndEndsOnFinished) {
  namespace E = Application::Main::Element;
  Application::Misc::SystemConfig config;
  Application::Misc::WindowRecord window{};
  Application::Main::MainModule module(config, nullptr, nullptr, nullptr, nullptr, window);
  module.EnableBenchmarkPath();
  ASSERT_TRUE(module.Start());
  E::TalmereElementContainer& container = module.GetContainer();
  ASSERT_NE(container.GetMainElement(), nullptr);
  // The program starts behind the opaque fade window, which the logo
  // phase's fade-in begins to take away.
  ASSERT_NE(container.GetFadeWindow(), nullptr);
  EXPECT_EQ(1.0f, container.GetFadeWindow()->GetAlpha());
  EXPECT_TRUE(container.IsFading());
  EXPECT_TRUE(module.IsFinished()) << "no benchmark element yet";
  E::BenchmarkElement* element = nullptr;
  int ticks = 0;
  for (; ticks < 200 && (element == nullptr || !element->GetManager().IsStartSent()); ++ticks) {
    EXPECT_TRUE(module.Update());
    element = dynamic_cast<E::BenchmarkElement*>(container.FindElement(E::kBenchmarkId));
  }
  ASSERT_NE(element, nullptr);
  EXPECT_TRUE(element->GetManager().IsStartSent());
  // The logo (its form is missing here) ends on the first update, when the
  // reveal has taken one step: the fade-out starts from 29/30 and ends on
  // the second update (a fade from part-way ends early), the benchmark
  // phase comes then and its element sends the start on the third.
  EXPECT_EQ(3, ticks);
  EXPECT_FALSE(module.IsFinished()) << "the end is asked for, the actor has not answered";
  // The actor's Finished arrives as a main packet of type 8 + 3.
  ASSERT_TRUE(module.GetQueue().TryPush(
      Application::Main::MainPacket(Application::Main::MainModule::kBenchmarkElementId, 11, nullptr, 0)));
  EXPECT_FALSE(module.Update());
  EXPECT_TRUE(module.IsFinished());
  module.Finalize();
  EXPECT_EQ(0u, container.GetElementCount());
}

}  // namespace

namespace {

Platform::LRESULT GameWindowProcedure(Platform::HWND window, Platform::UINT message, Platform::WPARAM wParam,
                                      Platform::LPARAM lParam) {
  return Platform::DefWindowProcA(window, message, wParam, lParam);
}

// The whole way of a key: a key message of the (headless) main window, the
// keyboard device's hook, the tick's poll and the benchmark element, whose
// Escape makes the actor end the run and the program stop.
TEST(InputPathTest, EscapeOnTheMainWindowEndsTheBenchmarkRun) {
  namespace E = Application::Main::Element;
  Platform::ResetWindowSystem();
  Platform::WNDCLASSEXA windowClass;
  windowClass.lpfnWndProc = &GameWindowProcedure;
  windowClass.lpszClassName = "InputPathWindow";
  Platform::RegisterClassExA(&windowClass);
  Platform::HWND handle =
      Platform::CreateWindowExA(0, "InputPathWindow", "game", Platform::WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, handle);
  Platform::ShowWindow(handle, Platform::SW_SHOW);
  Platform::SetActiveWindow(handle);

  Application::Misc::SystemConfig config;
  Application::Misc::WindowRecord window{};
  window.window = handle;
  Yorb::Login::YorbIdAuthentication login{&window, 40000, 0};
  Application::Talmere application;
  application.SetBenchmarkPath(true);
  ASSERT_TRUE(application.Initialize(window, config, login));
  auto& container = application.GetMainModule()->GetContainer();
  E::BenchmarkElement* element = nullptr;
  for (int tick = 0; tick < 600 && element == nullptr; ++tick) {
    ASSERT_TRUE(application.Update());
    element = dynamic_cast<E::BenchmarkElement*>(container.FindElement(E::kBenchmarkId));
  }
  ASSERT_NE(nullptr, element);
  EXPECT_FALSE(element->GetManager().IsAbortSent());

  Platform::PostMessageA(handle, Platform::WM_KEYDOWN, 0x1B, 1);
  Platform::MSG msg;
  while (Platform::PeekMessageA(&msg, handle, 0, 0, Platform::PM_REMOVE)) Platform::DispatchMessageA(&msg);
  bool running = application.Update();
  EXPECT_TRUE(element->GetManager().IsAbortSent());
  for (int tick = 0; tick < 900 && running; ++tick) running = application.Update();
  EXPECT_FALSE(running) << "the run did not end";
  EXPECT_TRUE(element->GetManager().IsFinished());
  application.Finalize();
  Platform::DestroyWindow(handle);
  Platform::ResetWindowSystem();
}

}  // namespace
