// Window command sequences into three window actors made by the actor
// container, with draw passes between them. Each record is {u8 actor, u8
// command, u8 size, size payload bytes}: the actor byte picks one of the
// three actors, command 0xFF runs a draw pass (the clocks move 40 ms),
// other commands go as scene packets of that window command (unknown
// numbers included; the payload is cut to 120 bytes). Buffer chunks
// (commands 21 and 22) are replayed by the draw passes. A valid sparkle
// file is available under the name "fx.spk".

#include <algorithm>
#include <cstdint>

#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/Window/WindowActor.h"
#include "Application/Scene/Actor/Window/WindowSystem.h"
#include "Application/Scene/Command/Window/WindowCommands.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"
#include "tools/SparkleData/SparkleWriter.h"

namespace WindowTest = Application::Scene::Actor::Window::WindowTest;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace W = Application::Scene::Actor::Window;
  namespace Cmd = Application::Scene::Command::Window;
  using Application::Scene::Actor::TalmereActorContainer;
  constexpr std::uint32_t kIds[3] = {0xC1000001, 0xC1000002, 0xC1000003};
  constexpr std::uint8_t kDraw = 0xFF;
  constexpr std::size_t kRecordHeader = 3;
  constexpr std::uint64_t kFrameMs = 40;
  if (size > 1u << 16) return 0;

  WindowTest::RecordingTarget target;
  WindowTest::RecordingFonts fonts;
  WindowTest::RecordingTextures textures;
  WindowTest::MemorySparkleFiles sparkles;
  sparkles.files["fx.spk"] = SparkleData::SampleAnimation();
  std::uint64_t now = 1000;
  W::WindowServices services;
  services.target = &target;
  services.fonts = &fonts;
  services.textures = &textures;
  services.sparkleFiles = &sparkles;
  services.clock = [&now] { return now; };
  services.sparkleClock = [&now] { return now; };
  {
    W::WindowSystem system(services);
    TalmereActorContainer container;
    W::RegisterWindowActorCreator(container.GetFactory(), system);
    for (std::uint32_t id : kIds) {
      const std::int32_t kind = W::WindowActor::kKind;
      container.OnScenePacket(TalmereActorContainer::kPacketCreate, id, &kind, sizeof kind);
    }
    std::size_t at = 0;
    while (at + kRecordHeader <= size) {
      const std::uint32_t actor = kIds[data[at] % 3];
      const std::uint8_t command = data[at + 1];
      const std::size_t length = std::min<std::size_t>(data[at + 2], size - at - kRecordHeader);
      const std::uint8_t* payload = data + at + kRecordHeader;
      at += kRecordHeader + length;
      if (command == kDraw) {
        container.RunDraw();
        target.calls.clear();
        now += kFrameMs;
        continue;
      }
      container.OnScenePacket(
          static_cast<std::uint16_t>(command + Cmd::kWindowCommandPacketBase), actor, payload,
          static_cast<std::uint16_t>(std::min<std::size_t>(length, Cmd::kMaxCommandPayload)));
    }
    container.RunDraw();
  }
  return 0;
}
