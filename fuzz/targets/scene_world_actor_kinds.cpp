// Scene packets into the scene world with the actor kinds the program's
// benchmark registers besides the cut manager and the windows (which
// scene_world_packets covers): characters, the camera, the target marker,
// weapons, lights, effect actors and the system actors. Each record is
// {u16 type, u8 target, u8 size, size payload bytes}; the target byte picks
// one of a few ids (so packets meet the same actors); type 0xFFFE makes an
// actor with that id of kind kKinds[first payload byte % 9], the rest of the
// payload its name (through the world's own create packet); type 0xFFFF runs
// a frame in the scene thread's order (the clocks move 33 ms). At most
// kFrames frames run; the world is torn down with whatever it holds.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Application/Scene/Actor/CameraActor/CameraActorCreators.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorCreators.h"
#include "Application/Scene/Actor/Chara/Core/TargetActor.h"
#include "Application/Scene/Actor/Chara/Weapon/WeaponActor.h"
#include "Application/Scene/Actor/Effect/EffectActorCreators.h"
#include "Application/Scene/Actor/Light/LightActorCreators.h"
#include "Application/Scene/Actor/System/SystemActorCreators.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "fuzz/SceneWorldFrame.h"

namespace {

namespace A = Application::Scene::Actor;
using A::TalmereActorFactory;

constexpr std::uint32_t kIds[8] = {0x10000001, 0x10000002, 0xC1000000, 0xC1000001,
                                   0xC0000005, 0xC0000003, 0xC2000000, 0x20000001};
constexpr std::int32_t kKinds[9] = {
    TalmereActorFactory::kCharacter,      TalmereActorFactory::kCamera,      TalmereActorFactory::kTarget,
    TalmereActorFactory::kWeapon,         TalmereActorFactory::kLight,       TalmereActorFactory::kEffect,
    TalmereActorFactory::kCommonResource, TalmereActorFactory::kGameManager, TalmereActorFactory::kBootup};
constexpr std::uint16_t kFrame = 0xFFFF;
constexpr std::uint16_t kCreate = 0xFFFE;
constexpr int kFrames = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 16) return 0;
  A::TalmereWorldSetup setup;
  setup.registerCreators = [](A::TalmereWorld&, TalmereActorFactory& factory) {
    A::System::RegisterSystemActorCreators(factory);
    A::Light::RegisterLightActorCreator(factory);
    A::Effect::RegisterEffectActorCreators(factory);
    A::Chara::Core::RegisterCharaActorCreator(factory);
    A::System::RegisterCameraActorCreator(factory, nullptr);
    A::Chara::Core::RegisterTargetActorCreator(factory, nullptr);
    A::Chara::Weapon::RegisterWeaponActorCreator(factory, {});
  };
  {
    A::TalmereWorld world(setup);
    Application::Scene::ISceneWorld& scene = world;
    std::size_t at = 0;
    int frames = 0;
    bool first = true;
    while (at + 4 <= size) {
      std::uint16_t type = 0;
      std::memcpy(&type, data + at, sizeof type);
      const std::uint32_t id = kIds[data[at + 2] & 7];
      std::size_t length = data[at + 3];
      at += 4;
      if (length > size - at) length = size - at;
      // A copy of exactly the payload, so that a read past it shows.
      std::vector<std::uint8_t> payload(data + at, data + at + length);
      at += length;
      if (type == kCreate) {
        // The create packet: the kind word, then the name.
        const std::int32_t kind = kKinds[(payload.empty() ? 0 : payload[0]) % 9];
        std::vector<std::uint8_t> create(sizeof kind);
        std::memcpy(create.data(), &kind, sizeof kind);
        if (!payload.empty()) create.insert(create.end(), payload.begin() + 1, payload.end());
        scene.DispatchPacket(A::TalmereActorContainer::kPacketCreate, id, create.data(),
                             static_cast<std::uint16_t>(create.size()));
        continue;
      }
      if (type != kFrame) {
        scene.DispatchPacket(type, id, payload.empty() ? nullptr : payload.data(),
                             static_cast<std::uint16_t>(payload.size()));
        continue;
      }
      if (frames++ >= kFrames) continue;
      Fuzz::RunSceneWorldFrame(scene, first);
      first = false;
    }
  }
  return 0;
}
