// The idle main-thread tick with the start-up overlays in place (the fade
// window after its first fade-in, the loading screen hidden, the error-dialog
// manager with an empty queue, the user control with its groups filled) side
// by side with the same tick without them: one toolkit timer pass a frame
// and the command check the desktop makes for an executed command. The goal
// is under 5 us added per tick. Run with --benchmark_repetitions=N.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

#include "Application/Main/Element/FadeWindow.h"
#include "Application/Main/Element/UserControlCommandSet.h"
#include "Application/Main/Element/Window/ErrorDialogManager.h"
#include "Application/Main/Element/Window/NowLoading.h"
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
