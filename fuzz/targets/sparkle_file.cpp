// Sparkle animation files: the check on opening, then, for a file it
// accepts, steps of the player with label jumps, play and stop, and draws
// into a recording target (the player reads the file without checks).

#include <cstdint>
#include <span>
#include <string>

#include "Application/Scene/Actor/Window/Renderer/SparkleFile.h"
#include "Application/Scene/Actor/Window/Renderer/SparklePlayer.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"

namespace WindowTest = Application::Scene::Actor::Window::WindowTest;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace S = Application::Scene::Actor::Window::Renderer::Sparkle;
  namespace Cmd = Application::Scene::Command::Window;
  if (size > 1u << 20) return 0;
  const auto file = S::SparkleFile::Open(std::span<const std::uint8_t>(data, size));
  if (!file) return 0;
  (void)file->FramePeriod();
  WindowTest::RecordingTarget target;
  S::TimelineInstance root(*file, 0);
  constexpr int kSteps = 48;
  for (int step = 0; step < kSteps; ++step) {
    root.Advance();
    if (step == 16) root.GotoLabel("start");
    if (step == 24) root.SetStopped(true);
    if (step == 28) root.SetStopped(false);
    if (step == 32) root.GotoLabel("end");
    root.Draw(Cmd::Matrix4::Identity(), Cmd::kWhite, target, nullptr);
    target.calls.clear();
  }
  return 0;
}
