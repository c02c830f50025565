#pragma once

// The renderer's instance creator as the framework's model objects ask for
// it: the block sizes, the fixed block the build's parts come from, the
// build itself (whose drawable is a DrawableModelNode, so the model object's
// node is what the world's draw manager draws) and the finish step.

#include <cstddef>
#include <cstdint>

#include "src/Fw/Base/RendererSeam.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

class RendererInstanceCreator final : public IModelInstanceCreator,
                                      public ::YORB::Ulka::Engine::Memory::Object {
 public:
  RendererInstanceCreator() = default;
  ~RendererInstanceCreator() override;
  RendererInstanceCreator(const RendererInstanceCreator&) = delete;
  RendererInstanceCreator& operator=(const RendererInstanceCreator&) = delete;

  // The sizes are asked before the model object has its solver: they count
  // what the given nodes hold themselves. A build that finds more through
  // the solver takes the rest from the general heap.
  std::size_t GetPartSize(ResourceNode* const* nodes, std::int32_t count) override;
  std::size_t GetWorkingSize(ResourceNode* const* nodes, std::int32_t count) override;
  // Installs the block as the renderer's fixed pool (through the framework
  // draw manager's node records when it exists); null removes it.
  void SetNodeBlock(void* block, std::size_t size) override;
  IModelNode* Build(ResourceNode* const* nodes, std::int32_t count, bool composite, const char* name,
                    IReferenceSolver* solver) override;
  // Lets go of the skeleton hierarchies the build read from the resources.
  void Finish(ResourceNode* const* nodes, std::int32_t count, IReferenceSolver* solver) override;

 private:
  std::size_t used_ = 0;
  bool installed_ = false;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
