// Each boot screen opened from its loaded form to the end of its opening
// storyboard, side by side in one run with the toolkit opening the same form
// through a menu with no screen code attached and running the same
// storyboard to its end (goal: within 1.1x). Every form carries the boot
// forms' opening storyboard (the root window fades in and slides into place
// over 400 ms when it is shown), run on the toolkit's clock stepped at 60 Hz;
// each iteration opens, runs the storyboard out and closes again. Each screen
// kind gets its own pair: title (1), account selection (4), character
// selection (5), deletion (6) and deleting (7). Run with
// --benchmark_repetitions=N.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Application/Main/Bootup/BootScreens.h"
#include "Application/Main/Bootup/BootupManager.h"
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
using Controls = std::vector<std::pair<std::string, std::string>>;

std::string WriteControls(const Controls& controls) {
  Tools::UiMarkup::MarkupElement root = Tools::UiMarkup::MakeWindow("Window_Boot");
  BenchSupport::OpeningStoryboard::AddTo(root);
  Tools::UiMarkup::MarkupElement& panel = root.Add("StackPanel");
  for (const auto& [kind, name] : controls) panel.Add(kind).Set("Name", name);
  std::string text;
  std::string error;
  Tools::UiMarkup::WriteMarkupDocument(root, &text, &error);
  return text;
}

void AddNumbered(Controls& controls, const std::string& kind, const std::string& prefix, int count) {
  for (int n = 1; n <= count; ++n) controls.emplace_back(kind, prefix + std::to_string(n));
}

std::string FormOf(std::int32_t kind) {
  Controls controls;
  switch (kind) {
    case B::BootupManager::kTitle:
      controls = {{"Button", "Button_Start"},  {"Button", "Button_Exit"},    {"Button", "Button_Movie"},
                  {"Button", "Button_Credit"}, {"Label", "Label_Ver_1"},     {"Label", "Label_Ver_2"},
                  {"Label", "Label_Logo"},     {"Label", "Label_LogoTextJP"}};
      break;
    case B::BootupManager::kAccounts:
      AddNumbered(controls, "Button", "Button_Account_", 8);
      controls.emplace_back("Button", "Button_Back");
      break;
    case B::BootupManager::kCharacters:
      controls = {
          {"Label", "Label_menu"}, {"Label", "Label_menu_Small"}, {"TextBlock", "TextBlock_MenuTitle"}};
      AddNumbered(controls, "Button", "Button_MenuBig_", 8);
      AddNumbered(controls, "Border", "Border_MenuBig_NotSelect_", 8);
      AddNumbered(controls, "Button", "Button_MenuSmall_", 5);
      break;
    case B::BootupManager::kDelete:
      AddNumbered(controls, "Button", "Button_Chara_", 8);
      controls.emplace_back("Button", "Button_Back");
      break;
    default:
      controls = {{"TextBlock", "TextBlock_Caption"}};
      break;
  }
  return WriteControls(controls);
}

using BenchSupport::PlainMenu;
using BenchSupport::WaitLoaded;

struct Stage {
  explicit Stage(std::int32_t kind) : form(FormOf(kind)), container(nullptr, config, nullptr) {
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
    for (std::uint32_t id = 1; id <= 3; ++id) {
      Application::Network::LobbyClient::LobbyRecord account;
      account.Store<std::uint32_t>(0, id);
      manager->GetAccountList().push_back(account);
      Application::Network::LobbyClient::CharacterRecord character;
      character.Store<std::uint32_t>(4, id == 2 ? 0 : id);
      character.bytes[16] = 'A';
      manager->GetCharacterList().push_back(character);
    }
  }
  ~Stage() {
    manager.reset();
    container.Shutdown();
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  }
  std::string form;
  Application::Misc::SystemConfig config;
  BenchSupport::BootToolkit toolkit;
  BenchSupport::OpeningStoryboard opening;
  Tovi::Markup::Elements::ElementRegistration registration;
  E::TalmereElementContainer container;
  std::unique_ptr<B::BootupManager> manager;
};

// Title (1), account selection (4), character selection (5), deletion (6)
// and deleting (7).
void ScreenKinds(benchmark::internal::Benchmark* bench) {
  BenchSupport::FixedIterations(bench);
  for (const std::int32_t kind : {1, 4, 5, 6, 7}) bench->Arg(kind);
  bench->Unit(benchmark::kMicrosecond);
}

void ScreenOpening(benchmark::State& state) {
  const auto kind = static_cast<std::int32_t>(state.range(0));
  Stage stage(kind);
  stage.manager->SetScreen(kind, 0);
  B::PhaseBase* screen = stage.manager->GetScreen(kind);
  if (screen == nullptr || !WaitLoaded(*screen)) {
    state.SkipWithError("screen form not loaded");
    return;
  }
  stage.manager->ClearCommands();
  stage.opening.Watch(*screen);
  int runs = 0;
  for (auto _ : state) {
    screen->Start(1);
    if (!stage.opening.RunUntil(++runs)) {
      state.SkipWithError("the opening storyboard did not complete");
      return;
    }
    screen->Close();
    stage.manager->ClearCommands();
  }
}
BENCHMARK(ScreenOpening)->Apply(ScreenKinds);

void PlainOpening(benchmark::State& state) {
  const auto kind = static_cast<std::int32_t>(state.range(0));
  Stage stage(kind);
  PlainMenu menu(&stage.container);
  menu.LoadFormFromMemory(stage.form.data(), static_cast<std::uint32_t>(stage.form.size()));
  if (!WaitLoaded(menu)) {
    state.SkipWithError("form not loaded");
    return;
  }
  stage.opening.Watch(menu);
  int runs = 0;
  for (auto _ : state) {
    menu.Open(true);
    if (!stage.opening.RunUntil(++runs)) {
      state.SkipWithError("the opening storyboard did not complete");
      return;
    }
    menu.Close();
  }
}
BENCHMARK(PlainOpening)->Apply(ScreenKinds);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintHeading("Boot screens' openings over the toolkit's (goal: within 1.1x)");
  for (const char* kind : {"1", "4", "5", "6", "7"})
    reporter.PrintRatio(std::string("kind ") + kind, std::string("ScreenOpening/") + kind,
                        std::string("PlainOpening/") + kind);
  benchmark::Shutdown();
  return 0;
}
