// Scene packets into the scene world itself, with its own creators (the cut
// manager among them) and the window actors plugged in, each followed by
// whole frames in the scene thread's order: the world reads the packets and
// then runs what they made. Each record is {u16 type, u8 target, u8 size,
// size payload bytes}; the target byte picks one of a few ids (so packets
// meet the same actors); type 0xFFFF runs a frame (the clocks move 33 ms).
// At most kFrames frames run; the world is torn down with whatever it holds.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Actor/Window/WindowSystem.h"
#include "fuzz/SceneWorldFrame.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"
#include "tools/SparkleData/SparkleWriter.h"

namespace WindowTest = Application::Scene::Actor::Window::WindowTest;

namespace {

namespace W = Application::Scene::Actor::Window;
using Application::Scene::Actor::TalmereWorld;
using Application::Scene::Actor::TalmereWorldSetup;

constexpr std::uint32_t kIds[8] = {0xC1000000, 0xC1000001, 0xC1000002, 0xC0000005,
                                   0xC0000003, 0xC0000000, 0xC2000000, 0xC1000003};
constexpr std::uint16_t kFrame = 0xFFFF;
constexpr int kFrames = 64;
constexpr std::uint64_t kFrameMs = 33;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
  W::WindowSystem windows(services);
  TalmereWorldSetup setup;
  setup.registerCreators = [&windows](TalmereWorld&,
                                      Application::Scene::Actor::TalmereActorFactory& factory) {
    W::RegisterWindowActorCreator(factory, windows);
  };
  {
    TalmereWorld world(setup);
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
      const std::vector<std::uint8_t> payload(data + at, data + at + length);
      at += length;
      if (type != kFrame) {
        scene.DispatchPacket(type, id, payload.empty() ? nullptr : payload.data(),
                             static_cast<std::uint16_t>(payload.size()));
        continue;
      }
      if (frames++ >= kFrames) continue;
      Fuzz::RunSceneWorldFrame(scene, first);
      first = false;
      target.calls.clear();
      now += kFrameMs;
    }
  }
  return 0;
}
