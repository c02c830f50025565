#pragma once

// One loaded layout: its base objects, its blocks of instance objects, its
// draw-environment container and its listeners. Objects are made through
// the manager's own construction operations (CreateBaseObject,
// CreateBlock, the block's CreateInstanceObject).

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

class ILayoutManagerListener;
class LayoutBaseObject;
class LayoutBlock;
class LayoutDrawEnvContainer;
class LayoutInstanceObject;

class LayoutManager : public LayoutMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout";

  LayoutManager();
  // Finalizes first.
  ~LayoutManager() override;
  LayoutManager(const LayoutManager&) = delete;
  LayoutManager& operator=(const LayoutManager&) = delete;

  // Tells every listener (OnFinalize), then destroys the blocks and the base
  // objects and empties the draw-environment container. Idempotent.
  void Finalize();

  // Base objects: null for a null name or without memory.
  LayoutBaseObject* CreateBaseObject(std::int32_t kind, const char* name);
  std::int32_t GetBaseObjectCount() const { return static_cast<std::int32_t>(baseObjects_.size()); }
  LayoutBaseObject* FindBaseObjectByName(const char* name) const;
  LayoutBaseObject* FindBaseObjectOfKindByName(std::int32_t kind, const char* name) const;

  // Blocks, in creation order.
  LayoutBlock* CreateBlock(const char* name);
  bool DestroyBlock(LayoutBlock* block);
  std::int32_t GetBuiltBlockCount() const { return static_cast<std::int32_t>(blocks_.size()); }
  LayoutBlock* GetBlock(std::int32_t index) const;
  // By name, compared on at most the block name size.
  LayoutBlock* FindBlockByName(const char* name) const;

  // Over the blocks in order: first instance of that kind and name.
  LayoutInstanceObject* FindInstanceObjectOfKindByName(std::int32_t kind, const char* name) const;
  LayoutInstanceObject* FindInstanceObjectByName(const char* name) const;

  // Null only when the container could not be made.
  LayoutDrawEnvContainer* GetDrawEnvContainer() const { return drawEnvs_.get(); }

  // Appended without a duplicate check; removal moves the last listener into
  // the hole.
  void AddManagerListener(ILayoutManagerListener* listener);
  void RemoveManagerListener(ILayoutManagerListener* listener);
  std::int32_t GetManagerListenerCount() const { return static_cast<std::int32_t>(listeners_.size()); }

  // From the blocks.
  void OnCreateInstanceObject(LayoutBlock* block, LayoutInstanceObject* instance);
  void OnReleaseInstanceObject(LayoutInstanceObject* instance);

 private:
  std::vector<std::unique_ptr<LayoutBaseObject>> baseObjects_;
  std::vector<std::unique_ptr<LayoutBlock>> blocks_;
  std::unique_ptr<LayoutDrawEnvContainer> drawEnvs_;
  std::vector<ILayoutManagerListener*> listeners_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
