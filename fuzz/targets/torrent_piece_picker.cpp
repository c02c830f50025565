// Block events from peers, as the wire receiver would hand them to the
// picker, taken from the input: schedules with any set of three fake peers,
// piece starts, block data of any piece, offset and length, finished
// requests, answers of zeros (whose pieces verify), tick jumps and runs of
// the queued writes. The storage discards its writes; nothing may be read or
// written outside a piece's buffer, and a piece never counts more blocks
// than it has.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Torrent/BencodeValue.h"
#include "Component/source/Torrent/Bitfield.h"
#include "Component/source/Torrent/ByteStream.h"
#include "Component/source/Torrent/PiecePeer.h"
#include "Component/source/Torrent/PiecePicker.h"
#include "Component/source/Torrent/TorrentStorage.h"
#include "Component/source/Torrent/TorrentTick.h"
#include "yorb/Crypt/Sha1.h"

namespace {

using namespace Component::Torrent;

constexpr int kMaxEvents = 4096;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t Word() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
    return value;
  }
  // Up to `count` bytes of the input itself.
  const std::uint8_t* Take(std::uint32_t& count) {
    const std::size_t left = size_ - at_;
    if (count > left) count = static_cast<std::uint32_t>(left);
    const std::uint8_t* bytes = data_ + at_;
    at_ += count;
    return bytes;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

class FuzzPeer : public PiecePeer {
 public:
  explicit FuzzPeer(std::uint8_t mask) : mask_(mask) {}
  std::uint32_t GetOutstandingRequestCount() const override {
    return static_cast<std::uint32_t>(sent.size());
  }
  bool IsRequestPipelineFull() const override { return sent.size() >= 6; }
  bool HasPiece(std::uint32_t piece) const override { return (mask_ >> (piece % 8) & 1) != 0; }
  std::uint32_t PickRandomPiece(const Bitfield& have) override {
    const std::uint32_t count = have.GetBitCount();
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t piece = (start_ + i) % count;
      if (HasPiece(piece) && !have.Test(piece)) {
        ++start_;
        return piece;
      }
    }
    return count;
  }
  bool SendRequest(const BlockRequest& request) override {
    if (sent.size() > 64) return false;
    sent.push_back(request);
    return true;
  }
  bool SendCancel(const BlockRequest& /*request*/) override { return true; }

  std::vector<BlockRequest> sent;

 private:
  std::uint8_t mask_;
  std::uint32_t start_ = 0;
};

std::string ComputeZeroDigest(std::uint32_t length) {
  const std::vector<std::uint8_t> zeros(length, 0);
  Yorb::Crypt::Sha1Context context{};
  std::uint8_t digest[20];
  Yorb::Crypt::Sha1::Reset(&context);
  Yorb::Crypt::Sha1::Input(&context, zeros.data(), length);
  Yorb::Crypt::Sha1::Result(&context, digest);
  return std::string(reinterpret_cast<const char*>(digest), 20);
}

// The digests of all-zero pieces, kept between inputs: the few lengths an
// input can ask for would otherwise be hashed again every run.
const std::string& ZeroDigest(std::uint32_t length) {
  static std::map<std::uint32_t, std::string> known;
  auto it = known.find(length);
  if (it == known.end()) it = known.emplace(length, ComputeZeroDigest(length)).first;
  return it->second;
}

BlockRequest ReadRequest(Input& in, std::uint32_t pieceCount) {
  BlockRequest request;
  request.piece = in.Byte() % (pieceCount + 2);
  const std::uint8_t kind = in.Byte();
  if (kind < 200) {
    request.offset = (kind % 6) * 16384u;
    request.length = kind < 100 ? 16384u : in.Word() % 70000u;
  } else {
    request.offset = in.Word();
    request.length = in.Word();
  }
  return request;
}

void Check(const PiecePicker& picker, std::uint32_t pieceCount) {
  for (std::uint32_t piece = 0; piece < pieceCount; ++piece) {
    const PieceDownload* download = picker.FindActive(piece);
    if (download != nullptr && download->GetReceivedCount() > download->GetBlocks().size()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const std::uint8_t shape = in.Byte();
  const std::uint32_t pieceLength = 16384u * (1 + shape % 3) + ((shape / 3) % 2 != 0 ? 7000u : 0u);
  const std::uint32_t pieceCount = 1 + in.Byte() % 8;
  const std::uint32_t lastLength = 1 + (in.Byte() * 977u) % pieceLength;
  const std::uint64_t total = std::uint64_t{pieceCount - 1} * pieceLength + lastLength;

  std::string digests;
  for (std::uint32_t piece = 0; piece < pieceCount; ++piece)
    digests += ZeroDigest(piece + 1 == pieceCount ? lastLength : pieceLength);
  std::string document = "d6:lengthi" + std::to_string(total) + "e4:name4:fuzz12:piece lengthi" +
                         std::to_string(pieceLength) + "e6:pieces" + std::to_string(digests.size()) + ":" +
                         digests + "e";
  MemoryByteStream stream(document.data(), document.size());
  std::unique_ptr<BencodeValue> info;
  if (!ParseBencodeValue(stream, info) || info->GetType() != BencodeType::Dictionary) std::abort();

  Bitfield have;
  std::string taskDigests;
  TorrentStorage storage(have, taskDigests, true);
  if (!storage.Layout(pieceLength, static_cast<const BencodeDictionary&>(*info),
                      Yorb::Misc::Utf8String("/nonexistent/corvane-fuzz-picker")))
    std::abort();

  PiecePicker picker(have, storage);
  picker.SetPieceLengths(pieceLength, lastLength);
  std::vector<PieceDownload*> verified;
  picker.SetPieceVerified([&verified](PieceDownload& piece) { verified.push_back(&piece); });
  picker.SetPieceWritten([&have](std::uint32_t piece) { have.Set(piece); });
  picker.SetRandomSource([&in] { return in.Word(); });
  FuzzPeer peers[3] = {FuzzPeer(0xFF), FuzzPeer(0x0F), FuzzPeer(0xA5)};
  TorrentTick::Set(1000);
  static const std::vector<std::uint8_t> zeros(70000, 0);

  auto runWrites = [&verified] {
    for (PieceDownload* piece : verified)
      if (piece->MarkQueued()) piece->Run();
    verified.clear();
  };

  for (int event = 0; event < kMaxEvents && !in.Empty(); ++event) {
    const std::uint8_t op = in.Byte();
    FuzzPeer& peer = peers[(op >> 4) % 3];
    switch (op % 8) {
      case 0: {
        std::vector<PiecePeer*> chosen;
        for (int i = 0; i < 3; ++i)
          if ((op >> (4 + i) & 1) != 0) chosen.push_back(&peers[i]);
        // Verified pieces are written before the next look, so that none
        // of them is left queued at the end.
        runWrites();
        picker.Schedule(chosen, (op & 8) != 0);
        break;
      }
      case 1:
        picker.OnPieceBegin(&peer, ReadRequest(in, pieceCount));
        break;
      case 2: {
        const BlockRequest request = ReadRequest(in, pieceCount);
        const std::uint32_t offset = in.Byte() % 2 != 0 ? in.Word() : std::uint32_t{in.Byte()} * 64u;
        std::uint32_t count = in.Byte() * 17u;
        const std::uint8_t* bytes = in.Take(count);
        picker.OnBlockData(&peer, request, offset, bytes, count);
        break;
      }
      case 3:
        picker.OnRequestFinished(&peer, ReadRequest(in, pieceCount), (op & 8) != 0);
        break;
      case 4:
        if (!peer.sent.empty()) {
          const BlockRequest request = peer.sent.front();
          peer.sent.erase(peer.sent.begin());
          picker.OnPieceBegin(&peer, request);
          for (std::uint32_t at = 0; at < request.length; at += 2048)
            picker.OnBlockData(&peer, request, at, zeros.data(), std::min(2048u, request.length - at));
          picker.OnRequestFinished(&peer, request, true);
        }
        break;
      case 5:
        TorrentTick::Set(TorrentTick::Now() + in.Byte() * 100u);
        break;
      case 6:
        runWrites();
        break;
      default:
        picker.StartPiece(in.Byte() % (pieceCount + 2));
        break;
    }
    Check(picker, pieceCount);
  }
  runWrites();
  picker.CancelAll();
  return 0;
}
