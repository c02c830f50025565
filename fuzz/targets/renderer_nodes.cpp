// The renderer's resource nodes built whole from their files, as a loaded
// map builds them: models (meshes, vertex and index buffers), materials
// (parameter block, shader archive, programs), textures and PRT data,
// through the registered factories on the recording stand-in device, then
// bound until they report ready, and the drawables the instance creator
// builds over a ready node. The first byte chooses the file kind.

#include <cstdint>
#include <vector>

#include "fuzz/InstanceBuild.h"
#include "fuzz/StandInDevice.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/RendererResources.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/Renderer/Resources/PrtResourceNode.h"
#include "src/Dw/Renderer/Resources/RendererDefaultResources.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Dw/SceneGraph/ResourceNode.h"

namespace {

namespace R = YORB::Ulka::Engine::Dw::Renderer;
namespace Graph = YORB::Ulka::Engine::Dw::SceneGraph;
namespace SG = Graph::Resource;

constexpr std::uint32_t kTypes[] = {R::kTypeModel,      R::kTypeMaterial,    R::kTypeTextureTxb,
                                    R::kTypeTextureDds, R::kTypePrtBlockSet, R::kTypePrtStream};
// A node that keeps asking for more slices is cut off here.
constexpr int kBindLimit = 64;

// The device and the factories live for the whole run, as in the program.
struct Renderer {
  Renderer() : defaults(R::RegisterRendererResources()) {}
  Fuzz::Support::StandInDevice device;
  R::RendererDefaultResources* defaults;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Renderer renderer;
  if (size < 1 || size > (1u << 20)) return 0;
  const std::uint32_t type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
  SG::IResourceNodeFactory* factory = SG::ResourceManager::GetInstance()->GetFactory(type);
  if (factory == nullptr) return 0;
  // The factories copy the bytes; a vector of the exact size lets the
  // sanitizer see any read past the file.
  std::vector<std::uint8_t> file(data + 1, data + size);
  file.shrink_to_fit();
  SG::ResourceNode* node = nullptr;
  if (!factory->Create(&node, type, "fuzz", file.data(), static_cast<std::uint32_t>(file.size()), nullptr) ||
      node == nullptr)
    return 0;
  node->AddRef();
  for (int i = 0; i < kBindLimit && !node->HasFailed(); ++i) {
    if (node->Bind()) break;
  }
  const int ready = node->GetBindState();
  if (ready == 1 && !node->HasFailed()) {
    // The creator looks below the roots it is given, as below a loaded file.
    Graph::Held<SG::ResourceNode> root(new SG::ResourceNode("fuzz"));
    root->AddChild(Graph::Held<Graph::DagNode>(node));
    Fuzz::Support::BuildDrawables(root.Get());
    root->RemoveChild(node);
  }
  node->Release();
  return ready == 1 ? 1 : 0;
}
