// "byl" layout files: bytes through the node factory (header byte order),
// the image check, set-up of every record, every block rebuilt and unloaded,
// a frame of updates and the teardown.

#include <cstdint>
#include <vector>

#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Parvel/LayResourceNode.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "tests/src/Lay/Parvel/LayoutMemoryScope.h"

namespace {

namespace Api = YORB::Ulka::Engine::Lay::Parvel::API;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace R = YORB::Ulka::Engine::Lay::Parvel::Resource;

// The layout system lives for the whole run, as in the program.
struct System {
  LayoutTesting::LayoutMemoryScope memory;
  System() { Api::CreateLayoutSystem(nullptr, nullptr); }
  ~System() { Api::DestroyLayoutSystem(nullptr); }
  System(const System&) = delete;
  System& operator=(const System&) = delete;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  static System system;
  R::LayoutResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* made = nullptr;
  if (!factory.Create(&made, R::GetLayoutTypeCode(), "fuzz", data, static_cast<std::uint32_t>(size), nullptr))
    return 0;
  YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode> node(
      made);
  L::ILayoutManager* manager = Api::GetLayoutSystem()->CreateLayoutFromResource(node.Get(), nullptr);
  if (manager == nullptr) return 0;
  std::vector<YORB::Ulka::Engine::Lay::Parvel::LayoutBlockCoordinate> coordinates;
  manager->GetBlockRebuildCoordinates(coordinates);
  constexpr std::size_t kMostBlocks = 256;
  if (coordinates.size() > kMostBlocks) coordinates.resize(kMostBlocks);
  for (const auto& coordinate : coordinates) manager->RebuildBlock(coordinate);
  Api::GetLayoutWorld()->Update(YORB::Ulka::Engine::Common::FrameTicks(1));
  Api::GetLayoutWorld()->PostUpdate();
  std::vector<std::string> lines;
  manager->DumpDebugInfo(lines);
  for (std::uint32_t i = 0; i < manager->GetDrawEnvIdCount() && i < kMostBlocks; ++i)
    manager->GetDrawEnvValue(i);
  std::vector<L::UnloadedBaseObject> unloaded;
  for (const auto& coordinate : coordinates) manager->UnloadBlock(coordinate, unloaded);
  Api::GetLayoutSystem()->DestroyLayoutManager(manager);
  return 0;
}
