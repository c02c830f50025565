// Layout files: the split read, the resource list, the folder records of the
// image (the test image layout: "FOLD", divided word, count, record offsets),
// then the layout's load states, block loading and streaming against loader
// doubles, a camera move, and the teardown.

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
  FolderFileSource files({});
  files.memoryFiles[kKey].assign(data, data + size);
  // Every resource the list may name exists, one of them empty.
  for (std::uint32_t key = 1; key < 64; ++key) files.memoryFiles[key] = std::vector<std::uint8_t>(key % 7, 1);
  FakeGraph graph;
  R::ResourceLoader loader(files, graph);
  FakeContent content;
  FakeActor actor;
  actor.autoBlocks = (size & 1) != 0;
  actor.longBudget = (size & 2) != 0;
  Ticks ticks;
  Log log;
  FakeBaseObject model(2, "model", {{"tex", R::kTypeTexture}, {"mdl", R::TypeCode("bmd")}});
  FakeBaseObject effect(15, "fx", {});
  L::LayoutServices services;
  services.loader = &loader;
  services.content = &content;
  services.actor = &actor;
  services.ticks = &ticks;
  services.log = &log;
  {
    L::TalmereLayoutManager layout(services, 1);
    layout.StartLoad(kKey, 8192);
    bool addedContents = false;
    for (int frame = 0; frame < 40; ++frame) {
      files.Pump();
      layout.StepLoadState();
      if (!addedContents && layout.GetLoadState() >= L::TalmereLayoutManager::kWaitForActor) {
        addedContents = true;
        for (std::size_t i = 0; i < layout.BoxTree().BoxCount(); ++i) {
          const std::string& name = layout.BoxTree().GetBlockBox(i)->folder->name;
          content.blockInstances[name].push_back(std::make_unique<FakeInstance>(&model, "m"));
          content.blockInstances[name].push_back(std::make_unique<FakeInstance>(&effect, "e"));
        }
      }
      layout.UpdateBlocks(nullptr, frame);
      if (frame == 20) actor.camera = {500.0f, 0.0f, -300.0f};
      ++actor.frame;
    }
    L::BestBlockRecord best;
    layout.FindBlockAt({1, 2, 3}, best, true);
  }
  loader.Flush(2);
  return 0;
}
