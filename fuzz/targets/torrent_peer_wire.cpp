// What a peer sends: the receive side of the wire protocol fed the bytes in
// random cuts (the first bytes pick the torrent's piece count, our choke and
// the cuts). The owner's events must not depend on the cuts, block data
// arrives in order within its block and the connection state stays within
// bounds.

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "Component/source/Torrent/PeerWireReceiver.h"

namespace {

using namespace Component::Torrent;

class Log : public PeerWireEvents {
 public:
  bool OnHandshake(const char* name, const TorrentId& hash, const TorrentId& peer) override {
    text += "H" + std::string(name, 19) + std::string(hash.GetView()) + std::string(peer.GetView());
    return true;
  }
  bool OnChoke() override { return Add("c"); }
  bool OnUnchoke() override { return Add("u"); }
  bool OnInterested() override { return Add("i"); }
  bool OnNotInterested() override { return Add("n"); }
  bool OnHave(std::uint32_t piece) override { return Add("h" + std::to_string(piece)); }
  bool OnBitfield(const Bitfield& field, std::uint32_t count) override {
    if (count != field.GetSetCount() || count > field.GetBitCount()) std::abort();
    return Add("b" + std::to_string(count));
  }
  bool OnRequest(const BlockRequest& r) override {
    if (r.length > PeerWire::kMaxRequestLength) std::abort();
    // Refuse some requests, as an owner does for pieces it lacks.
    return Add("r" + Block(r)) && r.piece % 7 != 3;
  }
  bool OnPieceBegin(const BlockRequest& r) override {
    expectedOffset = 0;
    return Add("p" + Block(r));
  }
  void OnBlockData(const BlockRequest& r, std::uint32_t offset, const std::uint8_t* bytes,
                   std::uint32_t count) override {
    if (offset != expectedOffset || offset + count > r.length || count == 0 || count > 2048) std::abort();
    expectedOffset += count;
    data.append(reinterpret_cast<const char*>(bytes), count);
  }
  void OnRequestFinished(const PendingRequest& p, bool completed) override {
    Add((completed ? "d" : "x") + Block(p.request));
  }
  bool OnCancel(const BlockRequest& r) override { return Add("k" + Block(r)); }

  static std::string Block(const BlockRequest& r) {
    return std::to_string(r.piece) + "," + std::to_string(r.offset) + "," + std::to_string(r.length) + ";";
  }
  bool Add(const std::string& event) {
    text += event;
    return true;
  }

  std::string text;
  std::string data;
  std::uint32_t expectedOffset = 0;
};

struct Outcome {
  std::string text;
  std::string data;
  bool closed = false;
  std::uint32_t pending = 0;
};

Outcome Run(const std::uint8_t* data, std::size_t size, std::uint32_t pieces, bool choking,
            std::uint32_t seed, bool cut) {
  Log log;
  PeerWireReceiver receiver(log);
  if (pieces != 0) receiver.SetPieceCount(pieces);
  receiver.GetState().weChoke = choking;
  receiver.GetState().weChokedAt = 100;
  for (std::uint32_t i = 0; i < 4; ++i) receiver.GetState().outstanding.push_back({{i, 0, 16}});
  std::mt19937 generator(seed);
  std::size_t at = 0;
  bool closed = false;
  while (at < size && !closed) {
    const std::size_t step = cut ? 1 + generator() % 97 : size - at;
    const std::size_t n = step < size - at ? step : size - at;
    // The clock moves on a second per step.
    closed = receiver.Feed(data + at, n, 100 + at % 11) == PeerWireReceiver::Result::Close;
    at += n;
  }
  const auto& state = receiver.GetState();
  if (state.peerBitfield.GetSetCount() > state.peerBitfield.GetBitCount()) std::abort();
  return {log.text, log.data, closed, state.peerPendingRequests};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > 1u << 20) return 0;
  const std::uint32_t pieces = (std::uint32_t{data[0]} << 8 | data[1]) % 2000;
  const bool choking = (data[2] & 1) != 0;
  const std::uint32_t seed = data[3];
  // Under our choke the grace for late requests depends on the clock, which
  // moves with the cuts: there two runs of the same cuts must agree; without
  // it the cut run must agree with the whole one.
  const Outcome a = Run(data + 4, size - 4, pieces, choking, seed, true);
  const Outcome b = Run(data + 4, size - 4, pieces, choking, seed, true);
  if (a.text != b.text || a.data != b.data || a.closed != b.closed) std::abort();
  if (!choking) {
    const Outcome whole = Run(data + 4, size - 4, pieces, false, seed, false);
    if (whole.text != a.text || whole.data != a.data || whole.closed != a.closed ||
        whole.pending != a.pending)
      std::abort();
  }
  return 0;
}
