// 10,000 small requests through the file thread against plain reads of the
// same files on one thread.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceEvent.h"
#include "Component/source/Resource/ResourceModule.h"
#include "yorb/File/DataPath.h"
#include "yorb/Thread/ThreadManager.h"

namespace {

constexpr int kRequests = 10000;
constexpr int kFiles = 256;
constexpr std::uint32_t kFirstId = 0x05000000;

class Files {
 public:
  Files() {
    root_ = std::filesystem::temp_directory_path() / ("corvane_bench_files_" + std::to_string(getpid()));
    for (int i = 0; i < kFiles; ++i) {
      const std::uint32_t id = kFirstId + static_cast<std::uint32_t>(i);
      char name[40];
      std::snprintf(name, sizeof(name), "data/%02X/%02X/%02X/%02X.DAT", id >> 24, (id >> 16) & 0xFF,
                    (id >> 8) & 0xFF, id & 0xFF);
      const std::filesystem::path file = root_ / name;
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << std::string(256 + i, 'x');
      paths_.push_back(file.string());
    }
    Yorb::File::SetDataRoot(Yorb::Misc::Utf8String(root_.string().c_str()));
  }
  ~Files() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::filesystem::path root_;
  std::vector<std::string> paths_;
};

Files& SharedFiles() {
  static Files files;
  return files;
}

class Counter : public Component::Resource::ResourceEvent {
 public:
  bool OnRead(bool success, Component::Resource::Resource* resource, std::int32_t argument) override {
    ++done;
    if (success) bytes += static_cast<std::uint64_t>(resource->GetSize());
    resource->Release(this, argument, false, false);
    return true;
  }
  int done = 0;
  std::uint64_t bytes = 0;
};

void BM_FileThread_10000Requests(benchmark::State& state) {
  SharedFiles();
  Yorb::Thread::ThreadManager manager;
  Component::Resource::FileThread thread(5000, 5000);
  manager.Add(&thread, 0);
  Component::Resource::ResourceModule module(&thread, 5000);
  for (auto _ : state) {
    Counter counter;
    for (int i = 0; i < kRequests; ++i) {
      // force new: every request is a read of its own
      module.ReadById(kFirstId + static_cast<std::uint32_t>(i % kFiles), 0, 0, false, &counter, i, nullptr, 0, true);
      if ((i & 255) == 255) module.Update();
    }
    while (counter.done < kRequests) module.Update();
    module.Update();
    benchmark::DoNotOptimize(counter.bytes);
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
  module.ReleaseAll();
  manager.Remove(&thread);
}

void BM_PlainRead_10000Files(benchmark::State& state) {
  const std::vector<std::string>& paths = SharedFiles().Paths();
  std::vector<char> buffer(4096);
  for (auto _ : state) {
    std::uint64_t bytes = 0;
    for (int i = 0; i < kRequests; ++i) {
      const int fd = open(paths[static_cast<std::size_t>(i % kFiles)].c_str(), O_RDONLY);
      if (fd < 0) continue;
      const ssize_t n = read(fd, buffer.data(), buffer.size());
      if (n > 0) bytes += static_cast<std::uint64_t>(n);
      close(fd);
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}

BENCHMARK(BM_FileThread_10000Requests)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead_10000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
