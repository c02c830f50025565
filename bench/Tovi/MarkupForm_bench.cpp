// Loading a form of 500 markup elements (parse, walk, element creation) into
// a container with the toolkit's element classes, side by side with the
// plainest peer: pugixml's parse of the same text plus a walk that reads
// every element's name and every attribute. The container and its elements
// are destroyed outside the timed part. Goal: within 2x. Two more runs take
// the load apart: the DOM parse alone, and the same walk with every element
// row making a plain panel (naming, attributes, attaching, no control
// templates). The property registration is closed first, as the desktop
// window closes it in the program. Run with --benchmark_repetitions=N
// (medians are used). For instruction counts run under callgrind with
// --toggle-collect='Tovi::Markup::XamlReader::LoadFromMemory*' (or
// '*BM_Pugi_ParseAndWalk*') and a filter to one benchmark.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Markup/ElementTable.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/PropertyRegistry.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "Component/source/Xml/DOMParser.h"
#include "bench/Misc/RatioSummary.h"

namespace {

constexpr int kPanels = 49;
constexpr int kElementCount = 500;

const char* const kChildren[] = {
    R"(<TextBlock Name="Text_%d" Width="120" Height="20">Caption %d</TextBlock>)",
    R"(<Button Name="Button_%d" Width="80" Height="24" Margin="2,2,2,2">Ok %d</Button>)",
    R"(<Label Name="Label_%d" Width="60">Label %d</Label>)",
    R"(<Image Name="Image_%d" Width="32" Height="32" Tag="%d"/>)",
    R"(<ProgressBar Name="Bar_%d" Width="100" Height="8" Tag="%d"/>)",
    R"(<CheckBox Name="Check_%d" Width="16" Height="16" Tag="%d"/>)",
    R"(<Border Width="40" Height="40" Tag="%d %d"/>)",
    R"(<TextBlock Width="200" Height="20">Line %d of %d</TextBlock>)",
    R"(<Button Width="80" Height="24">Cancel %d %d</Button>)",
};

// The form: a window with a grid of 3 x 3 definitions and 49 stack panels
// of 9 elements each: 500 elements in all.
const std::string& FormText() {
  static const std::string text = [] {
    std::string form =
        R"(<?xml version="1.0" encoding="utf-8"?>)"
        "\n"
        R"(<Window xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation" Name="Window_Bench" Width="640" Height="480">)"
        "\n<Grid Name=\"Grid_Main\">\n<Grid.ColumnDefinitions><ColumnDefinition "
        "Width=\"100\"/><ColumnDefinition/>"
        "<ColumnDefinition Width=\"2*\"/></Grid.ColumnDefinitions>\n<Grid.RowDefinitions><RowDefinition "
        "Height=\"Auto\"/><RowDefinition/><RowDefinition Height=\"40\"/></Grid.RowDefinitions>\n";
    char line[256];
    int serial = 0;
    for (int panel = 0; panel < kPanels; ++panel) {
      std::snprintf(line, sizeof line, "<StackPanel Name=\"Panel_%d\" Grid.Column=\"%d\" Grid.Row=\"%d\">\n",
                    panel, panel % 3, (panel / 3) % 3);
      form += line;
      for (const char* child : kChildren) {
        std::snprintf(line, sizeof line, child, serial, serial);
        ++serial;
        form += line;
        form += '\n';
      }
      form += "</StackPanel>\n";
    }
    form += "</Grid>\n</Window>\n";
    return form;
  }();
  return text;
}

void EnsureRegistration() {
  static const auto registration = [] {
    auto made = Tovi::Registration::RegisterToolkit({});
    Tovi::PropertyRegistry::Get().Close();
    return made;
  }();
  static_cast<void>(registration);
}

Tovi::FrameworkElement* MakePanel() {
  return new Tovi::Controls::Panel();
}

// Every element row makes a plain panel while it lives.
class PlainPanels {
 public:
  PlainPanels() {
    for (const Tovi::Markup::ElementRow& row : Tovi::Markup::GetElementRows()) {
      if (row.kind == Tovi::Markup::RowKind::kElement) {
        creators_.Register(row.tag, Tovi::Markup::ElementCreator{&MakePanel, nullptr});
      }
    }
    const Tovi::Markup::ElementCreators* installed = Tovi::Markup::ElementCreators::GetInstalled();
    creators_.gridPosition = installed->gridPosition;
    creators_.dock = installed->dock;
    previous_ = Tovi::Markup::ElementCreators::Install(&creators_);
  }
  PlainPanels(const PlainPanels&) = delete;
  PlainPanels& operator=(const PlainPanels&) = delete;
  ~PlainPanels() { Tovi::Markup::ElementCreators::Install(previous_); }

 private:
  Tovi::Markup::ElementCreators creators_;
  const Tovi::Markup::ElementCreators* previous_ = nullptr;
};

std::unique_ptr<Tovi::Markup::XamlControlContainer> LoadForm(const std::string& text) {
  return Tovi::Markup::XamlReader::LoadFromMemory(text.data(), static_cast<std::uint32_t>(text.size()));
}

// What the peer reads: every element's name and every attribute's name
// and value, summed so nothing is thrown away.
struct WalkSums {
  std::size_t elements = 0;
  std::size_t bytes = 0;
};

void PugiWalkNode(const pugi::xml_node& node, WalkSums& sums) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element) {
      ++sums.elements;
      sums.bytes += std::char_traits<char>::length(child.name());
      for (pugi::xml_attribute attribute = child.first_attribute(); attribute;
           attribute = attribute.next_attribute()) {
        sums.bytes += std::char_traits<char>::length(attribute.name()) +
                      std::char_traits<char>::length(attribute.value());
      }
    } else if (child.type() == pugi::node_pcdata) {
      sums.bytes += std::char_traits<char>::length(child.value());
    }
    PugiWalkNode(child, sums);
  }
}

WalkSums PugiWalk(const std::string& text) {
  pugi::xml_document document;
  document.load_buffer(text.data(), text.size());
  WalkSums sums;
  PugiWalkNode(document, sums);
  return sums;
}

// Loads the form once per iteration; its release is left out of the time.
void RunLoads(benchmark::State& state) {
  const std::string& text = FormText();
  for (auto _ : state) {
    std::unique_ptr<Tovi::Markup::XamlControlContainer> container = LoadForm(text);
    benchmark::DoNotOptimize(container->GetNameCount());
    state.PauseTiming();
    container.reset();
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
    state.ResumeTiming();
  }
}

void BM_Tovi_LoadForm(benchmark::State& state) {
  EnsureRegistration();
  RunLoads(state);
}
BENCHMARK(BM_Tovi_LoadForm)->Unit(benchmark::kMicrosecond);

void BM_Tovi_LoadFormPlainPanels(benchmark::State& state) {
  EnsureRegistration();
  PlainPanels panels;
  RunLoads(state);
}
BENCHMARK(BM_Tovi_LoadFormPlainPanels)->Unit(benchmark::kMicrosecond);

void BM_Dom_Parse(benchmark::State& state) {
  const std::string& text = FormText();
  for (auto _ : state) {
    Component::Xml::DOMParser parser;
    parser.Parse(text.data(), static_cast<std::int32_t>(text.size()));
    benchmark::DoNotOptimize(parser.GetDocument());
  }
}
BENCHMARK(BM_Dom_Parse)->Unit(benchmark::kMicrosecond);

void BM_Pugi_ParseAndWalk(benchmark::State& state) {
  const std::string& text = FormText();
  for (auto _ : state) {
    WalkSums sums = PugiWalk(text);
    benchmark::DoNotOptimize(sums);
  }
}
BENCHMARK(BM_Pugi_ParseAndWalk)->Unit(benchmark::kMicrosecond);

// Both sides see the same 500 elements; the toolkit names the 49 panels,
// the grid, the window and six of every nine panel children.
void CheckSameForm() {
  EnsureRegistration();
  const WalkSums sums = PugiWalk(FormText());
  std::unique_ptr<Tovi::Markup::XamlControlContainer> container = LoadForm(FormText());
  if (sums.elements != kElementCount || container->GetRootWindow() == nullptr ||
      container->GetNameCount() < static_cast<std::size_t>(kPanels * 7 + 2)) {
    std::fprintf(stderr, "form differs: %zu elements walked, %zu names registered\n", sums.elements,
                 container->GetNameCount());
    std::abort();
  }
  container.reset();
  Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
}

}  // namespace

int main(int argc, char** argv) {
  CheckSameForm();
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Loading a form of 500 elements (goal: 2)");
  summary.PrintRatio("toolkit load / pugixml parse and walk", "BM_Tovi_LoadForm", "BM_Pugi_ParseAndWalk");
  summary.PrintRatio("load making plain panels / pugixml parse and walk", "BM_Tovi_LoadFormPlainPanels",
                     "BM_Pugi_ParseAndWalk");
  summary.PrintRatio("DOM parse alone / pugixml parse and walk", "BM_Dom_Parse", "BM_Pugi_ParseAndWalk");
  benchmark::Shutdown();
  return 0;
}
