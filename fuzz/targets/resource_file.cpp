// Resource files: the table of named, typed resources, then what a loaded
// map makes of it: the resource tree with every node built by its registered
// factory on the recording stand-in device and bound until ready, and the
// drawables the instance creator builds over that tree.

#include <cstdint>
#include <vector>

#include "fuzz/InstanceBuild.h"
#include "fuzz/StandInDevice.h"
#include "src/Dw/Renderer/RendererResources.h"
#include "src/Dw/Renderer/Resources/RendererDefaultResources.h"
#include "src/Dw/ResourceLoader/ResourceData.h"
#include "src/Dw/SceneGraph/Node.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"

namespace {

namespace R = YORB::Ulka::Engine::Dw::Renderer;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
using YORB::Ulka::Engine::Dw::ResourceLoader::ResourceData;

// A node that keeps asking for more slices is cut off here.
constexpr int kBindLimit = 64;

// The device and the factories live for the whole run, as in the program.
struct Renderer {
  Renderer() : defaults(R::RegisterRendererResources()) {}
  Fuzz::Support::StandInDevice device;
  R::RendererDefaultResources* defaults;
};

// Binds every resource node of the tree, as the loader does before the
// scene object asks for its drawable.
void BindTree(SG::DagNode* root) {
  std::vector<SG::DagNode*> pending{root};
  while (!pending.empty()) {
    SG::DagNode* node = pending.back();
    pending.pop_back();
    if (SG::IsKindOf(node, SG::Resource::ResourceNode::kType)) {
      auto* resource = static_cast<SG::Resource::ResourceNode*>(node);
      for (int i = 0; i < kBindLimit && !resource->HasFailed(); ++i) {
        if (resource->Bind()) break;
      }
    }
    for (SG::DagNode* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
      pending.push_back(child);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Renderer renderer;
  if (size > 1u << 20) return 0;
  std::vector<std::uint8_t> file(data, data + size);
  file.shrink_to_fit();
  ResourceData resources(file.empty() ? nullptr : file.data(), file.size());
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i < resources.GetResourceCount(); ++i) {
    const char* name = resources.GetName(i);
    while (name && *name) sum += static_cast<unsigned char>(*name++);
    const auto* bytes = static_cast<const std::uint8_t*>(resources.GetData(i));
    const std::uint32_t length = resources.GetSize(i);
    // Touch the first and last byte of every resource the table names.
    if (bytes && length) sum += bytes[0] + bytes[length - 1];
    sum += resources.GetType(i) + resources.GetIdHalf(i, 0) + resources.GetIdHalf(i, 1);
  }
  if (!resources.IsValid()) return sum == 1 ? 1 : 0;
  SG::Held<SG::Resource::ResourceRoot> root(SG::Resource::ResourceManager::GetInstance()->CreateTree(
      nullptr, SG::Resource::ResourceUid::FromText("fuzz"), resources));
  if (root) {
    BindTree(root.Get());
    sum += Fuzz::Support::BuildDrawables(root.Get());
  }
  return sum == 1 ? 1 : 0;
}
