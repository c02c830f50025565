// Element event sequences of any payload size into the cut manager actor,
// which plays real cuts through the cut scene player: the input is a list
// of steps, each a step byte and its operands:
//   0  an element event: code byte, 16-bit payload size, the payload bytes
//      (as many as are left when the size asks for more)
//   1  a scene frame (player update, tick, camera task, end-of-frame flush)
//   2  the pending file reads complete; 3 they fail
//   4  a play request for cut name index byte % 4 (a two-block cut, a long
//      cut, data that builds no cut, no file)
//   5  a result returned from register byte; 6 a release queued by name
//   7  the external end: begin (with a start byte), then check
// At most kSteps steps and kFrames frames; the actor is destroyed at the
// end with whatever cut it holds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/Application/Scene/Cut/Control/CutManagerHarness.h"

namespace {

using namespace Application::Scene::Cut::Scheduler::CutManagerHarness;

constexpr int kSteps = 256;
constexpr int kFrames = 400;
constexpr int kEventCodes = 16;
constexpr const char* kNames[] = {"man0l000", "man0l010", "broken", "missing"};
constexpr int kNameCount = 4;
constexpr int kStepKinds = 8;

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t Word() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }
  // Up to `size` bytes; fewer when the input ends.
  const std::uint8_t* Take(std::size_t& size) {
    const std::uint8_t* start = data_ + at_;
    if (size > size_ - at_) size = size_ - at_;
    at_ += size;
    return start;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Harness h;
  h.AddCut(kNames[0], TwoBlockCut());
  h.AddCut(kNames[1], TwoBlockCut(3 * kFrameTicks, 60 * kFrameTicks));
  h.AddCut(kNames[2], Bytes(48, 0x21));
  Reader in(data, size);
  int frames = 0;
  for (int step = 0; step < kSteps && !in.Empty(); ++step) {
    switch (in.Byte() % kStepKinds) {
      case 0: {
        const std::int32_t code = in.Byte() % kEventCodes;
        std::size_t length = in.Word();
        const std::uint8_t* payload = in.Take(length);
        // The payload in a buffer of its own size, so any read past it shows.
        const Bytes copy(payload, payload + length);
        h.Event(code, copy.empty() ? nullptr : copy.data(), copy.size());
        break;
      }
      case 1:
        if (frames++ < kFrames) h.Frame();
        break;
      case 2:
        h.files.Complete();
        break;
      case 3:
        h.files.Fail();
        break;
      case 4:
        h.actor->RequestCut(CutRequest::ForName(kNames[in.Byte() % kNameCount]));
        break;
      case 5:
        h.actor->ReturnResult(static_cast<std::int8_t>(in.Byte()));
        break;
      case 6:
        h.actor->QueueRelease(std::to_string(in.Byte()).c_str());
        break;
      default:
        h.actor->BeginExternalEnd(nullptr, (in.Byte() & 1) != 0);
        h.actor->CheckExternalEnd();
        break;
    }
  }
  return 0;
}
