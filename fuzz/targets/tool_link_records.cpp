// The local tool link's record reader: the input is what a peer writes to
// the link's socket (records of message id, channel, length and bytes, cut
// anywhere, lengths past the end or past the limit). A peer in this process
// writes it and leaves; the pump hands every whole record to the receive
// functions, and each frame must lie inside what was written.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "src/Util/LocalToolTransport.h"

namespace {

using YORB::Ulka::Util::LocalToolTransport;
using YORB::Ulka::Util::ToolFrame;

struct Seen {
  std::size_t bytes = 0;
  std::size_t frames = 0;
  static void Take(void* context, const ToolFrame& frame) {
    auto* seen = static_cast<Seen*>(context);
    if (frame.length != 0 && frame.data == nullptr) std::abort();
    // Every byte of the frame is read, so the address sanitizer sees it.
    for (std::uint32_t i = 0; i < frame.length; ++i) seen->bytes += frame.data[i] & 1u;
    ++seen->frames;
  }
};

constexpr int kMaxPumps = 400;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  char folder[] = "/tmp/corvane_toolfuzz_XXXXXX";
  if (mkdtemp(folder) == nullptr) return 0;
  const std::string path = std::string(folder) + "/link.sock";
  {
    LocalToolTransport link;
    if (link.Open(path)) {
      Seen seen;
      for (std::uint32_t id : {0x1000u, 0x1003u, 0x1004u, 0u})
        link.RegisterReceiveFunction(id, &Seen::Take, &seen);
      const int peer = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      if (peer >= 0 && connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        std::size_t at = 0;
        while (at < size) {
          const ssize_t n = send(peer, data + at, size - at, MSG_NOSIGNAL);
          if (n <= 0) break;
          at += static_cast<std::size_t>(n);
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
  rmdir(folder);
  return 0;
}
