#pragma once

#include <cstdint>

#include "src/Dw/Animation/AnimationFile.h"
#include "src/Dw/Animation/MotionCurveContainer.h"
#include "src/Dw/SceneGraph/BindResourceNode.h"
#include "src/Dw/SceneGraph/ResourceDataNode.h"
#include "src/Dw/SceneGraph/ResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Dw::Animation {

inline constexpr std::uint32_t kTypeAnimation = SceneGraph::Resource::MakeTypeCode("mtb");
inline constexpr std::uint32_t kTypeCutCurve = SceneGraph::Resource::MakeTypeCode("fcr");

// An animation file as a resource: binds the bytes, builds the motion
// curve container from them and keeps its in-place curves pointing at the
// bytes when the block moves.
class AnimationResourceNode
    : public SceneGraph::Resource::ResourceDataNode<SceneGraph::Resource::BindResourceNode> {
 public:
  static const SceneGraph::NodeType kType;
  static constexpr const char* kDataCategory = "Ulka.Engine.Dw.AnimationResourceNode";
  static constexpr const char* kListenerName = "AnimationResourceNode";
  static constexpr std::uint8_t kBindStateBound = 1;

  // Over a copy of the bytes.
  AnimationResourceNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size);
  // Over the caller's block; copied when it is not 16-byte aligned.
  AnimationResourceNode(const char* name, std::uint32_t type, Memory::Alternative::IHandle* handle,
                        std::uint32_t size);
  ~AnimationResourceNode() override;

  const SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  bool Bind() override;
  std::uint8_t GetBindState() const override { return bindState_; }

  std::uint32_t GetVersion() const { return file_.Version(); }
  std::uint16_t GetHeaderMotionCount() const { return file_.MotionCount(); }
  std::uint16_t GetCurveSectionCount() const { return file_.CurveSectionCount(); }
  // Curves and groups found in the data (0 until built).
  std::size_t GetCurveCount() const { return curveCount_; }
  std::size_t GetGroupCount() const { return groupCount_; }
  bool IsAccepted() const { return accepted_; }

  MotionCurveContainer* GetContainer() { return container_; }
  void EnsureBuilt();
  // Hands the container to the caller, who deletes it from then on.
  MotionCurveContainer* TakeContainer();

 protected:
  void OnDataMoved(std::ptrdiff_t distance) override;

 private:
  void Start(Memory::Alternative::IHandle* handle, bool owns);
  bool ReadFile();

  bool accepted_ = false;
  bool packedPrepared_ = false;
  bool packedUsable_ = false;
  std::uint8_t bindState_ = 0;
  std::size_t dataSize_ = 0;
  AnimationFile file_;
  MotionCurveContainer* container_ = nullptr;
  std::size_t curveCount_ = 0;
  std::size_t groupCount_ = 0;
};

class AnimationResourceNodeFactory : public SceneGraph::Resource::ResourceNodeFactory<AnimationResourceNode> {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Animation.Node";
  AnimationResourceNodeFactory() : ResourceNodeFactory(kCategory) {}
  bool AcceptsHandle() const override { return SceneGraph::Resource::GetResourceOptionByte() != 0; }
};

}  // namespace YORB::Ulka::Engine::Dw::Animation
