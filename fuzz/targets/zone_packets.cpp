// Zone packets (opcode, counts, body bytes) into the element container's
// dispatch, with characters, the map layout, cut manager and game manager
// elements present and a recording script client set up: the bytes are a
// script of packets.
//
// Each record: u8 flags, u16 length, then that many bytes (a whole zone
// packet, header included; at most 1024). Flags bits 0-1 pick the addressed
// id (the player, another server actor, the map layout, a pooled
// character), bit 2 runs an update after the packet, bit 3 reports the
// addressed character's newest command done and bit 4 in progress.
//
// Checked: the fixed elements stay; every element the packets made has a
// server id; the actor-state list never outgrows what the packets carried.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/ScriptClientDoubles.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/SceneModuleInterface.h"
#include "Application/Scene/ScenePacket.h"

namespace {

namespace E = Application::Main::Element;

constexpr std::uint32_t kPooledChara = E::MakeId(1, 40);
constexpr std::uint32_t kIds[4] = {0x00001001, 0x00001002, E::kMapLayoutId, kPooledChara};
constexpr std::size_t kMaxPacket = 1024;
constexpr int kMaxRecords = 128;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

class CountingSender : public Application::Scene::SceneModuleInterface {
 public:
  bool Start(Yorb::Thread::ThreadManager&) override { return true; }
  void Stop(Yorb::Thread::ThreadManager&) override {}
  bool Send(Application::Scene::ScenePacket& packet) override {
    // Command records: 56 bytes and at most 18 entries of 20.
    const bool character =
        packet.GetId() == kIds[0] || packet.GetId() == kIds[1] || packet.GetId() == kPooledChara;
    if (character && (packet.GetType() == 4 + 20 || packet.GetType() == 3 + 20)) {
      Check(packet.GetSize() >= 56 && (packet.GetSize() - 56) % 20 == 0 && packet.GetSize() <= 56 + 18 * 20);
      if (packet.GetPayload() != nullptr)
        std::memcpy(&lastSequence, packet.GetPayload(), sizeof lastSequence);
      std::memcpy(&lastCategory, static_cast<const std::uint8_t*>(packet.GetPayload()) + 4,
                  sizeof lastCategory);
    }
    return true;
  }
  bool IsReady() override { return true; }
  void SetMainModule(Application::Main::MainModule*) override {}
  std::uint32_t lastSequence = 0;
  std::uint32_t lastCategory = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CountingSender sender;
  Application::Misc::SystemConfig config;
  E::TestSupport::ScriptLog log;
  {
    E::TalmereElementContainer container(&sender, config, nullptr);
    E::TestSupport::RecordingScriptClient* client = nullptr;
    container.SetScriptClientFactory(E::TestSupport::RecordingFactory(log, client));
    const std::pair<E::ElementKind, std::uint32_t> fixed[] = {
        {E::ElementKind::kMapLayout, E::kMapLayoutId},
        {E::ElementKind::kCutManager, E::kCutManagerId},
        {E::ElementKind::kGameManager, E::kGameManagerId},
        {E::ElementKind::kTarget, E::kTargetId},
        {E::ElementKind::kChara, kPooledChara}};
    for (const auto& [kind, id] : fixed) Check(container.CreateElementWithId(kind, id) != nullptr);
    container.ResetClient();
    std::size_t at = 0;
    std::size_t pairsCarried = 0;
    for (int record = 0; record < kMaxRecords && at + 3 <= size; ++record) {
      const std::uint8_t flags = data[at];
      std::size_t length =
          static_cast<std::size_t>(data[at + 1]) | (static_cast<std::size_t>(data[at + 2]) << 8);
      at += 3;
      if (length > kMaxPacket) length = kMaxPacket;
      if (length > size - at) length = size - at;
      const std::vector<std::uint8_t> packet(data + at, data + at + length);
      at += length;
      const std::uint32_t id = kIds[flags & 3u];
      if (packet.size() >= 4) {
        std::uint16_t opcode = 0;
        std::memcpy(&opcode, packet.data() + 2, sizeof opcode);
        if (opcode >= 8 && opcode <= 11) pairsCarried += 64;
      }
      container.DispatchNetworkPacket(id, packet.empty() ? nullptr : packet.data(),
                                      static_cast<std::uint32_t>(packet.size()));
      if ((flags & 0x18u) != 0) {
        if (auto* chara = dynamic_cast<E::CharaElement*>(container.FindCharaElement(id))) {
          const std::uint32_t report[2] = {sender.lastSequence, sender.lastCategory};
          chara->OnReceiveEvent(
              (flags & 8u) != 0 ? E::CharaElement::kActorCommandDone : E::CharaElement::kActorCommandProgress,
              report, sizeof report);
        }
      }
      if ((flags & 4u) != 0) container.Update();
      Check(container.GetActorStates().size() <= pairsCarried);
    }
    for (const auto& [kind, id] : fixed) {
      static_cast<void>(kind);
      // Only a reset may take a bound one, and these hold none.
      Check(container.FindElement(id) != nullptr);
    }
    for (const std::uint32_t id : container.GetElementIds()) {
      bool known = !E::IsElementId(id);
      for (const auto& [kind, fixedId] : fixed) known = known || id == fixedId;
      Check(known);
    }
    container.Shutdown();
  }
  return 0;
}
