// The idle main-thread tick with the start-up overlays in place (the fade
// window after its first fade-in, the loading screen hidden, the error- and
// message-dialog managers with empty queues, the user control with its
// groups filled, the support module and the command parser's update) side
// by side with the same tick without them: one toolkit timer pass a frame
// and the command check the desktop makes for an executed command. The goal
// is under 5 us added per tick. Run with --benchmark_repetitions=N.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Application/Main/Element/FadeWindow.h"
#include "Application/Main/Element/SupportModule.h"
#include "Application/Main/Element/UserControlCommandSet.h"
#include "Application/Main/Element/Window/ErrorDialogManager.h"
#include "Application/Main/Element/Window/MessageDialogManager.h"
#include "Application/Main/Element/Window/NowLoading.h"
#include "Application/Misc/ShellCommandModule.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "bench/Misc/RatioSummary.h"
#include "yorb/Misc/Utf8String.h"

namespace {

using Application::Main::Element::FadeWindow;
using Application::Main::Element::TalmereUserControl;
using Application::Main::Element::Window::ErrorDialogManager;
using Application::Main::Element::Window::ErrorSheets;
using Application::Main::Element::Window::NowLoading;
using Tovi::Threading::ClockTime;
using Tovi::Threading::Timer;

// One frame of a 30-frame main loop, in milliseconds.
constexpr ClockTime kFrameMs = 33;
constexpr std::int32_t kFadeFrames = 30;

class ReadySheets : public ErrorSheets {
 public:
  bool IsKindSheetReady() override { return true; }
  std::optional<std::int32_t> FindKind(std::uint32_t) override { return std::nullopt; }
  bool GetMessage(std::uint32_t, std::int32_t, Component::Text::TextParameterList&,
                  Yorb::Misc::Utf8String&) override {
    return false;
  }
};

// The message table and texts are there; no request is queued.
class ReadyMessageSheets : public Application::Main::Element::Window::MessageSheets {
 public:
  bool FetchErrorTable() override { return true; }
  bool HasErrorRow(std::uint32_t) override { return false; }
  std::optional<Application::Main::Element::Window::ErrorTypeRow> GetErrorRow(std::uint32_t) override {
    return std::nullopt;
  }
  bool GetText(const Yorb::Misc::Utf8String&, std::int32_t, Component::Text::TextParameterList&,
               Yorb::Misc::Utf8String&) override {
    return false;
  }
  bool HasSheet(const Yorb::Misc::Utf8String&) override { return true; }
  void LoadSheet(std::uint32_t) override {}
  void ReleaseSheet(const Yorb::Misc::Utf8String&) override {}
};

// The command sheet is there; the target sheets are kept.
class ReadyShellSheets : public Application::Misc::ShellCommandSheets {
 public:
  std::optional<Application::Misc::ShellCommandRow> FindCommandRow(std::uint8_t, std::string_view) override {
    return std::nullopt;
  }
  std::unique_ptr<Application::Misc::ShellTargetKeeper> CreateKeeper(std::int32_t) override {
    return std::make_unique<IdleKeeper>();
  }

 private:
  class IdleKeeper : public Application::Misc::ShellTargetKeeper {
   public:
    bool Keep(std::int32_t) override { return true; }
    bool Release(std::int32_t) override { return true; }
    void ReleaseAll() override {}
    void Update() override {}
    std::optional<std::int32_t> FindKept(std::string_view) override { return std::nullopt; }
  };
};

// No network, no texts: an idle support module.
class IdleSupportHost : public Application::Main::Element::SupportHost {
 public:
  Application::Main::Element::SupportNetwork* GetNetwork() override { return nullptr; }
  Application::Main::Element::SupportMessageTexts* GetMessageTexts() override { return nullptr; }
  void AddLog(std::uint16_t, const std::string&, const std::string&) override {}
  Application::Main::Element::SupportForm* FindForm(std::uint32_t) override { return nullptr; }
};

Tovi::Input::RoutedCommand* MoveCommand() {
  return Tovi::Input::RoutedCommand::GetOrCreate(Yorb::Misc::Utf8String("TalmereCommands.MoveCharacter"));
}

void BM_IdleTick_Empty(benchmark::State& state) {
  TalmereUserControl control;
  const Tovi::Input::RoutedCommand* command = MoveCommand();
  ClockTime now = Timer::GetLastPassTime() + 1000;
  for (auto _ : state) {
    Timer::ProcessTimers(now += kFrameMs);
    benchmark::DoNotOptimize(command);
  }
  Tovi::Input::RoutedCommand::Release(Yorb::Misc::Utf8String("TalmereCommands.MoveCharacter"));
}

void BM_IdleTick_Overlays(benchmark::State& state) {
  ReadySheets sheets;
  FadeWindow fade(1280.0f, 720.0f);
  NowLoading loading(nullptr);
  ErrorDialogManager errors(nullptr, &sheets, 0);
  ReadyMessageSheets messageSheets;
  Application::Main::Element::Window::MessageDialogManager messages(nullptr, &messageSheets);
  IdleSupportHost supportHost;
  Application::Main::Element::TalmereSupportModule support(supportHost);
  ReadyShellSheets shellSheets;
  Application::Misc::ShellCommandModule shell(shellSheets, 1);
  TalmereUserControl control;
  control.RegisterCommands();
  const Tovi::Input::RoutedCommand* command = MoveCommand();
  ClockTime now = Timer::GetLastPassTime() + 1000;
  // The start-up: the first screen revealed from black, the manager's first
  // ticks with nothing queued.
  fade.FadeIn(kFadeFrames, false);
  for (int frame = 0; frame <= kFadeFrames + 2; ++frame) Timer::ProcessTimers(now += kFrameMs);
  for (auto _ : state) {
    Timer::ProcessTimers(now += kFrameMs);
    support.Update();
    shell.Update();
    benchmark::DoNotOptimize(control.IsCommandSuspended(command));
    benchmark::DoNotOptimize(fade.IsCovering() || loading.IsShown());
  }
  Tovi::Input::RoutedCommand::Release(Yorb::Misc::Utf8String("TalmereCommands.MoveCharacter"));
}

BENCHMARK(BM_IdleTick_Empty)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_IdleTick_Overlays)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Start-up overlays: idle main tick");
  summary.PrintRatio("idle tick with the overlays / without", "BM_IdleTick_Overlays", "BM_IdleTick_Empty");

  benchmark::Shutdown();
  return 0;
}
