// The local tool link's record reader: the input is what a peer writes to
// the link's socket (records of message id, channel, length and bytes, cut
// anywhere, lengths past the end or past the limit). A peer in this process
// writes it and leaves; the pump hands every whole record to the receive
// functions, and each frame must lie inside what was written. Records of
// message id 0x1000 whose payload begins with 'P' are offered placement
// runs into a buffer of the target's (a 16-bit counter in payload bytes 1
// and 2 picks the place): a placed frame's rest must lie in its place, and
// every run must be let go with no place left reserved.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "src/Util/LocalToolTransport.h"

namespace {

using YORB::Ulka::Util::LocalToolTransport;
using YORB::Ulka::Util::ToolFrame;
using YORB::Ulka::Util::ToolPlacementOffer;
using YORB::Ulka::Util::ToolPlacementQuery;
using YORB::Ulka::Util::ToolPlacementRun;

// Places of kStride bytes, one per counter value up to kSlots.
struct Places {
  static constexpr std::size_t kSlots = 64;
  static constexpr std::size_t kStride = 16384;
  static constexpr std::uint32_t kHead = 4;
  std::mutex lock;
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kSlots * kStride);
  std::vector<int> reserved = std::vector<int>(kSlots, 0);
  int live = 0;

  class Run final : public ToolPlacementRun {
   public:
    Run(Places* places, std::uint32_t first) : places_(places), first_(first) { ++places_->live; }
    ~Run() override {
      std::lock_guard<std::mutex> guard(places_->lock);
      --places_->live;
    }
    std::uint32_t Reserve(std::uint32_t k, std::uint32_t most) override {
      std::lock_guard<std::mutex> guard(places_->lock);
      std::uint32_t n = 0;
      while (n < most && first_ + k + n < kSlots && places_->reserved[first_ + k + n] == 0)
        places_->reserved[first_ + k + n++] = 1;
      return n;
    }
    void Placed(std::uint32_t k) override {
      std::lock_guard<std::mutex> guard(places_->lock);
      if (first_ + k >= kSlots || places_->reserved[first_ + k] != 1) std::abort();
      places_->reserved[first_ + k] = 2;
    }
    void Unreserve(std::uint32_t k) override {
      std::lock_guard<std::mutex> guard(places_->lock);
      for (std::size_t i = first_ + k; i < kSlots; ++i)
        if (places_->reserved[i] == 1) places_->reserved[i] = 0;
    }

   private:
    Places* places_;
    std::uint32_t first_;
  };

  static bool Offer(void* context, const ToolPlacementQuery& query, ToolPlacementOffer& offer) {
    auto* places = static_cast<Places*>(context);
    if (query.available < kHead || query.payload[0] != 'P' || query.length - kHead > kStride) return false;
    const std::uint32_t counter = query.payload[1] | query.payload[2] << 8;
    std::lock_guard<std::mutex> guard(places->lock);
    if (counter >= kSlots || places->reserved[counter] != 0) return false;
    places->reserved[counter] = 1;
    offer.run = new Run(places, counter);
    offer.headLength = kHead;
    offer.counterAt = 1;
    offer.count = static_cast<std::uint32_t>(kSlots - counter);
    offer.to = places->buffer.data() + counter * kStride;
    offer.stride = kStride;
    return true;
  }
};

struct Seen {
  std::size_t bytes = 0;
  std::size_t frames = 0;
  const Places* places = nullptr;
  static void Take(void* context, const ToolFrame& frame) {
    auto* seen = static_cast<Seen*>(context);
    if (frame.length != 0 && frame.data == nullptr) std::abort();
    // Every byte of the frame is read, so the address sanitizer sees it.
    for (std::uint32_t i = 0; i < frame.length; ++i) seen->bytes += frame.data[i] & 1u;
    if (frame.run != nullptr) {
      const std::uint8_t* begin = seen->places->buffer.data();
      const std::uint32_t counter = frame.data[1] | frame.data[2] << 8;
      if (frame.length != Places::kHead || frame.placed != begin + counter * Places::kStride ||
          frame.placedLength > Places::kStride)
        std::abort();
      for (std::uint32_t i = 0; i < frame.placedLength; ++i) seen->bytes += frame.placed[i] & 1u;
    }
    ++seen->frames;
  }
};

constexpr int kMaxPumps = 400;
constexpr std::size_t kPiece = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  char folder[] = "/tmp/corvane_toolfuzz_XXXXXX";
  if (mkdtemp(folder) == nullptr) return 0;
  const std::string path = std::string(folder) + "/link.sock";
  Places places;
  {
    LocalToolTransport link;
    if (link.Open(path)) {
      Seen seen;
      seen.places = &places;
      for (std::uint32_t id : {0x1000u, 0x1003u, 0x1004u, 0u})
        link.RegisterReceiveFunction(id, &Seen::Take, &seen);
      link.RegisterPlaceFunction(0x1000u, &Places::Offer, &places);
      const int peer = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      if (peer >= 0 && connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        // In pieces, so reads end inside records as they do on a busy
        // link (where placement runs begin).
        std::size_t at = 0;
        while (at < size) {
          const ssize_t n = send(peer, data + at, std::min(size - at, kPiece), MSG_NOSIGNAL);
          if (n <= 0) break;
          at += static_cast<std::size_t>(n);
          std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
      }
      if (peer >= 0) close(peer);
      // Frames until the peer's records are handed on, bounded.
      bool seenConnected = false;
      for (int i = 0; i < kMaxPumps; ++i) {
        link.Pump();
        seenConnected = seenConnected || link.IsConnected();
        if (seenConnected && !link.IsConnected()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      link.Pump();
      if (seen.frames > size / LocalToolTransport::kRecordHeaderSize) std::abort();
    }
  }
  // The transport is gone and its frames were handed on: every run let go,
  // no place still reserved.
  if (places.live != 0) std::abort();
  for (const int state : places.reserved)
    if (state == 1) std::abort();
  rmdir(folder);
  return 0;
}
