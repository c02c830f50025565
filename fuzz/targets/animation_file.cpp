// Animation files through the resource factory, as the resource loader
// hands them over, and then every motion built from them, bound to a
// skeleton and played by an animation controller.

#include <cstdint>
#include <vector>

#include "fuzz/AnimationRig.h"
#include "src/Dw/Animation/AnimationFile.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/SceneGraph/ResourceManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace A = YORB::Ulka::Engine::Dw::Animation;
  namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
  static const bool started = [] {
    A::InitializeAnimation();
    return true;
  }();
  (void)started;
  if (size > 1u << 20) return 0;
  std::vector<std::uint8_t> file(data, data + size);
  if (file.empty()) file.push_back(0);
  file.shrink_to_fit();
  {
    A::AnimationFile parsed;
    parsed.Parse(file.data(), size);
  }
  Res::IResourceNodeFactory* factory = Res::ResourceManager::GetInstance()->GetFactory(A::kTypeAnimation);
  Res::ResourceNode* node = nullptr;
  if (!factory ||
      !factory->Create(&node, A::kTypeAnimation, "fuzz", file.data(), static_cast<std::uint32_t>(size),
                       nullptr) ||
      !node)
    return 0;
  auto* animation = static_cast<A::AnimationResourceNode*>(node);
  animation->EnsureBuilt();
  (void)animation->GetCurveCount();
  node->AddRef();
  Fuzz::AnimationRig::Play(animation);
  node->Release();
  return 0;
}
