// The download road of a 256 MiB torrent: block data from fake peers fed to
// the piece picker, each piece verified and written through the piece I/O
// thread, against a plain loop that hashes and pwrites the same pieces (the
// least the work can cost); the recheck of that torrent (every piece read
// and hashed) against sha1sum over the same file; and 16 KiB upload reads
// served from the block cache against pread of the same ranges. Ends with a
// summary of ratios; run with --benchmark_repetitions=N (medians are used).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Torrent/BencodeValue.h"
#include "Component/source/Torrent/Bitfield.h"
#include "Component/source/Torrent/ByteStream.h"
#include "Component/source/Torrent/PieceIoThread.h"
#include "Component/source/Torrent/PiecePeer.h"
#include "Component/source/Torrent/PiecePicker.h"
#include "Component/source/Torrent/TorrentStorage.h"
#include "Component/source/Torrent/TorrentTick.h"
#include "bench/Misc/RatioSummary.h"
#include "yorb/Crypt/Sha1.h"
#include "yorb/Misc/Utf8String.h"

namespace {

using namespace Component::Torrent;

constexpr std::uint64_t kTotal = std::uint64_t{256} << 20;
constexpr std::uint32_t kPieceLength = 256 * 1024;
constexpr std::uint32_t kPieceCount = static_cast<std::uint32_t>(kTotal / kPieceLength);
// Bytes a call as the wire receiver hands block data over.
constexpr std::uint32_t kChunk = 2048;
constexpr int kPeers = 4;
constexpr std::uint32_t kPipeline = 50;
constexpr std::uint32_t kUploadBlocks = 64;
constexpr std::uint32_t kBlock = 16384;

std::string Digest(const std::uint8_t* bytes, std::uint32_t length) {
  Yorb::Crypt::Sha1Context context{};
  std::uint8_t digest[20];
  Yorb::Crypt::Sha1::Reset(&context);
  Yorb::Crypt::Sha1::Input(&context, bytes, length);
  Yorb::Crypt::Sha1::Result(&context, digest);
  return std::string(reinterpret_cast<const char*>(digest), 20);
}

struct Torrent {
  Torrent() {
    char pattern[] = "/tmp/corvane_tstore_bench_XXXXXX";
    if (const char* made = ::mkdtemp(pattern)) folder = made;
    payload.resize(kTotal);
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t i = 0; i < kTotal; i += 8) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      std::memcpy(payload.data() + i, &x, 8);
    }
    for (std::uint32_t piece = 0; piece < kPieceCount; ++piece)
      digests += Digest(payload.data() + std::uint64_t{piece} * kPieceLength, kPieceLength);
    const std::string text = "d6:lengthi" + std::to_string(kTotal) + "e4:name7:payload12:piece lengthi" +
                             std::to_string(kPieceLength) + "e6:pieces" + std::to_string(digests.size()) +
                             ":" + digests + "e";
    MemoryByteStream stream(text.data(), text.size());
    ParseBencodeValue(stream, info);
  }
  ~Torrent() {
    ::unlink((folder + "/payload").c_str());
    ::unlink((folder + "/limit").c_str());
    ::rmdir(folder.c_str());
  }
  const BencodeDictionary& Info() const { return static_cast<const BencodeDictionary&>(*info); }

  std::string folder;
  std::vector<std::uint8_t> payload;
  std::string digests;
  std::unique_ptr<BencodeValue> info;
};

Torrent& TheTorrent() {
  static Torrent torrent;
  return torrent;
}

// A peer that has every piece and answers every request at once.
class SeedPeer : public PiecePeer {
 public:
  std::uint32_t GetOutstandingRequestCount() const override {
    return static_cast<std::uint32_t>(sent.size());
  }
  bool IsRequestPipelineFull() const override { return sent.size() >= kPipeline; }
  bool HasPiece(std::uint32_t /*piece*/) const override { return true; }
  std::uint32_t PickRandomPiece(const Bitfield& have) override {
    return have.FindNext(Bitfield::kOtherHasThisLacks, all, next_++ % kPieceCount, true);
  }
  bool SendRequest(const BlockRequest& request) override {
    sent.push_back(request);
    return true;
  }
  bool SendCancel(const BlockRequest& /*request*/) override { return true; }

  void AnswerAll(PiecePicker& picker, const std::vector<std::uint8_t>& payload) {
    for (const BlockRequest& request : sent) {
      const std::uint8_t* block =
          payload.data() + std::uint64_t{request.piece} * kPieceLength + request.offset;
      picker.OnPieceBegin(this, request);
      for (std::uint32_t at = 0; at < request.length; at += kChunk)
        picker.OnBlockData(this, request, at, block + at, std::min(kChunk, request.length - at));
      picker.OnRequestFinished(this, request, true);
    }
    sent.clear();
  }

  Bitfield all;
  std::vector<BlockRequest> sent;

 private:
  std::uint32_t next_ = 0;
};

void Own_Download256MiB(benchmark::State& state) {
  Torrent& torrent = TheTorrent();
  for (auto _ : state) {
    state.PauseTiming();
    ::unlink((torrent.folder + "/payload").c_str());
    state.ResumeTiming();
    Bitfield have;
    std::string digests;
    TorrentStorage storage(have, digests, false);
    if (!storage.Layout(kPieceLength, torrent.Info(), Yorb::Misc::Utf8String(torrent.folder.c_str())))
      state.SkipWithError("no layout");
    PieceIoThread thread;
    thread.Start(0);
    PiecePicker picker(have, storage);
    picker.SetPieceLengths(kPieceLength, kPieceLength);
    picker.SetPieceVerified([&thread](PieceDownload& piece) { thread.Post(&piece); });
    picker.SetPieceWritten([&have](std::uint32_t piece) { have.Set(piece); });
    SeedPeer peers[kPeers];
    std::vector<PiecePeer*> unchoking;
    for (auto& peer : peers) {
      peer.all.Resize(kPieceCount);
      for (std::uint32_t i = 0; i < kPieceCount; ++i) peer.all.Set(i);
      unchoking.push_back(&peer);
    }
    while (!have.IsAll(Bitfield::kAll)) {
      TorrentTick::Refresh();
      if (!picker.Schedule(unchoking, have.CountMissing() < PiecePicker::kMaxActivePieces)) {
        state.SkipWithError("write failed");
        break;
      }
      for (auto& peer : peers) peer.AnswerAll(picker, torrent.payload);
    }
    picker.CancelAll();
    thread.Stop();
    storage.CloseAll();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

void Limit_HashAndPwrite256MiB(benchmark::State& state) {
  Torrent& torrent = TheTorrent();
  const std::string path = torrent.folder + "/limit";
  for (auto _ : state) {
    state.PauseTiming();
    ::unlink(path.c_str());
    state.ResumeTiming();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (std::uint32_t piece = 0; piece < kPieceCount; ++piece) {
      const std::uint8_t* bytes = torrent.payload.data() + std::uint64_t{piece} * kPieceLength;
      if (Digest(bytes, kPieceLength) != torrent.digests.substr(std::size_t{piece} * 20, 20)) std::abort();
      if (::pwrite(fd, bytes, kPieceLength, static_cast<off_t>(std::uint64_t{piece} * kPieceLength)) !=
          static_cast<ssize_t>(kPieceLength))
        std::abort();
    }
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

// The downloaded file, written once for the recheck and the uploads.
void EnsurePayloadFile() {
  Torrent& torrent = TheTorrent();
  const std::string path = torrent.folder + "/payload";
  if (::access(path.c_str(), F_OK) == 0) return;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (::write(fd, torrent.payload.data(), kTotal) != static_cast<ssize_t>(kTotal)) std::abort();
  ::close(fd);
}

// Reads the file once so that both sides of the recheck start from the page
// cache: on a shared machine other builds evict it between runs.
void WarmPayloadFile() {
  const int fd = ::open((TheTorrent().folder + "/payload").c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<std::uint8_t> scratch(std::size_t{4} << 20);
  while (::read(fd, scratch.data(), scratch.size()) > 0) {
  }
  ::close(fd);
}

void Own_Recheck256MiB(benchmark::State& state) {
  EnsurePayloadFile();
  Torrent& torrent = TheTorrent();
  Bitfield have;
  std::string digests;
  TorrentStorage storage(have, digests, false);
  storage.Layout(kPieceLength, torrent.Info(), Yorb::Misc::Utf8String(torrent.folder.c_str()));
  for (auto _ : state) {
    if (!storage.Recheck(RecheckControl{}) || !have.IsAll(Bitfield::kAll))
      state.SkipWithError("recheck failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

void Peer_Sha1sum256MiB(benchmark::State& state) {
  EnsurePayloadFile();
  const std::string command = "sha1sum " + TheTorrent().folder + "/payload > /dev/null";
  for (auto _ : state) {
    state.PauseTiming();
    WarmPayloadFile();
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("sha1sum failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

// 64 blocks of 16 KiB of the first pieces, each once an iteration; the cache
// holds them all, so after the first pass every read is a hit.
void Own_CachedUploads(benchmark::State& state) {
  EnsurePayloadFile();
  Torrent& torrent = TheTorrent();
  Bitfield have;
  std::string digests;
  TorrentStorage storage(have, digests, false);
  storage.Layout(kPieceLength, torrent.Info(), Yorb::Misc::Utf8String(torrent.folder.c_str()));
  storage.SetCacheSize(kUploadBlocks * kBlock);
  std::vector<std::uint8_t> buffer(kBlock);
  constexpr std::uint32_t kBlocksPerPiece = kPieceLength / kBlock;
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < kUploadBlocks; ++i) {
      std::uint32_t got = 0;
      storage.Read(i / kBlocksPerPiece, (i % kBlocksPerPiece) * kBlock, buffer.data(), kBlock, &got);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kUploadBlocks * kBlock));
}

void Peer_PreadUploads(benchmark::State& state) {
  EnsurePayloadFile();
  const int fd = ::open((TheTorrent().folder + "/payload").c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<std::uint8_t> buffer(kBlock);
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < kUploadBlocks; ++i) {
      if (::pread(fd, buffer.data(), kBlock, static_cast<off_t>(std::uint64_t{i} * kBlock)) != kBlock)
        std::abort();
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  ::close(fd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kUploadBlocks * kBlock));
}

BENCHMARK(Own_Download256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Limit_HashAndPwrite256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Own_Recheck256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Peer_Sha1sum256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Own_CachedUploads)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Peer_PreadUploads)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::printf("torrent: %llu bytes, %u pieces of %u bytes, %d seeding peers\n",
              static_cast<unsigned long long>(kTotal), kPieceCount, kPieceLength, kPeers);
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Torrent storage and piece flow against their limits");
  summary.PrintRatio("download through picker and I/O thread / hash + pwrite loop (goal 1.3)",
                     "Own_Download256MiB", "Limit_HashAndPwrite256MiB");
  summary.PrintRatio("recheck / sha1sum (goal 1.1)", "Own_Recheck256MiB", "Peer_Sha1sum256MiB");
  summary.PrintRatio("cached 16 KiB uploads / pread (goal 1.0)", "Own_CachedUploads", "Peer_PreadUploads");
  benchmark::Shutdown();
  return 0;
}
