// Row look-up by id in a loaded data sheet, as the game's code does every
// frame (one handle per look-up: find, read two columns, release), against a
// std::unordered_map and a sorted vector holding the same rows. The sheet is
// written with the sheet writer, read through a resource module and loaded
// completely before timing: once with the whole sheet cached ("cache" 0) and
// once with a map cache large enough for every row. Ends with a summary of
// ratios; run with --benchmark_repetitions=N (medians are used).
//
// First measurement (one core of a shared machine, medians of 5, 1,000
// look-ups): whole-sheet cache 25 us, map cache 60 us, unordered_map 3.7 us,
// sorted vector 12.8 us (6.8 / 2.0 and 16.2 / 4.7). perf (whole-sheet cache):
// GetEntry and the handle, then each GetInt resolving the column (its type,
// its physical column) on every read.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "bench/Misc/RatioSummary.h"
#include "support/ServeFileThread.h"
#include "tools/Sheet/SheetWriter.h"
#include "yorb/File/DataPath.h"

namespace {

using Component::Excel::ExcelEntry;
using Component::Excel::ExcelHandle;
using Component::Excel::ExcelSheet;
using Tools::Sheet::SheetValue;

constexpr std::uint32_t kFirstId = 1000;
constexpr std::uint32_t kRows = 2000;
constexpr int kLookups = 1000;  // per iteration
// Fewer than the file thread's normal ring holds.
constexpr std::uint32_t kRequestsPerPump = 500;
const std::vector<std::string> kTypes = {"u32", "s16", "float", "str", "u8"};

// The two columns a look-up reads.
struct Row {
  std::int32_t value;
  std::int32_t small;
};

std::int32_t ValueOf(std::uint32_t id) {
  return static_cast<std::int32_t>(id * 7u + 3u);
}
std::int32_t SmallOf(std::uint32_t id) {
  return static_cast<std::int32_t>(id % 300) - 150;
}

// Ids asked for, in a fixed random order over the sheet.
const std::vector<std::uint32_t>& LookupIds() {
  static const std::vector<std::uint32_t> ids = [] {
    std::mt19937 random(7);
    std::vector<std::uint32_t> out;
    for (int i = 0; i < kLookups; ++i) out.push_back(kFirstId + static_cast<std::uint32_t>(random() % kRows));
    return out;
  }();
  return ids;
}

// A data root holding one sheet's block and enable files, a resource module
// over a file thread served on this thread, and the sheet built from its
// definition in a sheet list.
class LoadedSheet {
 public:
  explicit LoadedSheet(const std::string& cache)
      : root_(std::filesystem::temp_directory_path() /
              ("corvane_bench_sheet_" + std::to_string(::getpid()) + "_" + cache)),
        thread_(100, 1000),
        resources_(&thread_, 1000) {
    std::vector<std::string> rows;
    for (std::uint32_t i = 0; i < kRows; ++i) {
      const std::uint32_t id = kFirstId + i;
      rows.push_back(Tools::Sheet::EncodeRow(
          kTypes, {SheetValue::Int(ValueOf(id)), SheetValue::Int(SmallOf(id)), SheetValue::Real(0.5f * i),
                   SheetValue::Bytes("row " + std::to_string(id)), SheetValue::Int(i & 0xFF)}));
    }
    // Rows with a text vary in length: their ends are in an offsets file.
    const Tools::Sheet::BlockFiles block = Tools::Sheet::BuildBlock(rows);
    Tools::Sheet::WriteFileBytes(root_.string() + "/bench.dat", block.data);
    Tools::Sheet::WriteFileBytes(root_.string() + "/bench.off", block.offsets);
    Tools::Sheet::WriteFileBytes(root_.string() + "/bench.enable",
                                 Tools::Sheet::BuildEnable({{kFirstId, kRows}}));
    Yorb::File::SetDataRoot(Yorb::Misc::Utf8String(root_.string().c_str()));

    Tools::Sheet::SheetDefinition definition;
    definition.name = "bench";
    definition.types = kTypes;
    definition.indexes = {"0", "1", "2", "3", "4"};
    definition.columnCount = std::to_string(kTypes.size());
    definition.columnMax = std::to_string(kTypes.size());
    definition.cache = cache;
    definition.blocks.push_back(Tools::Sheet::BlockDefinition{
        "/bench.dat", std::to_string(kFirstId), std::to_string(kRows), "/bench.off", "/bench.enable"});
    text_ = Tools::Sheet::BuildSheetList({definition});
    parser_.Parse(text_.data(), static_cast<std::int32_t>(text_.size()));
    const auto elements = parser_.GetDocument()->GetElementsByName("sheet");
    if (elements.empty()) return;
    sheet_ = std::make_unique<ExcelSheet>(&resources_, elements.at(0), Yorb::Misc::Utf8String("bench"),
                                          Yorb::Misc::Utf8String(""));
    // Ask for every row until all have come (a map cache loads them on demand).
    for (int round = 0; round < 20 && !AllLoaded(); ++round) Pump();
  }
  ~LoadedSheet() {
    sheet_.reset();
    resources_.ReleaseAll();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  ExcelSheet* Sheet() const { return sheet_.get(); }

  // Asks for every row (a map cache loads them on demand, one read each),
  // serving the reads before the file thread's ring fills; true when every
  // row was there.
  bool AllLoaded() {
    if (!sheet_) return false;
    bool all = true;
    for (std::uint32_t i = 0; i < kRows; ++i) {
      ExcelHandle* handle = sheet_->GetEntry(kFirstId + i);
      if (handle == nullptr) {
        all = false;
      } else {
        handle->Release();
      }
      if (i % kRequestsPerPump == kRequestsPerPump - 1) Pump();
    }
    return all;
  }

 private:
  void Pump() { ResourceTest::ServeUntilSettled(thread_, resources_, 50); }

  std::filesystem::path root_;
  Component::Resource::FileThread thread_;
  Component::Resource::ResourceModule resources_;
  std::string text_;
  Component::Xml::DOMParser parser_;
  std::unique_ptr<ExcelSheet> sheet_;
};

void SheetLookups(benchmark::State& state, const char* cache) {
  LoadedSheet loaded(cache);
  if (!loaded.AllLoaded()) {
    state.SkipWithError("the sheet did not load");
    return;
  }
  ExcelSheet* sheet = loaded.Sheet();
  const std::vector<std::uint32_t>& ids = LookupIds();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (std::uint32_t id : ids) {
      ExcelHandle* handle = sheet->GetEntry(id);
      if (handle == nullptr) continue;
      const ExcelEntry* entry = handle->GetValue();
      sum += entry->GetInt(0) + entry->GetInt(1);
      handle->Release();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_Sheet_CacheAll(benchmark::State& state) {
  SheetLookups(state, "0");
}
void BM_Sheet_CacheMap(benchmark::State& state) {
  SheetLookups(state, std::to_string(kRows).c_str());
}

void BM_UnorderedMap(benchmark::State& state) {
  std::unordered_map<std::uint32_t, Row> rows;
  for (std::uint32_t i = 0; i < kRows; ++i)
    rows[kFirstId + i] = Row{ValueOf(kFirstId + i), SmallOf(kFirstId + i)};
  const std::vector<std::uint32_t>& ids = LookupIds();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (std::uint32_t id : ids) {
      auto it = rows.find(id);
      if (it == rows.end()) continue;
      sum += it->second.value + it->second.small;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_SortedVector(benchmark::State& state) {
  std::vector<std::pair<std::uint32_t, Row>> rows;
  for (std::uint32_t i = 0; i < kRows; ++i)
    rows.emplace_back(kFirstId + i, Row{ValueOf(kFirstId + i), SmallOf(kFirstId + i)});
  const std::vector<std::uint32_t>& ids = LookupIds();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (std::uint32_t id : ids) {
      auto it = std::lower_bound(
          rows.begin(), rows.end(), id,
          [](const std::pair<std::uint32_t, Row>& row, std::uint32_t key) { return row.first < key; });
      if (it == rows.end() || it->first != id) continue;
      sum += it->second.value + it->second.small;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

BENCHMARK(BM_Sheet_CacheAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sheet_CacheMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnorderedMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortedVector)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Sheet row look-ups by id (1,000 of 2,000 rows), against plain containers");
  for (const char* sheet : {"BM_Sheet_CacheAll", "BM_Sheet_CacheMap"}) {
    summary.PrintRatio(std::string(sheet + 3) + " / unordered_map", sheet, "BM_UnorderedMap");
    summary.PrintRatio(std::string(sheet + 3) + " / sorted vector", sheet, "BM_SortedVector");
  }
  benchmark::Shutdown();
  return 0;
}
