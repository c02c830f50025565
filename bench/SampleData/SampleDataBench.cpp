// Making the bundled sample data set: the full profile written, read back by
// the self-check and listed in the manifest, as the build's sample_data step
// does. Counters: the set's size in bytes and its file count. Goal (once all
// scenes are in): under 40 seconds on 2 cores and under 50 MB.
//
// Measured (2026-12-14 and 2026-12-15 with the maps, pinned cores of a loaded 8-core machine, plain
// optimised build): see tools/SampleData/NOTES.md, "Cost".

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/Font/FontWriter.h"
#include "tools/SampleData/SampleClientScripts.h"
#include "tools/SampleData/SampleContent.h"
#include "tools/SampleData/SampleDataSet.h"
#include "tools/SampleData/SampleProfile.h"
#include "tools/SampleData/SampleSceneSheets.h"
#include "tools/SampleData/SampleSheets.h"
#include "tools/SampleData/SampleStartupScreens.h"

namespace {

namespace fs = std::filesystem;

struct SetSize {
  std::uintmax_t bytes = 0;
  std::int64_t files = 0;
};

SetSize MeasureSet(const fs::path& root) {
  SetSize size;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
    if (!entry.is_regular_file()) continue;
    size.bytes += entry.file_size();
    ++size.files;
  }
  return size;
}

void BM_MakeFullSampleData(benchmark::State& state) {
  const fs::path root =
      fs::temp_directory_path() / ("corvane_bench_sample_data_" + std::to_string(::getpid()));
  SetSize size;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(root);
    state.ResumeTiming();
    SampleData::WriteOptions options;
    options.profile = SampleData::FullProfile();
    options.root = root.string();
    std::vector<std::string> problems;
    if (!SampleData::WriteDataSet(options, &problems)) {
      state.SkipWithError(problems.empty() ? "the data set was not written" : problems.front().c_str());
      break;
    }
    state.PauseTiming();
    size = MeasureSet(root);
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(size.bytes);
  state.counters["files"] = static_cast<double>(size.files);
  fs::remove_all(root);
}
BENCHMARK(BM_MakeFullSampleData)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the start-up screens and the sheets add to the set's making: the
// forms, the rating card and the 15 logo frames drawn with the full
// profile's word-mark face (built once, outside the timing), the sheet list
// and its block files, and the forms' read-back. Goal: the whole set's
// making grows by less than 2 seconds. Counters: bytes and files added.
void BM_MakeStartupScreensAndSheets(benchmark::State& state) {
  FontTool::FontBuildOptions options;
  options.fontPath = std::string(SampleData::kFontFolder) + "/" + SampleData::kFontTable[0].ttf;
  options.designSize = SampleData::kFontTable[0].designSize;
  options.codes = FontTool::DefaultCharacterSet();
  options.atlasSize = SampleData::FullProfile().fontAtlas;
  FontTool::BuiltFont font;
  std::string error;
  if (!FontTool::BuildFontFile(options, &font, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::size_t bytes = 0, files = 0;
  for (auto _ : state) {
    std::vector<SampleData::SampleFile> made;
    SampleData::AppendStartupScreenFiles(font, options.atlasSize, &made);
    SampleData::AppendSheetFiles(&made);
    bytes = files = 0;
    for (const SampleData::SampleFile& file : made) {
      if (file.kind == SampleData::FileKind::kToolkitForm)
        benchmark::DoNotOptimize(SampleData::CheckStartupForm(file.path, file.bytes));
      bytes += file.bytes.size();
      ++files;
    }
    benchmark::DoNotOptimize(made);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_MakeStartupScreensAndSheets)->Unit(benchmark::kMillisecond)->Iterations(5);

// Writes the made files below `root` as the set's writer lays them out and
// counts what was written.
void WriteUnder(const std::filesystem::path& root, const std::vector<SampleData::SampleFile>& made,
                std::size_t* bytes, std::size_t* files) {
  *bytes = *files = 0;
  for (const SampleData::SampleFile& file : made) {
    const std::filesystem::path path = root / file.path;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.bytes.data()),
               static_cast<std::streamsize>(file.bytes.size()));
    *bytes += file.bytes.size();
    ++*files;
  }
}

// What the scene sheet list adds: the character sheets' rows found by
// driving the character visual for the eight presets, the list and its
// block files written under a temporary folder, and the self-check's
// read-back of every row a preset waits for. Counters: bytes and files.
void BM_MakeAndCheckSceneSheets(benchmark::State& state) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("corvane_bench_scene_sheets_" + std::to_string(::getpid()));
  std::size_t bytes = 0, files = 0;
  for (auto _ : state) {
    std::vector<SampleData::SampleFile> made;
    SampleData::AppendSceneSheetFiles(&made);
    WriteUnder(root, made, &bytes, &files);
    const SampleData::SampleFile* list = nullptr;
    for (const SampleData::SampleFile& file : made) {
      if (file.kind == SampleData::FileKind::kSheetList) list = &file;
    }
    if (list == nullptr || !SampleData::CheckSceneSheetList(list->bytes, root.string()).empty()) {
      state.SkipWithError("the scene sheet list does not check clean");
      break;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_MakeAndCheckSceneSheets)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the script client's files add to the set's making: the class scripts
// and the static-actor table made and written, then the client started
// headless over them with every class's "_onInit" run. Goal: the whole
// set's making grows by less than 2 seconds. Counters: bytes and files added.
void BM_MakeAndStartClientScripts(benchmark::State& state) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("corvane_bench_scripts_" + std::to_string(::getpid()));
  std::size_t bytes = 0, files = 0;
  for (auto _ : state) {
    std::vector<SampleData::SampleFile> made;
    SampleData::AppendClientScriptFiles(&made);
    WriteUnder(root, made, &bytes, &files);
    const std::vector<std::string> problems = SampleData::CheckClientScripts(root.string());
    if (!problems.empty()) state.SkipWithError(problems.front().c_str());
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_MakeAndStartClientScripts)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
