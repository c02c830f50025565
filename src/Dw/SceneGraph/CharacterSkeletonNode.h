#pragma once

#include <cstdint>
#include <vector>

#include "src/Dw/SceneGraph/IElementIdContainer.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "src/Math/Matrix.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

namespace Resource {
class SkeletonResourceNode;
}

// A character's skeleton and its element container: elements (named
// attachment points) are placed relative to the joints their container
// names. Made and destroyed through SceneGraphManager, because its memory
// may come from the skeleton arena.
class CharacterSkeletonNode : public Memory::Object {
 public:
  using SourceList = std::vector<ResourceLoader::IHierarchyData*>;

  CharacterSkeletonNode(Resource::SkeletonResourceNode* resource, ElementId::IElementIdContainer* container,
                        bool borrowed);
  CharacterSkeletonNode(const SourceList& sources, ElementId::IElementIdContainer* container, bool borrowed);
  ~CharacterSkeletonNode() override;
  CharacterSkeletonNode(const CharacterSkeletonNode&) = delete;
  CharacterSkeletonNode& operator=(const CharacterSkeletonNode&) = delete;

  // Null when the skeleton could not be built.
  Skeleton* GetSkeleton() const { return skeleton_; }
  ElementId::IElementIdContainer* GetContainer() const { return container_; }
  void SetElements(ElementId::IElementIdContainer* container);
  // Element index or -1.
  int FindElement(const char* name) const;
  // local x joint world x base; false (and identity) for an unknown element.
  bool GetElementMatrix(Math::Matrix& out, std::uint32_t element) const;
  // local x joint world.
  bool GetElementJointMatrix(Math::Matrix& out, std::uint32_t element) const;
  // Joint index an element is placed on (0 for a joint the skeleton lacks).
  int GetElementJoint(std::uint32_t element) const;
  std::vector<Detail::Joint*> GetJoints() const;

  bool IsInArena() const { return inArena_; }
  void SetInArena(bool inArena) { inArena_ = inArena; }

 private:
  void MakeSkeleton(const SourceList& sources);
  bool ElementLocal(Math::Matrix& out, std::uint32_t element) const;

  Skeleton* skeleton_ = nullptr;
  ElementId::IElementIdContainer* container_ = nullptr;
  bool borrowed_ = false;
  bool ownsRemap_ = false;
  bool skeletonOwned_ = false;
  bool remapInArena_ = false;
  bool inArena_ = false;
  std::uint16_t* remap_ = nullptr;
  std::uint32_t remapCount_ = 0;
};

// Creates character skeleton nodes; registered as the process-wide
// instance by the framework's draw manager.
class SceneGraphManager : public Memory::Object {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.SceneGraph";

  SceneGraphManager();
  ~SceneGraphManager() override;
  static SceneGraphManager* GetInstance();

  static CharacterSkeletonNode* CreateCharacterSkeletonNode(Resource::SkeletonResourceNode* resource,
                                                            ElementId::IElementIdContainer* container,
                                                            bool borrowed);
  static CharacterSkeletonNode* CreateCharacterSkeletonNode(const CharacterSkeletonNode::SourceList& sources,
                                                            ElementId::IElementIdContainer* container,
                                                            bool borrowed);
  static CharacterSkeletonNode* CreateCharacterSkeletonNode(ResourceLoader::IHierarchyData* source,
                                                            ElementId::IElementIdContainer* container,
                                                            bool borrowed);
  // Destroys a node made here (its memory goes back unless it is arena memory).
  static void DestroyCharacterSkeletonNode(CharacterSkeletonNode* node);
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
