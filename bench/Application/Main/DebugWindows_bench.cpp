// The debug windows' reader and menus against their plainest peers, side
// by side in one run:
//   - a 4 MB marker list walked field by field with DebugCsv (the names as
//     text, the numbers as floats) against a plain loop over the same lines
//     with memchr and strtof;
//   - 4 MB of integer fields read with DebugCsv against strtol;
//   - a menu of 1,000 marker items built, ticked once and deleted against a
//     toolkit ListBox filled with the same labels directly and deleted.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Application/Main/Element/Window/Debug/DebugCsv.h"
#include "Application/Main/Element/Window/Debug/DebugMenu.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "Component/source/Tovi/Controls/ListBox.h"
#include "Component/source/Tovi/Input/ElementInputBindings.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "bench/Misc/RatioSummary.h"
#include "tools/DebugFile/DebugFileWriter.h"

namespace {

namespace Debug = Application::Main::Element::Window::Debug;
using Yorb::Misc::Utf8String;

constexpr std::size_t kFileBytes = std::size_t{4} << 20;
constexpr int kMenuItems = 1000;

const std::string& MarkerFile() {
  static const std::string text = [] {
    std::vector<Tools::DebugFile::PositionMarker> markers;
    std::size_t bytes = 0;
    for (int i = 0; bytes < kFileBytes; ++i) {
      markers.push_back({"marker" + std::to_string(i),
                         {0.125f * static_cast<float>(i), -3.5f + static_cast<float>(i % 97),
                          1000.0f / static_cast<float>(i + 1)}});
      bytes += 40;
    }
    std::string written =
        Tools::DebugFile::WritePositionMarkerList("Bench", markers, Tools::DebugFile::LineEnd::kCrLf);
    return written;
  }();
  return text;
}

const std::string& IntegerFile() {
  static const std::string text = [] {
    std::string out;
    for (int i = 0; out.size() < kFileBytes; ++i) {
      out += std::to_string(i * 7919 % 1000003) + "," + std::to_string(-i) + "\r\n";
    }
    return out;
  }();
  return text;
}

// Title, then per marker a name and three numbers, as the menus read them.
void DebugCsvMarkers(benchmark::State& state) {
  const std::string& text = MarkerFile();
  for (auto _ : state) {
    Debug::DebugCsv csv(text.data(), text.size());
    Utf8String name;
    csv.ReadText(&name, "");
    csv.NextLine();
    float sum = 0.0f;
    std::size_t markers = 0;
    for (;;) {
      name.Clear();
      csv.ReadText(&name, "");
      csv.NextLine();
      if (name.IsEmpty()) break;
      for (int i = 0; i < 3; ++i) {
        sum += csv.ReadFloat(0.0f);
        csv.NextLine();
      }
      ++markers;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(markers);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DebugCsvMarkers)->Unit(benchmark::kMillisecond);

// The same walk with memchr for the line ends and strtof on each number.
void PlainMarkers(benchmark::State& state) {
  const std::string& text = MarkerFile();
  for (auto _ : state) {
    const char* at = text.data();
    const char* const end = at + text.size();
    auto nextLine = [&](std::string* field) {
      const char* stop = static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(end - at)));
      if (stop == nullptr) stop = end;
      if (field != nullptr) field->assign(at, stop);
      at = stop + (stop < end ? 2 : 0);
    };
    std::string name;
    nextLine(&name);
    float sum = 0.0f;
    std::size_t markers = 0;
    char number[256];
    for (;;) {
      nextLine(&name);
      if (name.empty()) break;
      for (int i = 0; i < 3; ++i) {
        const char* stop =
            static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(end - at)));
        const std::size_t length = static_cast<std::size_t>(stop - at);
        std::memcpy(number, at, length);
        number[length] = '\0';
        sum += std::strtof(number, nullptr);
        at = stop + 2;
      }
      ++markers;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(markers);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(PlainMarkers)->Unit(benchmark::kMillisecond);

void DebugCsvIntegers(benchmark::State& state) {
  const std::string& text = IntegerFile();
  for (auto _ : state) {
    Debug::DebugCsv csv(text.data(), text.size());
    long sum = 0;
    do {
      sum += csv.ReadInt(0);
      sum += csv.ReadInt(0);
    } while (csv.NextLine());
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DebugCsvIntegers)->Unit(benchmark::kMillisecond);

void PlainIntegers(benchmark::State& state) {
  const std::string& text = IntegerFile();
  for (auto _ : state) {
    const char* at = text.data();
    const char* const end = at + text.size();
    long sum = 0;
    char number[256];
    while (at < end) {
      for (const char stopAt : {',', '\r'}) {
        const char* stop =
            static_cast<const char*>(std::memchr(at, stopAt, static_cast<std::size_t>(end - at)));
        const std::size_t length = static_cast<std::size_t>(stop - at);
        std::memcpy(number, at, length);
        number[length] = '\0';
        sum += std::strtol(number, nullptr, 10);
        at = stop + 1;
      }
      ++at;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(PlainIntegers)->Unit(benchmark::kMillisecond);

struct Toolkit {
  Toolkit() {
    ::Tovi::InstallThreadContext();
    ::Tovi::RegisterApplicationRoutedEvents(list);
    ::Tovi::RegisterRoutedEvents(list);
    ::Tovi::Input::InstallInputBindingTranslation();
  }
  ::Tovi::StartupList list;
};

class NoTargets : public Debug::DebugTargets {
 public:
  bool HasChara(std::uint32_t) const override { return false; }
  void SendCharaEvent(std::uint32_t, std::uint32_t, std::span<const std::uint8_t>) override {}
  void SetCharaDirection(std::uint32_t, float) override {}
  void DeleteChara(std::uint32_t) override {}
  Debug::DebugActiveKind GetActiveKind() const override { return Debug::DebugActiveKind::kNone; }
  std::uint32_t GetActiveId() const override { return 0; }
  bool ReadCameraSettings(Debug::DebugCameraSettings&) const override { return false; }
  void WriteCameraSettings(const Debug::DebugCameraSettings&) override {}
  bool HasCamera() const override { return false; }
  void SetCameraPosition(const Debug::DebugVector4&) override {}
  bool HasCutManager() const override { return false; }
  void SetCutMode(std::int32_t) override {}
  void EndCut(std::int32_t, bool) override {}
  void CancelCut() override {}
  void PlayCutByName(const Utf8String&) override {}
  bool HasEffectDebug() const override { return false; }
  void SendEffectDebugEvent(std::uint32_t, std::span<const std::uint8_t>) override {}
  Utf8String GetEffectDebugListName() const override { return {}; }
  bool GetSwitch(Debug::DebugSwitch) const override { return false; }
  void SetSwitch(Debug::DebugSwitch, bool) override {}
  void ShowErrorDialog(std::uint32_t, ErrorDialogCallback, void*) override {}
  void ShowErrorDialogText(std::uint32_t, const Utf8String&, ErrorDialogCallback, void*) override {}
  void ShowErrorDialogNumber(std::uint32_t, std::int32_t, ErrorDialogCallback, void*) override {}
};

const std::vector<Utf8String>& MenuLabels() {
  static const std::vector<Utf8String> labels = [] {
    std::vector<Utf8String> out;
    for (int i = 0; i < kMenuItems; ++i) {
      out.emplace_back(std::to_string(i) + ":>marker" + std::to_string(i) + " P(1.5,0,-2)");
    }
    return out;
  }();
  return labels;
}

void MarkerMenuBuildAndTick(benchmark::State& state) {
  static Toolkit toolkit;
  NoTargets targets;
  const Utf8String item("mkjump");
  for (auto _ : state) {
    Debug::DebugWindow window(targets, Debug::DebugFolders{}, nullptr);
    auto* menu = new Debug::DebugMenu(window, Utf8String("Markers"), true);
    for (const Utf8String& label : MenuLabels()) {
      Debug::AddLabelItem(*menu, item, label);
    }
    window.Tick();
    benchmark::DoNotOptimize(menu->GetItemCount());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kMenuItems);
}
BENCHMARK(MarkerMenuBuildAndTick)->Unit(benchmark::kMillisecond);

void ListBoxFilledDirectly(benchmark::State& state) {
  static Toolkit toolkit;
  for (auto _ : state) {
    ::Tovi::Controls::ListBox list;
    for (const Utf8String& label : MenuLabels()) {
      list.AddTextItem(label);
    }
    benchmark::DoNotOptimize(list.GetItemCount());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kMenuItems);
}
BENCHMARK(ListBoxFilledDirectly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Debug windows");
  summary.PrintRatio("4 MB marker list with DebugCsv / memchr and strtof (goal 1.2)", "DebugCsvMarkers",
                     "PlainMarkers");
  summary.PrintRatio("4 MB integer fields with DebugCsv / strtol (goal 1.2)", "DebugCsvIntegers",
                     "PlainIntegers");
  summary.PrintRatio("1,000-item marker menu built and ticked / a ListBox filled directly (goal 1.3)",
                     "MarkerMenuBuildAndTick", "ListBoxFilledDirectly");
  benchmark::Shutdown();
  return 0;
}
