// 10,000 small requests through the file thread against plain reads of the
// same files on one thread, and the file thread's own read of one request
// called directly (no queues, no second thread) between the two. Ends with a
// summary of ratios; run with --benchmark_repetitions=N (medians are used),
// pinned to one core.
//
// What the ratios are made of (perf, task-clock sampling, one core):
// - The direct read is the file thread's own documented work on one request: the file is opened
//   as a LocalFile, its size taken from the open file, a buffer of that size
//   allocated and filled, the file closed. Four system calls (open, the
//   size, read, close) against the plain read's three (which reads into a
//   fixed buffer and needs no size): about 1.5 times the plain read.
//   Opening used to look for a name of another case before every open (a
//   second walk of the whole path) and measured the size by seeking to the
//   end and back (the run-time library then asked for the attributes again to
//   size its buffer, and resynchronised the position at close): eight system
//   calls, 2.6 times the plain read.
// - The request through the thread adds the hand-over. On one core the
//   requester and the file thread share the processor: 10,000 requests do not
//   fit the 5,000 slots of the normal ring, so the requester waits in Push,
//   which retries with SwitchToThread (the documented wait, no sleep), and
//   afterwards the benchmark calls Update until everything came back. The
//   scheduler gives the waiting thread its share of the core whatever it
//   does, and the file thread serves at about half speed while it waits:
//   skipping Update's walks of the indexes (an experiment) left the time
//   unchanged. With both threads on one core the request therefore costs
//   about twice the direct read.
//
// History (medians, pinned to one core of a shared machine; noisy, ratios
// from one process each):
//   before: FileThread / plain 4.3 to 6.2, direct / plain 2.6 to 3.8
//   LocalFile opens the name as written first and takes the size from the
//   file's attributes: FileThread / plain 2.8 to 3.1, direct / plain 1.5
//   2026-12-14, nothing changed (CPU time, one core, load 20-26 on 8 cores):
//   direct / plain 1.45 (89 / 62 ms), FileThread 67 ms CPU but 195 ms wall
//   on the shared core. Profile of the direct read (perf, task-clock, with
//   children): open 29%, read 18%, close 18%, fstat 16% (the size the file is
//   documented to take from the open file), LocalFile::Open 2.5%, the
//   stream's underflow 2%; the rest is the kernel's path walk and the
//   hypervisor. The direct read is the floor of a request through the
//   thread, and its fourth system call and the run-time library stream that
//   LocalFile is documented to read through already make it 1.45-1.5x the
//   plain read; on one core the documented hand-over (Push retrying with
//   SwitchToThread while the ring is full) doubles that. On two cores the
//   request measured 1.15x the plain read.
//   2026-12-14 late, nothing changed (profile only; load ~9 on 8 cores):
//   pinned to one core, FileThread / plain 2.47, direct / plain 1.60
//   (122 / 63 ms CPU); pinned to two cores 2.72 and 1.78 in wall time (the
//   cores are shared with other jobs, so the second thread does not get a
//   core of its own). strace -c of the direct read: exactly four system
//   calls a request (openat, newfstatat, read, close) against the plain
//   read's three, each ~5-7 us here; perf (task-clock, with children) puts
//   63% of the direct read in the system calls (open 31%, read 19%, close
//   17%, fstat 16%), 24% of it in the hypervisor's pvm_irq_enable on their
//   way out. The fstat is LocalFile::GetSize's "size measured at open",
//   which the read needs to size its buffer before reading: with the system
//   calls at this price, four against three alone is 1.33x, above the 1.3
//   goal before any hand-over. The request path adds the requester's side:
//   in a two-core profile the requesting thread's samples are
//   std::_Rb_tree_increment 14%, ResourceModule::Update 10% and
//   IsCollectable 9% -- the benchmark's own wait loop calling Update, whose
//   garbage collection and late-listener pass walk both request indexes on
//   every call (10,000 forced-new requests live in them).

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
#include "bench/Misc/RatioSummary.h"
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
    for (int i = 0; i < kFiles; ++i)
      dataPaths_.push_back(Yorb::File::GetDataFilePath(kFirstId + static_cast<std::uint32_t>(i)));
  }
  ~Files() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  const std::vector<std::string>& Paths() const { return paths_; }
  // The same files as the module names them.
  const std::vector<Yorb::Misc::Utf8String>& DataPaths() const { return dataPaths_; }

 private:
  std::filesystem::path root_;
  std::vector<std::string> paths_;
  std::vector<Yorb::Misc::Utf8String> dataPaths_;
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
      module.ReadById(kFirstId + static_cast<std::uint32_t>(i % kFiles), 0, 0, false, &counter, i, nullptr, 0,
                      true);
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

// The file thread's read of a whole-file request, on this thread.
void BM_FileThreadRead_10000Direct(benchmark::State& state) {
  const std::vector<Yorb::Misc::Utf8String>& paths = SharedFiles().DataPaths();
  for (auto _ : state) {
    std::uint64_t bytes = 0;
    for (int i = 0; i < kRequests; ++i) {
      Component::Resource::Resource request(nullptr, static_cast<std::int32_t>(kFirstId),
                                            paths[static_cast<std::size_t>(i % kFiles)], 0, 0, nullptr,
                                            nullptr, 0);
      request.SetState(Component::Resource::kReadQueued);
      Component::Resource::FileThread::Read(request);
      if (request.GetState() == Component::Resource::kReadDone)
        bytes += static_cast<std::uint64_t>(request.GetSize());
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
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
BENCHMARK(BM_FileThreadRead_10000Direct)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead_10000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("File reads against plain open/read/close of the same files");
  summary.PrintRatio("requests through the file thread / plain reads", "BM_FileThread_10000Requests",
                     "BM_PlainRead_10000Files");
  summary.PrintRatio("file thread's read called directly / plain reads", "BM_FileThreadRead_10000Direct",
                     "BM_PlainRead_10000Files");
  summary.PrintRatio("requests through the file thread / direct reads (the hand-over)",
                     "BM_FileThread_10000Requests", "BM_FileThreadRead_10000Direct");
  benchmark::Shutdown();
  return 0;
}
