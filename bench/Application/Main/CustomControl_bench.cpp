// The map screen and the data-sheet reader side by side with plain peers.
//
// Map frame: a 1280 x 720 view over a 16384 x 16384 pixel map (four pieces
// of 8192 x 8192, 1 pixel a unit) panning one tile (256 units) a frame, with
// 500 marker nodes through the reuse lists and placed by margin; the peer is
// a plain loop computing the same tile set (a set of tile keys kept from
// frame to frame) and the same 500 margins. Goal within 1.5x. A pan leaves
// the marker source as it is, so the frame is the tick's own work: the
// markers pending a data pass (none once the source was read), the view's
// tiles, the draw list and the placement. A second figure sets the source
// again every frame (a full data pass over all markers each time).
//
// Data-sheet reader: 10,000 rows of 8 columns (a text and seven numbers)
// written into the reader's document, against pugixml building the same
// elements and attributes from the same rows. Goal within 1.5x.
//
// Run with --benchmark_repetitions=N.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Application/Main/ToviInterface/CustomControl/MapScreenControl.h"
#include "Application/Main/ToviInterface/CustomControl/TalmereSsdDataReader.h"
#include "Component/source/Excel/ExcelColumnType.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/XmlData/XmlNodes.h"
#include "bench/Misc/RatioSummary.h"
#include "tests/Application/Main/ToviInterface/CustomControl/MemorySheets.h"

namespace {

namespace Controls = Application::Main::ToviInterface::CustomControl;
using Controls::test_support::MemorySheet;
using Controls::test_support::MemorySheets;
using Yorb::Misc::Utf8String;

constexpr float kViewWidth = 1280.0F;
constexpr float kViewHeight = 720.0F;
constexpr float kMapPixels = 16384.0F;
constexpr float kTile = 256.0F;
constexpr int kMarkers = 500;
constexpr int kFramesPerLap = 48;
constexpr std::uint32_t kRows = 10000;
constexpr std::uint32_t kColumns = 8;

// The map sheets: one map of four 8192-pixel pieces.
void AddMapSheets(MemorySheets& sheets) {
  MemorySheet& data = sheets.Add(Controls::kMapDataSheet);
  data.AddInts(1, {1, 1, 0, 0, 0, 1, 10, -1, 0, 0, static_cast<std::int32_t>(kMapPixels),
                   static_cast<std::int32_t>(kMapPixels)});
  MemorySheet& pieces = sheets.Add(Controls::kMapPieceSheet);
  pieces.AddInts(10, {1, -1, 0, 0, 8192, 8192});
  pieces.AddInts(11, {2, -1, 8192, 0, 8192, 8192});
  pieces.AddInts(12, {3, -1, 0, 8192, 8192, 8192});
  pieces.AddInts(13, {4, -1, 8192, 8192, 8192, 8192});
  sheets.Add(Controls::kLayoutSheet);
}

// Marker nodes spread over the map, with "Layout" so they are on it.
struct MarkerNodes {
  MarkerNodes() {
    root = new Tovi::Xml::XmlElement();
    root->SetName(Utf8String("Markers"));
    document.AppendChild(root);
    for (int i = 0; i < kMarkers; ++i) {
      auto* node = new Tovi::Xml::XmlElement();
      node->SetName(Utf8String("Marker"));
      char x[32];
      char z[32];
      std::snprintf(x, sizeof(x), "%d", (i * 7919) % 16384);
      std::snprintf(z, sizeof(z), "%d", 300 + (i * 104729) % 600);
      node->SetAttribute(Utf8String("X"), Utf8String(x));
      node->SetAttribute(Utf8String("Z"), Utf8String(z));
      node->SetAttribute(Utf8String("Layout"), Utf8String("1"));
      root->AppendChild(node);
      positions.push_back(
          {static_cast<float>((i * 7919) % 16384), static_cast<float>(300 + (i * 104729) % 600)});
    }
  }
  Tovi::Xml::XmlDocument document;
  Tovi::Xml::XmlElement* root;
  std::vector<std::pair<float, float>> positions;
};

// The scroll x of frame f: one tile a frame along the map's middle row band.
float FrameScroll(int frame) {
  return kViewWidth / 2.0F + static_cast<float>(frame % kFramesPerLap) * kTile;
}

// The frame loop of the control; `resetSource` sets the marker source again
// every frame, as a markup binding writing it would.
void RunMapFrames(benchmark::State& state, bool resetSource) {
  Tovi::InstallThreadContext();
  MemorySheets sheets;
  AddMapSheets(sheets);
  MarkerNodes markers;
  Controls::CustomControlContext context;
  context.sheets = &sheets;
  {
    Controls::MapScreenControl control(context);
    control.SetInt(Controls::MapScreenControl::kIsDisplayGrid, 0);
    control.SetInt(Controls::MapScreenControl::kRegion, 1);
    control.SetInt(Controls::MapScreenControl::kLayout, 1);
    control.SetInt(Controls::MapScreenControl::kRect, 0);
    control.SetInt(Controls::MapScreenControl::kReady, 1);
    for (int tick = 0; tick < 10 && !control.IsLoaded(); ++tick) {
      control.OnTick(0);
      control.StepLoader();
    }
    if (!control.IsLoaded()) {
      state.SkipWithError("the map did not load");
      return;
    }
    control.SetDataSource(Controls::MapScreenControl::kTypeDataSource, markers.root);
    // The actor pass runs once, so the data markers need not wait for it.
    control.OnTick(0);
    // The markers' one data pass, before the frames.
    control.SetDataSource(Controls::MapScreenControl::kSsdMarkerSource, markers.root);
    control.UpdateSsdMarkers();
    const Tovi::Size size{kViewWidth, kViewHeight};
    int frame = 0;
    std::size_t commands = 0;
    for (auto _ : state) {
      control.SetScrollPosition(FrameScroll(frame++), 600.0F);
      if (resetSource) {
        control.SetDataSource(Controls::MapScreenControl::kSsdMarkerSource, markers.root);
        control.UpdateSsdMarkers();
      }
      control.UpdateView();
      commands += control.RecordDrawing(size).size();
      control.ArrangeMarkers(size);
    }
    benchmark::DoNotOptimize(commands);
  }
  Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
}

void BM_MapFrame_Control(benchmark::State& state) {
  RunMapFrames(state, false);
}
void BM_MapFrame_ControlSourceSetEachFrame(benchmark::State& state) {
  RunMapFrames(state, true);
}

void BM_MapFrame_PlainLoop(benchmark::State& state) {
  MarkerNodes markers;
  std::set<std::pair<int, int>> tiles;
  std::vector<std::array<float, 4>> margins(kMarkers);
  int frame = 0;
  for (auto _ : state) {
    const float sx = FrameScroll(frame++);
    const float sy = 600.0F;
    const float left = sx - kViewWidth / 2.0F;
    const float top = sy - kViewHeight / 2.0F;
    // Drop the tiles that left the view, add the new ones.
    for (auto it = tiles.begin(); it != tiles.end();) {
      const float x = static_cast<float>(it->first) * kTile;
      const float y = static_cast<float>(it->second) * kTile;
      const bool overlaps =
          x < left + kViewWidth + 1.0F && x + kTile > left && y < top + kViewHeight + 1.0F && y + kTile > top;
      it = overlaps ? std::next(it) : tiles.erase(it);
    }
    const int c0 = static_cast<int>(left / kTile);
    const int r0 = static_cast<int>(top / kTile);
    const int c1 = static_cast<int>((left + kViewWidth + 1.0F) / kTile);
    const int r1 = static_cast<int>((top + kViewHeight + 1.0F) / kTile);
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) tiles.insert({c, r});
    }
    // The markers' margins: the same placement arithmetic.
    for (int i = 0; i < kMarkers; ++i) {
      const float t = markers.positions[i].first - sx;
      const float u = markers.positions[i].second - sy;
      if (std::fabs(t) > kViewWidth / 2.0F || std::fabs(u) > kViewHeight / 2.0F) {
        margins[i] = {};
        continue;
      }
      const float px = kViewWidth / 2.0F + t;
      const float py = kViewHeight / 2.0F + u;
      margins[i] = {px, py, kViewWidth - px, kViewHeight - py};
    }
    benchmark::DoNotOptimize(tiles.size());
    benchmark::DoNotOptimize(margins.data());
  }
}

// The rows: a text and seven 32-bit numbers.
void AddRows(MemorySheets& sheets) {
  std::vector<std::uint8_t> types(kColumns, Component::Excel::kColumnS32);
  types[0] = Component::Excel::kColumnString;
  MemorySheet& sheet = sheets.Add("bench_rows", types);
  for (std::uint32_t id = 1; id <= kRows; ++id) {
    std::vector<std::int32_t> cells(kColumns);
    for (std::uint32_t k = 0; k < kColumns; ++k) cells[k] = static_cast<std::int32_t>(id * 31 + k * 7);
    sheet.AddInts(id, cells);
    auto& row = sheet.Row(id);
    row.texts.push_back(std::make_unique<Utf8String>(("row" + std::to_string(id)).c_str()));
    row.values[0].text = row.texts.back().get();
  }
}

// Made once per run, so each benchmark round (and an instruction count of
// the whole program) holds the readers' work and not the rows' making.
MemorySheets& BenchRows() {
  static MemorySheets* const sheets = [] {
    auto* made = new MemorySheets();
    AddRows(*made);
    return made;
  }();
  return *sheets;
}

const char* const kColumnNames[kColumns] = {"Name", "A", "B", "C", "D", "E", "F", "G"};

void BM_SheetRows_Reader(benchmark::State& state) {
  Tovi::InstallThreadContext();
  Controls::CustomControlContext context;
  context.sheets = &BenchRows();
  {
    Controls::TalmereSsdDataReader reader(context);
    reader.SetXPath(Utf8String("/Rows/Row"));
    reader.SetSheetName(Utf8String("bench_rows"));
    reader.SetXmlFormat(Utf8String("Name,A,B,C,D,E,F,G"));
    for (auto _ : state) {
      // A new row selection starts from an empty document.
      reader.SetRow(Utf8String(""));
      reader.SetRow(Utf8String("1-"));
      reader.ReadStep();
      benchmark::DoNotOptimize(reader.GetOwnDocument().GetFirstChild());
    }
  }
  Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
}

void BM_SheetRows_Pugixml(benchmark::State& state) {
  MemorySheet& sheet = *BenchRows().sheets.at("bench_rows");
  for (auto _ : state) {
    pugi::xml_document document;
    pugi::xml_node rows = document.append_child("Rows");
    for (std::uint32_t id = 1; id <= kRows; ++id) {
      const auto& row = sheet.Row(id);
      pugi::xml_node element = rows.append_child("Row");
      element.append_attribute(kColumnNames[0]).set_value(row.values[0].text->GetBuffer());
      // pugixml's own integer formatting, as a user of it would write.
      for (std::uint32_t k = 1; k < kColumns; ++k) {
        element.append_attribute(kColumnNames[k]).set_value(row.values[k].integer);
      }
    }
    benchmark::DoNotOptimize(document.first_child());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // CORVANE_BENCH_ITERATIONS=n runs each benchmark exactly n times once, so
  // that an instruction count (callgrind) divides by a known number.
  const char* fixed = std::getenv("CORVANE_BENCH_ITERATIONS");
  const struct {
    const char* name;
    void (*function)(benchmark::State&);
    benchmark::TimeUnit unit;
  } benchmarks[] = {
      {"BM_MapFrame_Control", &BM_MapFrame_Control, benchmark::kMicrosecond},
      {"BM_MapFrame_ControlSourceSetEachFrame", &BM_MapFrame_ControlSourceSetEachFrame,
       benchmark::kMicrosecond},
      {"BM_MapFrame_PlainLoop", &BM_MapFrame_PlainLoop, benchmark::kMicrosecond},
      {"BM_SheetRows_Reader", &BM_SheetRows_Reader, benchmark::kMillisecond},
      {"BM_SheetRows_Pugixml", &BM_SheetRows_Pugixml, benchmark::kMillisecond},
  };
  for (const auto& entry : benchmarks) {
    auto* run = benchmark::RegisterBenchmark(entry.name, entry.function)->Unit(entry.unit);
    if (fixed != nullptr) run->Iterations(std::atoll(fixed));
  }
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Custom controls");
  summary.PrintRatio("map frame: control / plain loop", "BM_MapFrame_Control", "BM_MapFrame_PlainLoop");
  summary.PrintRatio("map frame, source set each frame: control / plain loop",
                     "BM_MapFrame_ControlSourceSetEachFrame", "BM_MapFrame_PlainLoop");
  summary.PrintRatio("10,000 rows x 8 columns: reader / pugixml", "BM_SheetRows_Reader",
                     "BM_SheetRows_Pugixml");
  benchmark::Shutdown();
  return 0;
}
