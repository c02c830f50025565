#pragma once

// What the boot benchmarks share: the toolkit's thread context, routed
// events, template loader and style maker, a menu with no screen code (the
// peer of the screens), the wait for a form's background load, and the
// opening storyboard the boot forms carry: a style from a dictionary file
// that fades the root window in and slides it into place when the window is
// shown, run on the toolkit's clock stepped at 60 Hz until it completes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "Application/Main/Bootup/ScreenSupport.h"
#include "Application/Main/Element/Window/XamlMenuBase.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "Component/source/Tovi/Utility/ToolkitRoots.h"
#include "tools/UiMarkup/AnimationMarkup.h"
#include "tools/UiMarkup/FormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"
#include "tools/UiMarkup/TriggerMarkup.h"
#include "yorb/File/DataPath.h"

namespace BenchSupport {

struct BootToolkit {
  BootToolkit() {
    Tovi::InstallThreadContext();
    // The class tables, the template loader and the style maker, as the
    // program has them: the forms' styles build from their dictionaries.
    registration = Tovi::Registration::RegisterToolkit({});
    Tovi::RegisterApplicationRoutedEvents(list);
    Tovi::RegisterRoutedEvents(list);
  }
  std::unique_ptr<Tovi::Registration::ToolkitRegistration> registration;
  Tovi::StartupList list;
};

// A menu with no screen code: what the toolkit does to open and close a form.
class PlainMenu : public Application::Main::Element::Window::XamlMenuBase {
 public:
  using XamlMenuBase::XamlMenuBase;
};

// With CORVANE_BENCH_ITERATIONS set, a benchmark runs exactly that many
// iterations (for instruction counts: two runs of different counts give the
// cost of one iteration without the setting up).
inline void FixedIterations(benchmark::internal::Benchmark* bench) {
  if (const char* text = std::getenv("CORVANE_BENCH_ITERATIONS")) {
    const long count = std::strtol(text, nullptr, 10);
    if (count > 0) bench->Iterations(count);
  }
}

inline bool WaitLoaded(const Application::Main::Element::Window::XamlMenuBase& menu) {
  for (int i = 0; i < 5000 && !menu.IsLoaded(); ++i) {
    Tovi::Markup::XamlReaderAsync::UpdateLoader();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return menu.IsLoaded();
}

// The opening storyboard of the boot forms: the toolkit's roots in a fresh
// temporary folder holding one dictionary file with the style "BootOpening"
// (shown: opacity 0 to 1 and "Canvas.Top" 40 to 0 over 400 ms, then the
// completed command on the window). The roots get their old values back
// when it goes.
class OpeningStoryboard {
 public:
  static constexpr const char* kDictionary = "boot_opening.xml";
  static constexpr const char* kStyle = "BootOpening";
  static constexpr const char* kCompleted = "BootBench.Opened";
  static constexpr std::int64_t kDurationMs = 400;
  // 60 Hz, and the bound of one run in frames (twice the duration).
  static constexpr std::uint64_t kFrameMs = 1000 / 60;
  static constexpr int kMaxFrames = static_cast<int>(2 * kDurationMs / kFrameMs) + 2;

  OpeningStoryboard() {
    std::random_device seed;
    folder_ = std::filesystem::temp_directory_path() / ("corvane_boot_bench_" + std::to_string(seed()));
    std::filesystem::create_directories(folder_ / "client" / "tovi");
    savedDataRoot_ = Yorb::File::GetDataRoot();
    savedRoot_ = Tovi::Utility::GetRootPath();
    savedRelative_ = Tovi::Utility::GetRelativeRootPath();
    savedCurrent_ = Tovi::Utility::GetCurrentDirectory();
    Yorb::File::SetDataRoot(Yorb::Misc::Utf8String(folder_.string().c_str()));
    Tovi::Utility::SetRootPath(Yorb::Misc::Utf8String((folder_.string() + "\\client\\tovi").c_str()));
    Tovi::Utility::SetRelativeRootPath(Yorb::Misc::Utf8String("\\client\\tovi"));
    Tovi::Utility::SetCurrentDirectory(Yorb::Misc::Utf8String());
    std::ofstream(folder_ / "client" / "tovi" / kDictionary, std::ios::binary) << Dictionary();
  }
  ~OpeningStoryboard() {
    Yorb::File::SetDataRoot(savedDataRoot_);
    Tovi::Utility::SetRootPath(savedRoot_);
    Tovi::Utility::SetRelativeRootPath(savedRelative_);
    Tovi::Utility::SetCurrentDirectory(savedCurrent_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  OpeningStoryboard(const OpeningStoryboard&) = delete;
  OpeningStoryboard& operator=(const OpeningStoryboard&) = delete;

  // Gives a form's root window the opening storyboard.
  static void AddTo(Tools::UiMarkup::MarkupElement& window) {
    Tools::UiMarkup::AddResourceSources(window, {kDictionary});
    window.Set("Style", Tools::UiMarkup::StaticResourceExtension(kStyle));
  }

  // Watches for the storyboard's end on the form's root window.
  void Watch(Application::Main::Element::Window::XamlMenuBase& menu) {
    if (menu.GetForm() == nullptr) return;
    // A binding serves one element: one set per watched form.
    completed_.push_back(std::make_unique<Application::Main::Bootup::CompletionCommands>(
        std::vector<std::string>{kCompleted}, [this](const std::string&) { ++completions_; }));
    completed_.back()->AttachTo(*menu.GetForm());
  }
  // Steps the toolkit's clock at 60 Hz until the storyboard has completed
  // `count` times in all; false when it did not within the bound.
  bool RunUntil(int count) {
    for (int frame = 0; frame < kMaxFrames && completions_ < count; ++frame) Frame();
    return completions_ >= count;
  }
  // One frame: the toolkit's timer pass, then the clock moves on.
  void Frame() {
    Tovi::Threading::Timer::ProcessTimers(now_);
    now_ += kFrameMs;
  }
  // Runs out whatever storyboard still runs.
  void Settle() {
    for (int frame = 0; frame < kMaxFrames; ++frame) Frame();
  }
  int Completions() const { return completions_; }

 private:
  static std::string Dictionary() {
    using namespace Tools::UiMarkup;
    MarkupElement dictionary = MakeResourceDictionary();
    MarkupElement& style = AddStyle(dictionary, kStyle, "");
    MarkupElement& trigger = AddEventTrigger(style, "Shown");
    MarkupElement& storyboard = AddStoryboard(AddBeginStoryboard(trigger, "Opening"));
    storyboard.Set("CompletedCommand", kCompleted);
    AddDoubleAnimation(storyboard, "", "VisualOpacity", kDurationMs).Set("From", "0").Set("To", "1");
    AddDoubleAnimation(storyboard, "", "Canvas.Top", kDurationMs).Set("From", "40").Set("To", "0");
    std::string text;
    std::string error;
    WriteMarkupDocument(dictionary, &text, &error);
    return text;
  }

  std::filesystem::path folder_;
  Yorb::Misc::Utf8String savedDataRoot_;
  Yorb::Misc::Utf8String savedRoot_;
  Yorb::Misc::Utf8String savedRelative_;
  Yorb::Misc::Utf8String savedCurrent_;
  std::uint64_t now_ = Tovi::Threading::Timer::GetCurrentTime() + 1000;
  int completions_ = 0;
  std::vector<std::unique_ptr<Application::Main::Bootup::CompletionCommands>> completed_;
};

}  // namespace BenchSupport
