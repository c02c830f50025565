// Character creation, side by side in one run with its peers:
// - a screen change: the end of the boot menu's closing storyboard (its
//   completion command on the form's root) until the next screen is open,
//   its preview lineup built and selected and its opening storyboard run to
//   its end, race and tribe in turn, against the toolkit closing one loaded
//   menu and opening another of the same form, with the same opening
//   storyboard run to its end (goal: within 1.2x). The form carries the boot
//   forms' opening storyboard (the root window fades in and slides into
//   place over 400 ms when it is shown); both sides step the toolkit's clock
//   at 60 Hz, the screen side running the manager's update once a frame;
// - the name cleaning of the name screen over a million typed strings
//   against a loop over ICU's letter classes and case mappings producing the
//   same names (goal: at or below 1.0x).
// Run with --benchmark_repetitions=N.

#include <benchmark/benchmark.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Application/Main/Bootup/BootScreens.h"
#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/CharacterCreationBasePhase.h"
#include "Application/Main/Bootup/NamePhase.h"
#include "Application/Main/Bootup/PhaseBase.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "bench/Application/Main/BootBenchSupport.h"
#include "bench/Misc/RatioSummary.h"
#include "tools/UiMarkup/FormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace {

namespace B = Application::Main::Bootup;
namespace E = Application::Main::Element;

constexpr std::uint32_t kAppearanceReady = 61 + 3;
constexpr std::size_t kTypedCount = 1000000;

std::string MenuForm() {
  Tools::UiMarkup::MarkupElement root = Tools::UiMarkup::MakeWindow("Window_Boot");
  BenchSupport::OpeningStoryboard::AddTo(root);
  Tools::UiMarkup::MarkupElement& panel = root.Add("StackPanel");
  const std::pair<const char*, const char*> fixed[] = {{"Label", "Label_menu"},
                                                       {"Label", "Label_menu_Small"},
                                                       {"Label", "Label_MenuTitle"},
                                                       {"TextBlock", "TextBlock_MenuTitle"}};
  for (const auto& [kind, name] : fixed) panel.Add(kind).Set("Name", name);
  const std::pair<const char*, const char*> numbered[] = {
      {"Label", "Label_MenuBig_"}, {"Button", "Button_MenuBig_"}, {"Border", "Border_MenuBig_NotSelect_"}};
  for (const auto& [kind, prefix] : numbered)
    for (int n = 1; n <= 8; ++n) panel.Add(kind).Set("Name", prefix + std::to_string(n));
  for (int n = 1; n <= 5; ++n) panel.Add("Button").Set("Name", "Button_MenuSmall_" + std::to_string(n));
  std::string text;
  std::string error;
  Tools::UiMarkup::WriteMarkupDocument(root, &text, &error);
  return text;
}

using BenchSupport::PlainMenu;
using BenchSupport::WaitLoaded;

struct Stage {
  Stage() : form(MenuForm()), container(nullptr, config, nullptr) {
    container.CreateManagers();
    B::BootupServices services;
    services.tickCount = [] { return std::uint64_t{1000}; };
    services.templateSeed = 1;
    services.log = [](const char*) {};
    services.loadForm = [this](E::Window::XamlMenuBase& menu, const char*) {
      return menu.LoadFormFromMemory(form.data(), static_cast<std::uint32_t>(form.size()));
    };
    services.makeScreen = &B::MakeBootScreen;
    manager = std::make_unique<B::BootupManager>(container, 0, std::move(services));
    manager->ClearCommands();
    manager->Start(true);
  }
  ~Stage() {
    manager.reset();
    container.Shutdown();
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  }
  // Runs frames (the preview characters answering at once, the manager's
  // update, the toolkit's timers) until the queue is empty and the opening
  // storyboard has completed `openings` times in all; false when that did
  // not happen within the bound.
  bool Run(int openings) {
    for (int i = 0; i < 1000; ++i) {
      const bool idle = manager->GetCurrentCommand() == 0 && manager->GetQueue().empty();
      if (idle && opening.Completions() >= openings) return true;
      if (!idle) {
        // The characters answer that their looks are applied in the frames
        // the manager works (a stand-in for their loading).
        for (std::uint32_t id : manager->GetPreviewIds())
          container.OnMainPacket(kAppearanceReady, id, nullptr, 0);
        manager->Update();
      }
      opening.Frame();
    }
    return false;
  }
  std::string form;
  Application::Misc::SystemConfig config;
  BenchSupport::BootToolkit toolkit;
  BenchSupport::OpeningStoryboard opening;
  Tovi::Markup::Elements::ElementRegistration registration;
  E::TalmereElementContainer container;
  std::unique_ptr<B::BootupManager> manager;
};

bool Complete(B::PhaseBase& screen, const char* command) {
  return screen.GetForm() != nullptr && B::RunStoryboard(screen.GetForm()->GetRootWindow(), command);
}

void ScreenChange(benchmark::State& state) {
  Stage stage;
  stage.manager->SetScreen(B::BootupManager::kRace, 0);
  B::PhaseBase* race = stage.manager->GetScreen(B::BootupManager::kRace);
  if (race == nullptr || !WaitLoaded(*race) || !stage.Run(0)) {
    state.SkipWithError("race screen not open");
    return;
  }
  // As the race's own completion does, the race closes before the tribe opens.
  race->Close();
  stage.manager->SetScreen(B::BootupManager::kTribe, 0);
  B::PhaseBase* tribe = stage.manager->GetScreen(B::BootupManager::kTribe);
  if (tribe == nullptr || !WaitLoaded(*tribe) || !stage.Run(0)) {
    state.SkipWithError("tribe screen not open");
    return;
  }
  // The openings before the watch are run out uncounted.
  stage.opening.Settle();
  stage.opening.Watch(*race);
  stage.opening.Watch(*tribe);
  bool onTribe = true;
  int openings = 0;
  for (auto _ : state) {
    // Back from the tribe (small button), forward from the race (big one).
    const bool sent = onTribe ? Complete(*tribe, B::CharacterCreationBasePhase::kSmallClosed)
                              : Complete(*race, B::CharacterCreationBasePhase::kFinished);
    if (!sent || !stage.Run(++openings)) {
      state.SkipWithError("screen change did not finish");
      return;
    }
    onTribe = !onTribe;
  }
  const std::int32_t lineup = stage.manager->GetCurrentLineup();
  if (lineup != 1 && lineup != 2) state.SkipWithError("no lineup selected");
}
BENCHMARK(ScreenChange)->Apply(BenchSupport::FixedIterations)->Unit(benchmark::kMicrosecond);

void PlainMenuChange(benchmark::State& state) {
  Stage stage;
  PlainMenu first(&stage.container);
  PlainMenu second(&stage.container);
  for (PlainMenu* menu : {&first, &second})
    menu->LoadFormFromMemory(stage.form.data(), static_cast<std::uint32_t>(stage.form.size()));
  if (!WaitLoaded(first) || !WaitLoaded(second)) {
    state.SkipWithError("form not loaded");
    return;
  }
  stage.opening.Watch(first);
  stage.opening.Watch(second);
  first.Open(true);
  int openings = 1;
  if (!stage.opening.RunUntil(openings)) {
    state.SkipWithError("the opening storyboard did not complete");
    return;
  }
  bool onFirst = true;
  for (auto _ : state) {
    (onFirst ? first : second).Close();
    (onFirst ? second : first).Open(true);
    if (!stage.opening.RunUntil(++openings)) {
      state.SkipWithError("the opening storyboard did not complete");
      return;
    }
    onFirst = !onFirst;
  }
}
BENCHMARK(PlainMenuChange)->Apply(BenchSupport::FixedIterations)->Unit(benchmark::kMicrosecond);

// Typed names: letters of both cases mostly, with digits, blanks, hyphens,
// apostrophes and two-byte letters mixed in, 1 to 20 bytes.
const std::vector<std::string>& TypedNames() {
  static const std::vector<std::string> names = [] {
    std::mt19937 random(20261219);
    const std::string pieces[] = {"a", "b", "e", "k", "r", "s", "Z",       "Q",
                                  "M", "o", "-", "'", " ", "3", "\xC3\xA9"};
    std::vector<std::string> out;
    out.reserve(kTypedCount);
    for (std::size_t i = 0; i < kTypedCount; ++i) {
      std::string name;
      const std::size_t length = 1 + random() % 20;
      while (name.size() < length) {
        const std::uint32_t pick = random() % 100;
        name += pick < 90 ? pieces[pick % 10] : pieces[10 + pick % 5];
      }
      out.push_back(std::move(name));
    }
    return out;
  }();
  return names;
}

// The same cleaning through ICU: the first code point that is no ASCII
// letter ends the name; the first is upper-cased, the rest lower-cased.
std::string IcuClean(std::string_view typed) {
  char buffer[B::NamePhase::kBufferSize] = {};
  const auto length = static_cast<std::int32_t>(std::min(typed.size(), B::NamePhase::kMaxLetters));
  std::memcpy(buffer, typed.data(), static_cast<std::size_t>(length));
  std::string out;
  std::int32_t at = 0;
  while (at < length) {
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(buffer), at, length, c);
    if (c < 0 || c >= 0x80 || !u_isalpha(c)) break;
    c = out.empty() ? u_toupper(c) : u_tolower(c);
    out += static_cast<char>(c);
  }
  return out;
}

template <class Clean>
void CleanAll(benchmark::State& state, Clean clean) {
  const std::vector<std::string>& names = TypedNames();
  for (std::size_t i = 0; i < 1000; ++i)
    if (clean(names[i]) != B::NamePhase::SanitizeTyped(names[i])) {
      state.SkipWithError("the two cleanings differ");
      return;
    }
  for (auto _ : state) {
    std::size_t letters = 0;
    for (const std::string& name : names) letters += clean(name).size();
    benchmark::DoNotOptimize(letters);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}

void NameSanitizer(benchmark::State& state) {
  CleanAll(state, [](std::string_view typed) { return B::NamePhase::SanitizeTyped(typed); });
}
BENCHMARK(NameSanitizer)->Unit(benchmark::kMillisecond);

void IcuLetterLoop(benchmark::State& state) {
  CleanAll(state, &IcuClean);
}
BENCHMARK(IcuLetterLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintHeading("Character creation over its peers");
  reporter.PrintRatio("screen change over two plain menus (goal 1.2)", "ScreenChange", "PlainMenuChange");
  reporter.PrintRatio("name cleaning over the ICU loop (goal 1.0)", "NameSanitizer", "IcuLetterLoop");
  benchmark::Shutdown();
  return 0;
}
