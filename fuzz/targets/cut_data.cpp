// Cut scene data and cut curve data: the size check of both variants, then
// a cut scene through its resource node and its runtime data.

#include <cstdint>
#include <vector>

#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/FakeHandle.h"

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace Cut = YORB::Ulka::Engine::Cut::Scheduler;
  namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
  if (size > 1u << 20) return 0;
  std::vector<std::uint8_t> file(data, data + size);
  file.shrink_to_fit();
  const void* at = file.empty() ? nullptr : file.data();
  Cut::CutSceneResourceData::ComputeRuntimeSize(at, file.size(), Cut::CutData::Variant::kCurve);
  if (Cut::CutSceneResourceData::ComputeRuntimeSize(at, file.size(), Cut::CutData::Variant::kCutScene) == 0)
    return 0;
  Cut::CutSceneResourceNodeFactory factory;
  SceneGraphTest::FakeHandle handle(file);
  SG::Held<SG::Resource::ResourceNode> node(factory.CreateFromHandle(
      Cut::kTypeCutScene, "fuzz", &handle, static_cast<std::uint32_t>(file.size()), nullptr));
  auto* cut = dynamic_cast<Cut::CutDataResourceNode*>(node.Get());
  if (!cut) return 0;
  Cut::CutSceneResourceData* runtime = cut->BuildRuntimeData();
  if (runtime) Cut::CutSceneResourceData::Release(runtime);
  return 0;
}
