// Sequences of scene packets into the actor container, with frames of the
// world's passes between them. Each record is {u16 type, u8 target, u8 size,
// size payload bytes}; the target byte picks one of a few ids (so packets
// meet the same actors), and a parent packet's first payload byte picks its
// parent the same way. Type 0xFFFF runs a frame (passes, then the release of
// the actors released during it). Actors answer some events by releasing
// themselves, a neighbour or by sending events into a queue that is busy
// every other push.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "src/Common/FrameTicks.h"

namespace {

using namespace Application::Scene::Actor;

constexpr std::uint32_t kIds[8] = {0xC1000000, 0xC1000001, 0xC1000002, 0xC0000005,
                                   0xC0000003, 0xC0000000, 0xC2000000, 0xC1000003};
constexpr std::uint16_t kFrame = 0xFFFF;

class FlakySink : public ActorEventSink {
 public:
  bool SendActorEvent(std::uint32_t, std::int32_t, const void*, std::uint32_t) override {
    return (++pushes_ & 1) != 0;
  }

 private:
  std::uint32_t pushes_ = 0;
};

class FuzzActor : public TalmereActor {
 public:
  FuzzActor(const char* name, std::int32_t kind, TalmereActorContainer* container, std::uint32_t id)
      : TalmereActor(name, kind, container, id) {}
  void OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) override {
    switch (code % 4) {
      case 0:
        Release();
        break;
      case 1:
        if (TalmereActor* other = GetContainer()->GetActorMap().GetNth(static_cast<std::size_t>(code) % 5))
          other->Release();
        break;
      case 2:
        SendEvent(code, payload, size, EventDelivery::kMustArrive);
        break;
      default:
        SetParent(GetContainer()->GetActorMap().GetNth(static_cast<std::size_t>(code) % 7));
        break;
    }
  }
  void Update(YORB::Ulka::Engine::Common::FrameTicks) override { SetGroupId(GetGroupId(), true); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FlakySink sink;
  TalmereActorContainer container;
  for (std::int32_t kind = TalmereActorFactory::kFirstKind; kind <= TalmereActorFactory::kLastKind;
       kind += 2) {
    container.GetFactory().RegisterCreator(kind,
                                           [kind, &sink](const char* name, TalmereActorContainer& owner,
                                                         std::uint32_t id, TalmereWorld*) -> TalmereActor* {
                                             auto* actor = new FuzzActor(name, kind, &owner, id);
                                             actor->SetEventSink(&sink);
                                             return actor;
                                           });
  }
  std::size_t at = 0;
  while (at + 4 <= size) {
    std::uint16_t type = 0;
    std::memcpy(&type, data + at, sizeof type);
    const std::uint32_t id = kIds[data[at + 2] & 7];
    std::size_t length = data[at + 3];
    at += 4;
    if (length > size - at) length = size - at;
    std::vector<std::uint8_t> payload(data + at, data + at + length);
    at += length;
    if (type == kFrame) {
      container.Tick(1, false);
      container.RunDraw3D();
      container.RunDraw();
      container.RunUpdate(
          YORB::Ulka::Engine::Common::FrameTicks(YORB::Ulka::Engine::Common::kTicksPerMotionFrame));
      container.RunResetPhysics();
      container.RunModifyJoint();
      container.RunUpdateEnd();
      container.FlushReleasedActors();
      continue;
    }
    if (type == TalmereActorContainer::kPacketParent && payload.size() >= 4) {
      const std::uint32_t parent = kIds[payload[0] & 7];
      std::memcpy(payload.data(), &parent, sizeof parent);
    }
    container.OnScenePacket(type, id, payload.empty() ? nullptr : payload.data(),
                            static_cast<std::uint16_t>(payload.size()));
  }
  return 0;
}
