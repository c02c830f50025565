// Bencode decoding of a 4 MB metainfo document of 50,000 files and of 1,000
// tracker replies against libtorrent's bdecode, and the info hash of that
// document (its info dictionary encoded again into SHA-1) against the SHA-1
// of the raw info bytes, the least any info hash can cost (and, for a
// document that is not canonical, with the dictionary encoded again). Ends with a
// summary of ratios; run with --benchmark_repetitions=N (medians are used).
#include <benchmark/benchmark.h>
#include <libtorrent/bdecode.hpp>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Torrent/BencodeValue.h"
#include "Component/source/Torrent/ByteStream.h"
#include "Component/source/Torrent/TorrentLayout.h"
#include "Component/source/Torrent/TorrentMetainfo.h"
#include "bench/Misc/RatioSummary.h"
#include "tools/Torrent/TorrentWriter.h"
#include "yorb/Crypt/Sha1.h"

namespace {

using namespace Component::Torrent;

constexpr int kFiles = 50000;
constexpr int kReplies = 1000;
constexpr int kPeersPerReply = 50;

const std::string& Metainfo() {
  static const std::string document = [] {
    Tools::Torrent::MetainfoOptions options;
    options.announce = "http://tracker.invalid:6969/announce";
    options.pieceLength = 1 << 20;
    options.name = "patch-content";
    std::vector<Tools::Torrent::PayloadFile> files;
    std::uint64_t total = 0;
    char name[64];
    for (int i = 0; i < kFiles; ++i) {
      std::snprintf(name, sizeof name, "resource-file-%05d-of-the-patch.dat", i);
      const std::uint64_t length = 1000 + (i * 7919u) % 90000;
      files.push_back(
          {{"data-folder-" + std::to_string(i / 500), "section-" + std::to_string(i / 50), name}, length});
      total += length;
    }
    const std::uint64_t pieces = (total + options.pieceLength - 1) / options.pieceLength;
    return Tools::Torrent::WriteMetainfoFromLayout(options, files, std::string(pieces * 20, '\x5A'));
  }();
  return document;
}

const std::vector<std::string>& Replies() {
  static const std::vector<std::string> replies = [] {
    std::vector<std::string> all;
    for (int r = 0; r < kReplies; ++r) {
      Tools::Torrent::TrackerReply reply;
      reply.interval = 1800 + r;
      reply.compact = r % 2 == 0;
      for (int p = 0; p < kPeersPerReply; ++p)
        reply.peers.push_back({"10.0." + std::to_string(r % 250) + "." + std::to_string(p),
                               static_cast<std::uint16_t>(6881 + p),
                               reply.compact ? "" : std::string(20, 'p')});
      all.push_back(Tools::Torrent::WriteTrackerReply(reply));
    }
    return all;
  }();
  return replies;
}

void Own_DecodeMetainfo(benchmark::State& state) {
  const std::string& document = Metainfo();
  for (auto _ : state) {
    MemoryByteStream stream(document.data(), document.size());
    std::unique_ptr<BencodeValue> value;
    if (!ParseBencodeValue(stream, value)) state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(value.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

void Peer_DecodeMetainfo(benchmark::State& state) {
  const std::string& document = Metainfo();
  for (auto _ : state) {
    lt::error_code error;
    lt::bdecode_node node =
        lt::bdecode({document.data(), static_cast<std::ptrdiff_t>(document.size())}, error);
    if (error) state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(node.type());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

void Own_DecodeReplies(benchmark::State& state) {
  const auto& replies = Replies();
  for (auto _ : state) {
    for (const auto& reply : replies) {
      MemoryByteStream stream(reply.data(), reply.size());
      std::unique_ptr<BencodeValue> value;
      if (!ParseBencodeValue(stream, value)) state.SkipWithError("not decoded");
      benchmark::DoNotOptimize(value.get());
    }
  }
}

void Peer_DecodeReplies(benchmark::State& state) {
  const auto& replies = Replies();
  for (auto _ : state) {
    for (const auto& reply : replies) {
      lt::error_code error;
      lt::bdecode_node node = lt::bdecode({reply.data(), static_cast<std::ptrdiff_t>(reply.size())}, error);
      if (error) state.SkipWithError("not decoded");
      benchmark::DoNotOptimize(node.type());
    }
  }
}

// The info hash of the loaded document, as the task takes it.
void Own_InfoHash(benchmark::State& state) {
  const std::string& document = Metainfo();
  TorrentMetainfo metainfo;
  metainfo.LoadBytes(document.data(), document.size());
  for (auto _ : state) {
    TorrentId hash;
    if (!ComputeInfoHash(metainfo, hash)) state.SkipWithError("no hash");
    benchmark::DoNotOptimize(hash.GetData());
  }
}

// The same with the info dictionary encoded again: what a document that is
// not canonical costs.
void Own_InfoHashEncoded(benchmark::State& state) {
  const std::string& document = Metainfo();
  TorrentMetainfo metainfo;
  metainfo.LoadBytes(document.data(), document.size());
  for (auto _ : state) {
    TorrentId hash;
    if (!ComputeInfoHash(*metainfo.GetInfo(), hash)) state.SkipWithError("no hash");
    benchmark::DoNotOptimize(hash.GetData());
  }
}

// The limit: the digest of the info dictionary's bytes as they stand.
void Limit_Sha1OfRawInfo(benchmark::State& state) {
  const std::string info = Tools::Torrent::InfoBytesOf(Metainfo());
  for (auto _ : state) {
    Yorb::Crypt::Sha1Context context;
    std::uint8_t digest[20];
    Yorb::Crypt::Sha1::Reset(&context);
    Yorb::Crypt::Sha1::Input(&context, info.data(), static_cast<std::uint32_t>(info.size()));
    Yorb::Crypt::Sha1::Result(&context, digest);
    benchmark::DoNotOptimize(digest);
  }
}

BENCHMARK(Own_DecodeMetainfo)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_DecodeMetainfo)->Unit(benchmark::kMillisecond);
BENCHMARK(Own_DecodeReplies)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_DecodeReplies)->Unit(benchmark::kMillisecond);
BENCHMARK(Own_InfoHash)->Unit(benchmark::kMillisecond);
BENCHMARK(Own_InfoHashEncoded)->Unit(benchmark::kMillisecond);
BENCHMARK(Limit_Sha1OfRawInfo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::printf("metainfo: %zu bytes, %d files; %d tracker replies of %d peers\n", Metainfo().size(), kFiles,
              kReplies, kPeersPerReply);
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Torrent codecs against their peers");
  summary.PrintRatio("metainfo decode / libtorrent bdecode (goal 1.5)", "Own_DecodeMetainfo",
                     "Peer_DecodeMetainfo");
  summary.PrintRatio("tracker replies decode / libtorrent bdecode (goal 1.5)", "Own_DecodeReplies",
                     "Peer_DecodeReplies");
  summary.PrintRatio("info hash / SHA-1 of the raw info bytes (goal 1.2)", "Own_InfoHash",
                     "Limit_Sha1OfRawInfo");
  benchmark::Shutdown();
  return 0;
}
