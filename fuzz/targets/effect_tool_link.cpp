// The effect-tool link's receiver fed by a tool: the input is a run of
// operations on the hooks and the pump. Each starts with a byte: 0 begins a
// message (a sender choice, a channel, a header length and that many header
// bytes: any size and kind), 1 appends data (a 16-bit length and the
// bytes), 2 ends the message, 3 pumps (connected or not), 4 sends a whole
// message (kind, 16-bit length, payload: an image or anything), 5 changes
// a setting (repeat mode, orbit, play-settings through the pump). The
// receiver works over the world's effect factories, so received images
// become resource nodes and previews play; everything goes at the end.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Application/Scene/Resource/TalmereEffectNodeFactories.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/UlkaVfx/Vek/Effect/UlkaEffect.h"
#include "src/Util/UlkaVfx/Qarno2Receiver.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"

namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace AR = Application::Scene::Vfx::Vek::Resource;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using YORB::Ulka::Util::UlkaVfx::Communication::Qarno2Receiver;

class Transport final : public YORB::Ulka::Util::IToolTransport {
 public:
  bool IsUp() const override { return true; }
  bool IsConnected() const override { return connected; }
  bool connected = true;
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
  // Up to `count` bytes (fewer at the end).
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

constexpr std::uint32_t kSenders[] = {0x4000, 9999, 0x4200, 0x1234};
constexpr std::uint32_t kTags[] = {0x76746578u, 0x766D646Cu, 0x76656666u, 0x6C656166u, 0x76696E73u};
constexpr int kMaxOperations = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  auto manager = std::make_unique<Vek::Manager>(nullptr);
  Vek::Context* context = manager->CreateDefaultContext();
  context->SetControlModuleTable(YORB::Ulka::Engine::Vfx::VekControl::Controls::EngineControlModuleTable());
  Vek::Effect::Install(*context);
  auto resources = std::make_unique<Vek::ExResource::ExResourceManager>(*context);
  resources->SetImmediate(true);
  auto reference = std::make_unique<AR::TalmereBaseReferenceResource>(*resources);
  reference->SetEffectWrapper(&YORB::Ulka::Engine::UlkaVfx::Vek::WrapResourceEffect);
  AR::RegisterEffectNodeFactories(reference.get());
  Transport transport;
  Qarno2Receiver* receiver = Qarno2Receiver::GetGlobalInstance();
  if (receiver != nullptr) {
    receiver->SetTransport(&transport);
    Input in(data, size);
    for (int op = 0; op < kMaxOperations && !in.Empty(); ++op) {
      switch (in.Byte() % 6) {
        case 0: {
          const std::uint32_t sender = kSenders[in.Byte() % 4];
          const std::uint32_t channel = in.Byte() % 12;
          const auto header = in.Bytes(in.Byte() % 9);
          receiver->OnMessageBegin(sender, channel, header.data(), static_cast<std::uint32_t>(header.size()));
          break;
        }
        case 1: {
          const auto bytes = in.Bytes(in.Half());
          receiver->OnMessageData(0x4000, 1, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
          break;
        }
        case 2:
          receiver->OnMessageEnd(0x4000, 1);
          break;
        case 3:
          transport.connected = (in.Byte() & 1) != 0;
          receiver->ProcessReceivedMessages();
          break;
        case 4: {
          const std::uint8_t kind = in.Byte();
          const auto payload = in.Bytes(in.Half());
          const auto n = static_cast<std::uint32_t>(payload.size());
          const std::uint8_t header[5] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), 0,
                                          0, kind};
          receiver->OnMessageBegin(0x4000, 1, header, 5);
          receiver->OnMessageData(0x4000, 1, payload.data(), n);
          receiver->OnMessageEnd(0x4000, 1);
          transport.connected = true;
          receiver->ProcessReceivedMessages();
          break;
        }
        default: {
          const std::uint8_t what = in.Byte();
          if (what % 4 == 0) receiver->SetRepeatMode(what / 4 % 3);
          if (what % 4 == 1) receiver->AdvanceOrbit(0.0f);
          if (what % 4 == 2) receiver->RemoveResource(kTags[what / 4 % 5], {});
          if (what % 4 == 3)
            for (auto* effect : std::vector(receiver->GetPreviewEffects())) receiver->OnEffectEnded(effect);
          break;
        }
      }
    }
    receiver->SetTransport(nullptr);
  }
  AR::UnregisterEffectNodeFactories(reference.get());
  Qarno2Receiver::DestroyGlobalInstance();
  for (std::uint32_t tag : kTags) Res::ResourceFactory::RegisterNodeFactory(tag, nullptr);
  reference->ClearResources();
  reference.reset();
  resources.reset();
  manager.reset();
  return 0;
}
