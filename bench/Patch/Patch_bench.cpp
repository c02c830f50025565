// The patch applier and reader side by side with the plain work they stand
// on, over one tree of 2,000 files in 40 folders:
//   - applying a patch of zlib blocks (about 200 MiB; check pass, then apply
//     pass) into an empty root, against a loop that inflates the same zlib
//     streams with zlib and writes the same files;
//   - applying the same tree as stored blocks, against `cp -r` of the files;
//   - reading and checking the zlib patch (every chunk's CRC, data skipped),
//     against zlib's crc32 over the file's bytes read with read();
//   - beside them, the checks the format asks of every new byte alone: the
//     new files read with read(), CRC-32 and SHA-1 of each (the applier's own
//     Crc32 and Sha1), which `cp -r` does not do; and the same with the files
//     written with write() (the bound those checks set on a copy).
// CORVANE_PATCH_BENCH_MIB sets the zlib patch's size (default 200);
// CORVANE_PATCH_BENCH_DIR names a folder that keeps the trees and patches
// between runs (made on the first run, reused after; the caller removes it).
// Every run also reports "cpu_ms": processor time of the whole process and its
// children (all threads, and `cp`) per iteration. Ends with the ratios; run
// with --benchmark_repetitions=N (medians are used).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Component/source/Patch/ZuDudezApply.h"
#include "Component/source/Patch/ZuDudezReader.h"
#include "bench/Misc/RatioSummary.h"
#include "tools/Patch/TreePatch.h"
#include "yorb/Crypt/Crc32.h"
#include "yorb/Crypt/Sha1.h"

namespace {

namespace fs = std::filesystem;
using Component::Patch::Apply;
using Component::Patch::ZuDudezApply;
using Component::Patch::ZuDudezReader;
using Yorb::Misc::Utf8String;

constexpr int kFiles = 2000;
constexpr int kFolders = 40;
constexpr std::size_t kIoSize = 64 * 1024;
constexpr std::uint64_t kMiB = 1 << 20;

struct PackedFile {
  std::string path;
  std::uint32_t size;
};

// The trees, patches and the peer's pack of zlib streams, made once.
struct BenchData {
  fs::path folder;
  fs::path tree;
  fs::path zlibPatch;
  fs::path storedPatch;
  fs::path pack;  // the zlib patch's streams back to back, for the peer
  std::vector<PackedFile> packed;
  std::vector<fs::path> files;  // the tree's files, for the checking peer
  std::uint64_t treeBytes = 0;
  std::uint64_t zlibBytes = 0;
  bool ready = false;
  bool keep = false;

  BenchData() {
    const char* kept = std::getenv("CORVANE_PATCH_BENCH_DIR");
    if (kept && *kept) {
      keep = true;
      folder = kept;
      std::error_code ignored;
      fs::create_directories(folder, ignored);
    } else {
      const char* temp = std::getenv("TMPDIR");
      std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/corvane_patch_bench_XXXXXX";
      if (!::mkdtemp(pattern.data())) return;
      folder = pattern;
    }
    tree = folder / "tree";
    zlibPatch = folder / "zlib.zdz";
    storedPatch = folder / "stored.zdz";
    pack = folder / "streams.pack";
    const fs::path stamp = folder / "made";
    if (keep && fs::exists(stamp)) {
      for (const auto& file : fs::recursive_directory_iterator(tree))
        if (file.is_regular_file()) treeBytes += file.file_size();
    } else {
      const char* mib = std::getenv("CORVANE_PATCH_BENCH_MIB");
      const std::uint64_t target = (mib ? std::strtoull(mib, nullptr, 10) : 200) * kMiB;
      MakeTree(target);
      Tools::Patch::TreePatchOptions options;
      options.compression = 'Z';
      std::string error;
      if (!Tools::Patch::WriteTreePatch("", tree.string(), zlibPatch.string(), options, nullptr, &error))
        return;
      options.compression = 'N';
      if (!Tools::Patch::WriteTreePatch("", tree.string(), storedPatch.string(), options, nullptr, &error))
        return;
      if (keep) std::ofstream(stamp) << "made\n";
    }
    zlibBytes = fs::file_size(zlibPatch);
    for (const auto& file : fs::recursive_directory_iterator(tree))
      if (file.is_regular_file()) files.push_back(file.path());
    ready = MakePack();
    std::fprintf(stderr,
                 "patch bench: %d files, %.1f MiB of files, zlib patch %.1f MiB, stored patch %.1f MiB\n",
                 kFiles, treeBytes / double(kMiB), zlibBytes / double(kMiB),
                 fs::file_size(storedPatch) / double(kMiB));
  }
  ~BenchData() {
    std::error_code ignored;
    if (keep) {
      fs::remove_all(folder / "dest", ignored);
    } else if (!folder.empty()) {
      fs::remove_all(folder, ignored);
    }
  }

  // Game-data-like content: runs of noise between repeated stretches, so that
  // zlib halves it about.
  void MakeTree(std::uint64_t zlibTarget) {
    std::mt19937_64 random(7);
    const std::uint64_t rawTarget = zlibTarget * 2;
    const std::uint64_t average = rawTarget / kFiles;
    for (int i = 0; i < kFiles; ++i) {
      const std::uint64_t size = average / 2 + random() % average;
      std::string content;
      content.reserve(size);
      while (content.size() < size) {
        const std::size_t run = 16 + random() % 48;
        if (random() % 2 == 0 || content.size() < 256) {
          for (std::size_t k = 0; k < run; ++k) content.push_back(static_cast<char>(random()));
        } else {
          const std::size_t from = content.size() - 256 + random() % 200;
          for (std::size_t k = 0; k < run; ++k) content.push_back(content[from + k]);
        }
      }
      content.resize(size);
      const fs::path file =
          tree / ("folder" + std::to_string(i % kFolders)) / ("file" + std::to_string(i) + ".dat");
      fs::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << content;
      treeBytes += size;
    }
  }

  // Collects the zlib streams of the patch, as the peer reads them.
  bool MakePack() {
    struct Collect {
      std::FILE* out;
      std::vector<PackedFile>* packed;
      std::string path;
      int Entry(const Utf8String& entry, unsigned int, void*) {
        path = entry.GetBuffer();
        return 0;
      }
      int Block(const Component::Patch::DeltaDataHeaderV2& header, void*) {
        packed->push_back({path, header.dataSize});
        return 0;
      }
      int Data(const unsigned char* bytes, unsigned int count, unsigned int, void*) {
        return std::fwrite(bytes, 1, count, out) == count ? 0 : -1;
      }
    };
    std::FILE* out = std::fopen(pack.c_str(), "wb");
    if (!out) return false;
    Collect collect{out, &packed, {}};
    ZuDudezReader reader;
    reader.OnEntryBegin.Set(&collect, &Collect::Entry);
    reader.OnBlockHeader.Set(&collect, &Collect::Block);
    reader.OnBlockData.Set(&collect, &Collect::Data);
    const bool read = reader.Read(Utf8String(zlibPatch.string()), nullptr);
    return std::fclose(out) == 0 && read;
  }
};

BenchData& Data() {
  static BenchData data;
  return data;
}

fs::path Destination() {
  return Data().folder / "dest";
}

void EmptyDestination() {
  fs::remove_all(Destination());
  fs::create_directories(Destination());
}

// Processor time of this process (all its threads) and of its waited-for
// children, in milliseconds.
double ProcessorMs() {
  double total = 0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    struct rusage usage {};
    ::getrusage(who, &usage);
    total += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  }
  return total;
}

// Adds up the processor time of the timed parts of a benchmark's iterations.
class ProcessorClock {
 public:
  void Start() { started_ = ProcessorMs(); }
  void Stop() { total_ += ProcessorMs() - started_; }
  void Report(benchmark::State& state) const {
    state.counters["cpu_ms"] = benchmark::Counter(total_, benchmark::Counter::kAvgIterations);
  }

 private:
  double started_ = 0;
  double total_ = 0;
};

// Runs `body` once an iteration, timed, with the processor time beside it;
// `fresh` empties the destination before each iteration, untimed.
template <class Body>
void RunTimed(benchmark::State& state, std::uint64_t bytes, bool fresh, Body body) {
  if (!Data().ready) {
    state.SkipWithError("no bench data");
    return;
  }
  ProcessorClock clock;
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      EmptyDestination();
      state.ResumeTiming();
    }
    clock.Start();
    body();
    clock.Stop();
  }
  clock.Report(state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

bool RefuseApplyPass(const Component::Patch::ApplyCheckResult&, void*) {
  return false;
}

void ApplyPatchFile(benchmark::State& state, const fs::path& patch, std::int32_t mode,
                    bool checkOnly = false) {
  RunTimed(state, Data().treeBytes, true, [&] {
    ZuDudezApply apply(Utf8String(patch.string()), Utf8String(Destination().string()), -1, -1);
    apply.GetLog().SetSink([](const char*) {});
    if (checkOnly) apply.OnCheckResult.Set(RefuseApplyPass);
    if (apply.ApplyPatch(mode, nullptr) == checkOnly) state.SkipWithError("apply failed");
  });
}

void Patch_ApplyZlib(benchmark::State& state) {
  ApplyPatchFile(state, Data().zlibPatch, Apply::kModeCheckThenApply);
}

void Patch_ApplyZlibNoCheck(benchmark::State& state) {
  ApplyPatchFile(state, Data().zlibPatch, Apply::kModeApply);
}

void Patch_CheckZlib(benchmark::State& state) {
  ApplyPatchFile(state, Data().zlibPatch, Apply::kModeCheckThenApply, true);
}

void Patch_ApplyStored(benchmark::State& state) {
  ApplyPatchFile(state, Data().storedPatch, Apply::kModeCheckThenApply);
}

void Patch_CheckStored(benchmark::State& state) {
  ApplyPatchFile(state, Data().storedPatch, Apply::kModeCheckThenApply, true);
}

void Patch_ApplyStoredNoCheck(benchmark::State& state) {
  ApplyPatchFile(state, Data().storedPatch, Apply::kModeApply);
}

bool WriteAllBytes(int fd, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t put = ::write(fd, bytes, count);
    if (put <= 0) return false;
    bytes += put;
    count -= static_cast<std::size_t>(put);
  }
  return true;
}

// The limit: read each stream, inflate it with zlib, write the file.
void Peer_InflateAndWrite(benchmark::State& state) {
  std::vector<std::uint8_t> in(kIoSize);
  std::vector<std::uint8_t> out(kIoSize);
  RunTimed(state, Data().treeBytes, true, [&] {
    const int pack = ::open(Data().pack.c_str(), O_RDONLY | O_CLOEXEC);
    for (const PackedFile& file : Data().packed) {
      const fs::path target = Destination() / file.path;
      ::mkdir(target.parent_path().c_str(), 0777);
      const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      z_stream stream{};
      inflateInit(&stream);
      std::uint32_t left = file.size;
      int result = Z_OK;
      while (result != Z_STREAM_END) {
        if (stream.avail_in == 0 && left > 0) {
          const std::size_t want = left < kIoSize ? left : kIoSize;
          const ssize_t got = ::read(pack, in.data(), want);
          if (got <= 0) break;
          left -= static_cast<std::uint32_t>(got);
          stream.next_in = in.data();
          stream.avail_in = static_cast<uInt>(got);
        }
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        result = inflate(&stream, Z_NO_FLUSH);
        if (result < 0) break;
        WriteAllBytes(fd, out.data(), out.size() - stream.avail_out);
      }
      inflateEnd(&stream);
      ::close(fd);
      if (result != Z_STREAM_END) state.SkipWithError("inflate failed");
    }
    ::close(pack);
  });
}

void Peer_CopyTree(benchmark::State& state) {
  const std::string command = "cp -r '" + Data().tree.string() + "/.' '" + Destination().string() + "'";
  RunTimed(state, Data().treeBytes, true, [&] {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
  });
}

// Reads a file in the applier's 64 KiB pieces with read(), takes the CRC-32
// and SHA-1 of each piece with the applier's own functions, and writes it to
// `out` with write() when that is open; a word made of both results.
std::uint32_t ReadAndCheckFile(const fs::path& path, int out, std::vector<std::uint8_t>& buffer,
                               benchmark::State& state) {
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::uint32_t crc = 0;
  Yorb::Crypt::Sha1Context context;
  Yorb::Crypt::Sha1::Reset(&context);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got <= 0) break;
    crc = Yorb::Crypt::Crc32::Compute(crc, buffer.data(), static_cast<std::uint32_t>(got));
    Yorb::Crypt::Sha1::Input(&context, buffer.data(), static_cast<std::uint32_t>(got));
    if (out >= 0 && !WriteAllBytes(out, buffer.data(), static_cast<std::size_t>(got)))
      state.SkipWithError("write failed");
  }
  ::close(in);
  std::uint8_t digest[20];
  Yorb::Crypt::Sha1::Result(&context, digest);
  return crc ^ digest[0];
}

// What the format makes the applier do with every new byte besides writing
// it: read it (from the patch), CRC-32 it (each chunk) and SHA-1 it (each
// block's new digest). Here over the new files.
void Peer_ReadCrcSha1(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(kIoSize);
  RunTimed(state, Data().treeBytes, false, [&] {
    std::uint32_t results = 0;
    for (const fs::path& path : Data().files) results ^= ReadAndCheckFile(path, -1, buffer, state);
    benchmark::DoNotOptimize(results);
  });
}

// The same checks with the writes: each new file read, checked and written
// to the destination, one thread. What the stored patch's prescribed checks
// leave of `cp -r`.
void Peer_ReadCrcSha1Write(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(kIoSize);
  const std::size_t treePrefix = Data().tree.string().size() + 1;
  RunTimed(state, Data().treeBytes, true, [&] {
    std::uint32_t results = 0;
    for (const fs::path& path : Data().files) {
      const fs::path target = Destination() / path.string().substr(treePrefix);
      ::mkdir(target.parent_path().c_str(), 0777);
      const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (out < 0) state.SkipWithError("open failed");
      results ^= ReadAndCheckFile(path, out, buffer, state);
      ::close(out);
    }
    benchmark::DoNotOptimize(results);
  });
}

void Patch_ReadAndCheck(benchmark::State& state) {
  RunTimed(state, Data().zlibBytes, false, [&] {
    ZuDudezReader reader;
    if (!reader.Read(Utf8String(Data().zlibPatch.string()), nullptr)) state.SkipWithError("read failed");
  });
}

void Peer_ReadCrc32(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(kIoSize);
  RunTimed(state, Data().zlibBytes, false, [&] {
    const int fd = ::open(Data().zlibPatch.c_str(), O_RDONLY | O_CLOEXEC);
    uLong crc = crc32(0, nullptr, 0);
    for (;;) {
      const ssize_t got = ::read(fd, buffer.data(), buffer.size());
      if (got <= 0) break;
      crc = crc32(crc, buffer.data(), static_cast<uInt>(got));
    }
    ::close(fd);
    benchmark::DoNotOptimize(crc);
  });
}

BENCHMARK(Patch_ApplyZlib)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Patch_ApplyZlibNoCheck)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Patch_CheckZlib)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Peer_InflateAndWrite)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Patch_ApplyStored)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Patch_ApplyStoredNoCheck)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Patch_CheckStored)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Peer_CopyTree)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Peer_ReadCrcSha1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Peer_ReadCrcSha1Write)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Patch_ReadAndCheck)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Peer_ReadCrc32)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Patch files");
  summary.PrintRatio("apply zlib patch (check + apply) / inflate and write (goal 1.3)", "Patch_ApplyZlib",
                     "Peer_InflateAndWrite");
  summary.PrintRatio("apply zlib patch (apply only) / inflate and write", "Patch_ApplyZlibNoCheck",
                     "Peer_InflateAndWrite");
  summary.PrintRatio("apply stored patch (check + apply) / cp -r (goal 1.2)", "Patch_ApplyStored",
                     "Peer_CopyTree");
  summary.PrintRatio("apply stored patch (apply only) / cp -r", "Patch_ApplyStoredNoCheck", "Peer_CopyTree");
  summary.PrintRatio("apply stored patch (check + apply) / read + CRC + SHA-1 + write", "Patch_ApplyStored",
                     "Peer_ReadCrcSha1Write");
  summary.PrintRatio("apply stored patch (apply only) / read + CRC + SHA-1 + write",
                     "Patch_ApplyStoredNoCheck", "Peer_ReadCrcSha1Write");
  summary.PrintRatio("check pass of the stored patch / read + CRC + SHA-1 + write", "Patch_CheckStored",
                     "Peer_ReadCrcSha1Write");
  summary.PrintRatio("read + CRC + SHA-1 + write of the new files / cp -r", "Peer_ReadCrcSha1Write",
                     "Peer_CopyTree");
  summary.PrintRatio("read and check the patch / read + crc32 (goal 1.2)", "Patch_ReadAndCheck",
                     "Peer_ReadCrc32");
  summary.PrintRatio("read + CRC + SHA-1 of the new files / cp -r", "Peer_ReadCrcSha1", "Peer_CopyTree");
  benchmark::Shutdown();
  return 0;
}
