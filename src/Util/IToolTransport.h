#pragma once

#include <cstdint>

#include "src/Util/ToolBlock.h"
#include "src/Util/ToolPlacement.h"

namespace YORB::Ulka::Util {

// The message ids under which the effect-tool link registers its receive
// functions: the start of a message (its header), a piece of its payload,
// and its end.
inline constexpr std::uint32_t kToolMessageData = 0x1000;
inline constexpr std::uint32_t kToolMessageBegin = 0x1003;
inline constexpr std::uint32_t kToolMessageEnd = 0x1004;

// One frame handed to a receive function: who sent it (set by the
// transport, never by the peer), the channel, and the bytes, valid only
// during the call. A transport that received the bytes into a shared block
// may offer it (`block`, which holds [data, data + length)): a function
// that keeps the bytes beyond the call then takes a reference to the block
// (`ToolBlockRef::Share`) instead of copying them, and lets it go when done.
//
// A record received through a placement run (`run` set, see
// ToolPlacementRun) arrives as its head alone (data, length) with the rest
// of its payload already in its place (`placed`, `placedLength`): record
// `placedIndex` of the run. A function that keeps those bytes beyond the
// call takes a reference to the run.
struct ToolFrame {
  std::uint32_t sender = 0;
  std::uint32_t channel = 0;
  const std::uint8_t* data = nullptr;
  std::uint32_t length = 0;
  ToolBlock* block = nullptr;
  ToolPlacementRun* run = nullptr;
  const std::uint8_t* placed = nullptr;
  std::uint32_t placedLength = 0;
  std::uint32_t placedIndex = 0;
};

using ToolReceiveFunction = void (*)(void* context, const ToolFrame& frame);

// The link between the running program and an editing tool. The default
// answers as a transport that is down and never connected: registrations
// are forgotten and nothing arrives. Frames reach the receive functions
// only from Pump, which the owner of what the functions touch calls (the
// scene thread, once a frame), so the functions need no locks.
class IToolTransport {
 public:
  virtual ~IToolTransport() = default;
  // Replaces the function of a message id (null removes it).
  virtual bool RegisterReceiveFunction(std::uint32_t messageId, ToolReceiveFunction function, void* context) {
    (void)messageId;
    (void)function;
    (void)context;
    return false;
  }
  // Lets a function place the payloads of a message id's long records
  // (null removes it, after any call in progress has returned). A
  // transport that cannot place answers false and hands every record whole.
  virtual bool RegisterPlaceFunction(std::uint32_t messageId, ToolPlaceFunction function, void* context) {
    (void)messageId;
    (void)function;
    (void)context;
    return false;
  }
  virtual bool IsUp() const { return false; }
  virtual bool IsConnected() const { return false; }
  virtual bool Send(std::uint32_t channel, std::uint32_t messageId, const void* data, std::uint32_t length) {
    (void)channel;
    (void)messageId;
    (void)data;
    (void)length;
    return false;
  }
  // Hands the frames that arrived so far to the receive functions, in
  // arrival order; answers how many.
  virtual std::uint32_t Pump() { return 0; }
  // The same for at most maxRecords frames, the rest waiting for the next
  // call; answers whether frames still wait. A transport that cannot hold
  // frames back hands them all (and answers false).
  virtual bool PumpAtMost(std::uint32_t maxRecords) {
    (void)maxRecords;
    Pump();
    return false;
  }
};

// The process's empty transport.
IToolTransport& GetNullToolTransport();

}  // namespace YORB::Ulka::Util
