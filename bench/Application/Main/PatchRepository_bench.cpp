// The patch repository's list file after each installed file: the list of the
// files not yet installed, rewritten through the program's file layer, against
// writing the same bytes with one fwrite per step. A list of 10,000 patch
// files; the steps measured are the first (9,999 entries left), the middle
// (5,000) and the last (none), each with the same path lengths as the
// program's store folder gives. Goal: within 1.2x per step.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Application/Main/Menu/Bootup/Patch/Repository/PatchRepositoryWork.h"

namespace {

namespace fs = std::filesystem;
using Application::Main::Menu::Bootup::Patch::Repository::PatchListText;
using Component::Patch::PatchInstallContext;
using Yorb::Misc::Utf8String;

constexpr std::uint32_t kFiles = 10000;

struct ListFixture {
  ListFixture() {
    folder = fs::temp_directory_path() / ("patchlist-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string store = (folder / "patch_store").string();
    list.resize(kFiles);
    for (std::uint32_t i = 0; i < kFiles; ++i) {
      char name[48];
      std::snprintf(name, sizeof name, "/v2027.01.01.%05u.zdz", i);
      list[i].path = Utf8String(store + name);
    }
  }
  ~ListFixture() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  // The bytes the program writes after entry `index`: CR LF line ends, as
  // text mode keeps the file format.
  std::string BytesAfter(std::uint32_t index) const {
    std::string bytes;
    for (std::uint32_t i = index + 1; i < kFiles; ++i) {
      bytes.append(list[i].path.GetBuffer(), list[i].path.GetByteLength());
      bytes += "\r\n";
    }
    return bytes;
  }
  fs::path folder;
  std::vector<PatchInstallContext> list;
};

ListFixture& Fixture() {
  static ListFixture fixture;
  return fixture;
}

std::uint32_t StepIndex(std::int64_t which) {
  return which == 0 ? 0 : which == 1 ? kFiles / 2 - 1 : kFiles - 1;
}

// As the patch phase does it: the list's text is made once when the
// installation starts, and each installed file rewrites the list with it.
void BM_ListRewriteThroughRepository(benchmark::State& state) {
  const ListFixture& fixture = Fixture();
  const std::uint32_t index = StepIndex(state.range(0));
  const Utf8String path((fixture.folder / "downloaded_game_patch.list").string());
  const PatchListText text(fixture.list);
  for (auto _ : state) {
    if (!text.WriteRemaining(path, index)) state.SkipWithError("the list could not be written");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fixture.BytesAfter(index).size()));
}

void BM_ListRewriteWithFwrite(benchmark::State& state) {
  const ListFixture& fixture = Fixture();
  const std::uint32_t index = StepIndex(state.range(0));
  const std::string bytes = fixture.BytesAfter(index);
  const std::string path = (fixture.folder / "fwrite.list").string();
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
      state.SkipWithError("the list could not be opened");
      break;
    }
    if (!bytes.empty()) benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(BM_ListRewriteThroughRepository)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListRewriteWithFwrite)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
