// A combo box of 50 text items built with its default tree, opened and
// closed once and dropped, against building the same 50 items in a list
// box alone and dropping it. The combo box's own share (popup, text box,
// toggle, dock panel, presenter and the seven bindings) should stay small
// beside the list it shows.
// Run with --benchmark_repetitions=N (medians are used). For instruction
// counts run under callgrind with --toggle-collect='*ComboBoxOpenClose*'
// or '*ListBoxAlone*'.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/ComboBox.h"
#include "Component/source/Tovi/Controls/ListBox.h"
#include "Component/source/Tovi/Data/BindingFactory.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/ElementInputBindings.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "bench/Misc/RatioSummary.h"

namespace {

constexpr int kItems = 50;

class BenchDesktop final : public Tovi::FrameworkElement {
 public:
  BenchDesktop() {
    SetSkinSize(Tovi::Size{});
    SetWidth(1920.0f);
    SetHeight(1080.0f);
  }
  bool IsSearchRoot() const override { return true; }
};

struct Environment {
  Environment() {
    Tovi::InstallThreadContext();
    Tovi::RegisterRoutedEvents(list);
    Tovi::Input::RegisterRoutedCommands(list);
    Tovi::Input::InstallInputBindingTranslation();
    Tovi::Data::InstallBindings();
    Tovi::InputElement::SetThreadDesktop(&desktop);
    for (int i = 0; i < kItems; ++i) {
      texts.emplace_back(("choice " + std::to_string(i)).c_str());
    }
  }
  Tovi::StartupList list;
  BenchDesktop desktop;
  std::vector<Yorb::Misc::Utf8String> texts;
};

Environment& TheEnvironment() {
  static Environment environment;
  return environment;
}

void ComboBoxOpenClose(const Environment& environment) {
  Tovi::Controls::ComboBox combo;
  combo.CreateDefaultTemplate();
  for (const Yorb::Misc::Utf8String& text : environment.texts) {
    combo.AddTextItem(text);
  }
  combo.SetIsDropDownOpen(true);
  combo.SetIsDropDownOpen(false);
  benchmark::DoNotOptimize(combo.GetItemCount());
}

void ListBoxAlone(const Environment& environment) {
  Tovi::Controls::ListBox list;
  for (const Yorb::Misc::Utf8String& text : environment.texts) {
    list.AddTextItem(text);
  }
  benchmark::DoNotOptimize(list.GetItemCount());
}

void BM_Tovi_ComboBoxOpenClose(benchmark::State& state) {
  const Environment& environment = TheEnvironment();
  for (auto _ : state) {
    ComboBoxOpenClose(environment);
  }
}
BENCHMARK(BM_Tovi_ComboBoxOpenClose)->Unit(benchmark::kMicrosecond);

void BM_Plain_ListBoxAlone(benchmark::State& state) {
  const Environment& environment = TheEnvironment();
  for (auto _ : state) {
    ListBoxAlone(environment);
  }
}
BENCHMARK(BM_Plain_ListBoxAlone)->Unit(benchmark::kMicrosecond);

// Both sides hold all the items, and the combo box opened and closed.
void Check() {
  const Environment& environment = TheEnvironment();
  Tovi::Controls::ComboBox combo;
  combo.CreateDefaultTemplate();
  for (const Yorb::Misc::Utf8String& text : environment.texts) {
    combo.AddTextItem(text);
  }
  combo.SetIsDropDownOpen(true);
  const bool opened = combo.GetDefaultTree() != nullptr && combo.GetDefaultTree()->GetPopup().GetIsOpen();
  combo.SetIsDropDownOpen(false);
  Tovi::Controls::ListBox list;
  for (const Yorb::Misc::Utf8String& text : environment.texts) {
    list.AddTextItem(text);
  }
  if (combo.GetItemCount() != kItems || list.GetItemCount() != kItems || !opened ||
      combo.GetDefaultTree()->GetPopup().GetIsOpen()) {
    std::fprintf(stderr, "combo box check failed\n");
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Check();
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("A combo box of 50 items opened and closed (goal: 1.2)");
  summary.PrintRatio("combo box / the same list box alone", "BM_Tovi_ComboBoxOpenClose",
                     "BM_Plain_ListBoxAlone");
  benchmark::Shutdown();
  return 0;
}
