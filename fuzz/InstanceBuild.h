#pragma once

// What a loaded scene object makes of its resources: the instance creator's
// drawable over a resource tree, built inside a pool block of exactly the size
// the creator asks for (so that the sanitizer sees any use past the estimate),
// once as a single drawable and once merged, then released.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/InstanceCreator.h"
#include "src/Dw/Renderer/RendererResources.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"

namespace Fuzz::Support {

inline std::size_t BuildDrawables(YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* root) {
  namespace R = YORB::Ulka::Engine::Dw::Renderer;
  namespace IC = R::InstanceCreator;
  using YORB::Ulka::Engine::Dw::SceneGraph::Held;
  if (root == nullptr) return 0;
  IC::ResourceNode* roots[] = {root};
  const std::size_t estimate = IC::EstimateInstanceBytes(roots, 1, nullptr);
  std::size_t built = IC::EstimateFinderBytes(roots, 1);
  // The pool hands out 16-byte aligned pieces from its base.
  std::vector<std::uint8_t> block(estimate + R::FixedPool::kStep);
  auto* base = reinterpret_cast<std::uint8_t*>(
      (reinterpret_cast<std::uintptr_t>(block.data()) + R::FixedPool::kStep - 1) &
      ~std::uintptr_t{R::FixedPool::kStep - 1});
  for (bool merged : {false, true}) {
    std::size_t used = 0;
    R::FixedPool::Install(base, &used, estimate);
    Held<R::DrawableObject> drawable(merged ? IC::CreateMerged(roots, 1, "fuzz", nullptr)
                                            : IC::Create(roots, 1, "fuzz", nullptr));
    R::FixedPool::Uninstall();
    if (drawable) {
      built += static_cast<std::size_t>(drawable->GetModelInstanceCount()) + drawable->GetDrawTags().size();
      IC::SortMaterialSamplers(drawable.Get());
      IC::RebindMaterials(drawable.Get(), roots, 1, nullptr);
    }
  }
  IC::ReleaseSkeletonHierarchies(roots, 1, nullptr);
  return built;
}

}  // namespace Fuzz::Support
