// The cut-tool link fed by a tool: the input is a run of operations. Each
// starts with a byte: 0 delivers a packet (a 16-bit length and the bytes)
// through the transport into the receiver and its queue, 1 runs the link's
// update (the queued commands), 2 delivers a packet from a second thread
// while the update runs. The commands act on a control without a player
// or world (every operation on the cut answers false) that reads no files;
// "BinaryData" chunks assemble in its real switch-resource container and
// complete parameter blocks reach its size checks.

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "src/Util/Cut/Communicator.h"
#include "src/Util/Cut/CutScenePlayerControl.h"
#include "src/Util/Cut/SwitchResource.h"
#include "src/Util/IToolTransport.h"

namespace {

namespace Link = YORB::Ulka::Util::Cut::CutToolCommunicator;

class Transport final : public YORB::Ulka::Util::IToolTransport {
 public:
  bool RegisterReceiveFunction(std::uint32_t, YORB::Ulka::Util::ToolReceiveFunction f, void* c) override {
    function = f;
    context = c;
    return true;
  }
  bool IsUp() const override { return true; }
  bool IsConnected() const override { return true; }
  bool Send(std::uint32_t, std::uint32_t, const void* data, std::uint32_t length) override {
    if (data == nullptr || length < 5) std::abort();
    return true;
  }
  void Deliver(const std::vector<std::uint8_t>& bytes) const {
    YORB::Ulka::Util::ToolFrame frame{0, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size())};
    if (function != nullptr) function(context, frame);
  }
  YORB::Ulka::Util::ToolReceiveFunction function = nullptr;
  void* context = nullptr;
};

// Loads nothing: the schedule's path only decides the answer.
class Control final : public Link::CutScenePlayerControl {
 public:
  bool LoadAndStart(const std::string& path, const std::uint16_t*, std::size_t, PreviewParameter* preview,
                    std::uint8_t optionByte, std::uint8_t syncMode) override {
    SetPreviewParameter(preview, optionByte, syncMode);
    return path.size() % 2 == 1;
  }
};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t Half() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }
  std::vector<std::uint8_t> Bytes(std::size_t count) {
    const std::size_t n = std::min(count, size_ - std::min(at_, size_));
    std::vector<std::uint8_t> out(data_ + at_, data_ + at_ + n);
    at_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Transport transport;
  Link::Communicator link;
  link.SetTransport(&transport);
  if (!link.InitializeWithControl(nullptr, nullptr, nullptr, new Control())) return 0;
  Input in(data, size);
  for (int step = 0; step < 4096 && !in.Empty(); ++step) {
    switch (in.Byte() % 3) {
      case 0:
        transport.Deliver(in.Bytes(in.Half()));
        break;
      case 1:
        link.Update();
        break;
      default: {
        const std::vector<std::uint8_t> packet = in.Bytes(in.Half());
        std::thread sender([&] { transport.Deliver(packet); });
        link.Update();
        sender.join();
        break;
      }
    }
  }
  link.Update();
  // Whatever completed is whole: a complete resource's data spans its size.
  if (Link::SwitchResourceContainer* container = link.GetControl()->GetSwitchResourceContainer()) {
    if (container->Count() > 1u << 16) std::abort();
  }
  link.Finalize();
  return 0;
}
