// A layout file's blocks streamed by a moving camera: the input is a
// 4-byte header {u8 streaming mode, u8 far distance in units of 8, u8 step
// of the camera in units of 4, u8 flags: bit 0 automatic block loading,
// bit 1 the long budget, bit 2 a tracked point follows the camera} and then
// the layout file (split read, resource list, the test image's folder
// records). The layout loads and then streams for 120 frames while the
// camera walks a square spiral out from the origin and back, the far
// distance changing on the way; every block's instances come from the
// content double, and every resource the list may name exists.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Application/Scene/Actor/Map/ResourceLoader.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"
#include "tests/Application/Scene/Actor/Map/MapDoubles.h"

namespace L = Application::Scene::Actor::Map::Layout;
namespace R = Application::Scene::Actor::Map::Resource;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Application::Scene::Actor::Map::Test;
  constexpr std::uint32_t kKey = 0x03C10000u;
  constexpr std::size_t kHeader = 4;
  constexpr int kFrames = 120;
  if (size < kHeader || size > 1u << 20) return 0;
  const std::int32_t mode = data[0] % 7;
  const float far = 8.0f * static_cast<float>(data[1]);
  const float step = 4.0f * static_cast<float>(data[2] % 64 + 1);
  const std::uint8_t flags = data[3];
  FolderFileSource files({});
  files.memoryFiles[kKey].assign(data + kHeader, data + size);
  for (std::uint32_t key = 1; key < 64; ++key) files.memoryFiles[key] = std::vector<std::uint8_t>(key % 7, 1);
  FakeGraph graph;
  R::ResourceLoader loader(files, graph);
  FakeContent content;
  FakeActor actor;
  actor.autoBlocks = (flags & 1) != 0;
  actor.longBudget = (flags & 2) != 0;
  actor.streamingMode = mode;
  actor.baseLayoutName = "0x03C10000";
  Ticks ticks;
  Log log;
  FakeBaseObject model(2, "model", {{"tex", R::kTypeTexture}, {"mdl", R::TypeCode("bmd")}});
  FakeBaseObject marker(5, "marker", {});
  L::LayoutServices services;
  services.loader = &loader;
  services.content = &content;
  services.actor = &actor;
  services.ticks = &ticks;
  services.log = &log;
  {
    L::TalmereLayoutManager layout(services, 1);
    layout.StartLoad(kKey, 8192);
    layout.SetFarDistance(far);
    bool addedContents = false;
    // The spiral: legs of growing length turning left, then the same way back.
    float x = 0.0f, z = 0.0f;
    int leg = 1, walked = 0, direction = 0;
    constexpr float kDx[4] = {1, 0, -1, 0}, kDz[4] = {0, 1, 0, -1};
    for (int frame = 0; frame < kFrames; ++frame) {
      files.Pump();
      layout.StepLoadState();
      if (!addedContents && layout.GetLoadState() >= L::TalmereLayoutManager::kWaitForActor) {
        addedContents = true;
        for (std::size_t i = 0; i < layout.BoxTree().BoxCount(); ++i) {
          const std::string& name = layout.BoxTree().GetBlockBox(i)->folder->name;
          content.blockInstances[name].push_back(std::make_unique<FakeInstance>(&model, "m"));
          content.blockInstances[name].push_back(std::make_unique<FakeInstance>(&marker, "p"));
        }
      }
      layout.UpdateBlocks(nullptr, frame);
      const float sign = frame < kFrames / 2 ? 1.0f : -1.0f;
      x += sign * step * kDx[direction];
      z += sign * step * kDz[direction];
      if (++walked == leg) {
        walked = 0;
        direction = (direction + 1) % 4;
        if (direction % 2 == 0) ++leg;
      }
      actor.camera = {x, 5.0f, z};
      if ((flags & 4) != 0)
        actor.trackedPoints = {L::TrackedPoint{1, actor.baseLayoutName, {x, 0.0f, -z}, far}};
      if (frame % 30 == 29) layout.SetFarDistance(far * static_cast<float>(frame % 4));
      ++actor.frame;
    }
    L::BestBlockRecord best;
    layout.FindBlockAt(actor.camera, best, true);
  }
  loader.Flush(2);
  return 0;
}
