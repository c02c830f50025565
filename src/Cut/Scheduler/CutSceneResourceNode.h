#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Dw/SceneGraph/BindResourceNode.h"
#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

inline constexpr std::uint32_t kTypeCutScene = Dw::SceneGraph::Resource::MakeTypeCode("scb");
inline constexpr std::uint32_t kTypeActionCurve = Dw::SceneGraph::Resource::MakeTypeCode("acb");
inline constexpr std::uint32_t kTypeMotionCurve = Dw::SceneGraph::Resource::MakeTypeCode("mcb");

// The resource node of loaded cut data: its bytes (an own relocatable copy
// or the caller's handle) and, once bound, the size of the runtime view.
// Binding checks the whole file; a node whose data is unusable reports
// bind state 1, Bind false and HasFailed true (so a synchronous wait for it
// ends), and builds no runtime data.
class CutDataResourceNode : public Dw::SceneGraph::Resource::BindResourceNode,
                            public Memory::Alternative::IHandleListener {
 public:
  static constexpr std::uint8_t kCallerHandleFlag = 1u << 0;
  static constexpr std::uint8_t kBindStateShift = 2;
  static constexpr std::uint8_t kBindStateMask = 3u << kBindStateShift;

  ~CutDataResourceNode() override;

  bool Bind() override;
  std::uint8_t GetBindState() const override { return (flags_ & kBindStateMask) >> kBindStateShift; }
  bool HasFailed() const override { return GetBindState() != 0 && runtimeSize_ == 0; }

  // The loaded bytes (null when the node has none).
  const std::uint8_t* GetData() const { return data_; }
  std::size_t GetRuntimeSize() const { return runtimeSize_; }
  bool OwnsData() const { return (flags_ & kCallerHandleFlag) == 0; }
  CutData::Variant GetVariant() const { return variant_; }
  // A new runtime view owned by the caller (CutSceneResourceData::Release);
  // null without data, when the data is unusable or no memory is left.
  CutSceneResourceData* BuildRuntimeData() const;
  static bool IsCutSceneData(const void* bytes, std::size_t size);

  void Moved(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;
  void Released(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;

 protected:
  // Over a copy of the bytes in a block of the resource data space.
  CutDataResourceNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size,
                      CutData::Variant variant, const char* dataCategory, const char* listenerName);
  // Over the caller's handle, used in place and never freed by the node.
  CutDataResourceNode(const char* name, std::uint32_t type, Memory::Alternative::IHandle* handle,
                      std::uint32_t size, CutData::Variant variant, const char* listenerName);

 private:
  void Attach(const char* listenerName);

  Memory::Alternative::HandleListenerElement* cookie_ = nullptr;
  const std::uint8_t* data_ = nullptr;
  std::uint8_t flags_ = 0;
  CutData::Variant variant_;
  // Wider than the 16 bits the format's tools assumed: the view of a large
  // cut outgrows them with 64-bit objects.
  std::size_t runtimeSize_ = 0;
};

// Cut scene data ('scb', and any type code other than 'acb' and 'mcb').
class CutSceneResourceNode : public CutDataResourceNode {
 public:
  static const Dw::SceneGraph::NodeType kType;
  static constexpr const char* kDataCategory = "Ulka.Engine.Cut.SceneResourceNode";
  static constexpr const char* kListenerName = "CutSceneResourceNode";
  CutSceneResourceNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size)
      : CutDataResourceNode(name, type, data, size, CutData::Variant::kCutScene, kDataCategory,
                            kListenerName) {}
  CutSceneResourceNode(const char* name, std::uint32_t type, Memory::Alternative::IHandle* handle,
                       std::uint32_t size)
      : CutDataResourceNode(name, type, handle, size, CutData::Variant::kCutScene, kListenerName) {}
  const Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
};

// Action-curve data ('acb').
class AccResourceNode : public CutDataResourceNode {
 public:
  static const Dw::SceneGraph::NodeType kType;
  static constexpr const char* kDataCategory = "Ulka.Engine.Cut.AccResourceNode";
  static constexpr const char* kListenerName = "AccResourceNode";
  AccResourceNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size)
      : CutDataResourceNode(name, type, data, size, CutData::Variant::kCurve, kDataCategory, kListenerName) {}
  AccResourceNode(const char* name, std::uint32_t type, Memory::Alternative::IHandle* handle,
                  std::uint32_t size)
      : CutDataResourceNode(name, type, handle, size, CutData::Variant::kCurve, kListenerName) {}
  const Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
};

// Motion-curve data ('mcb').
class MccResourceNode : public CutDataResourceNode {
 public:
  static const Dw::SceneGraph::NodeType kType;
  static constexpr const char* kDataCategory = "Ulka.Engine.Cut.MccResourceNode";
  static constexpr const char* kListenerName = "MccResourceNode";
  MccResourceNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size)
      : CutDataResourceNode(name, type, data, size, CutData::Variant::kCurve, kDataCategory, kListenerName) {}
  MccResourceNode(const char* name, std::uint32_t type, Memory::Alternative::IHandle* handle,
                  std::uint32_t size)
      : CutDataResourceNode(name, type, handle, size, CutData::Variant::kCurve, kListenerName) {}
  const Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
};

// Makes the node class of the type code; registered for 'scb', 'acb' and 'mcb'.
class CutSceneResourceNodeFactory : public Dw::SceneGraph::Resource::ReferencedResourceNodeFactory {
 public:
  static constexpr const char* kAccCategory = "Ulka.Engine.Cut.AccNode";
  static constexpr const char* kMccCategory = "Ulka.Engine.Cut.MccNode";
  static constexpr const char* kSceneCategory = "Ulka.Engine.Cut.SchNode";
  static constexpr const char* kCountingCategory = "Ulka.Engine.Cut.Scheduler.Node";

  bool Create(Dw::SceneGraph::Resource::ResourceNode** out, std::uint32_t type, const char* name,
              const void* data, std::uint32_t size,
              Dw::SceneGraph::Resource::ResourceAllocationContext* context) override;
  // Counts one node of the type's class into a pool without a block.
  Dw::SceneGraph::Resource::ResourceNode* CreateCounting(
      std::uint32_t type, const char* name, const void* data, std::uint32_t size,
      Dw::SceneGraph::Resource::ResourceAllocationContext* context) override;
  Dw::SceneGraph::Resource::ResourceNode* CreateFromHandle(
      std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle, std::uint32_t size,
      Dw::SceneGraph::Resource::ResourceAllocationContext* context) override;
  std::uint32_t GetNodeSize() const override { return 0; }
  bool AcceptsHandle() const override { return true; }
  bool AcceptsHandleInFile() const override { return true; }

  static std::size_t GetNodeSize(std::uint32_t type);
  // One factory each under 'scb', 'mcb' and 'acb' (the registry owns them).
  static void RegisterFactories(Dw::SceneGraph::Resource::ResourceFactory& registry);
  // One each under 'mcb' and 'acb' only: the actors' own schedules in
  // resource files (cut scenes are loaded by their players).
  static void RegisterCurveFactories(Dw::SceneGraph::Resource::ResourceFactory& registry);
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
