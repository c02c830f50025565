#pragma once

// A material file ("shd"): the "PRAM" parameter block and the shader archive
// in one chunk tree. MaterialResourceNode keeps the file image (following
// its block when it moves) and builds the Material through a
// UlkaMaterialFactory when bound; it names the textures the samplers use.

#include <cstdint>
#include <string>

#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Renderer/Core/MaterialParameterBlock.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/SceneGraph/BindResourceNode.h"
#include "src/Dw/SceneGraph/ResourceDataNode.h"
#include "src/Dw/SceneGraph/ResourceNodeFactory.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

inline constexpr std::uint32_t kTypeMaterial = SceneGraph::Resource::MakeTypeCode("sdrb");
inline constexpr std::uint32_t kTypeMaterialAlternate = SceneGraph::Resource::MakeTypeCode("sdw");

class MaterialFactory {
 public:
  static constexpr std::uint32_t kDepthTestVersion = 26;
  MaterialFactory() = default;
  virtual ~MaterialFactory() = default;

  // The material of the file behind the handle, or null (with the reason in
  // GetError) when its header, parameter block or shader archive is unreadable.
  Material* Create(Memory::Alternative::IHandle* handle, const char* name);
  const char* GetError() const { return error_; }

 private:
  const char* error_ = nullptr;
};

class UlkaMaterialFactory : public MaterialFactory {};

class MaterialResourceNode
    : public SceneGraph::Resource::ResourceDataNode<SceneGraph::Resource::BindResourceNode> {
 public:
  static const SceneGraph::NodeType kType;
  static constexpr const char* kDataCategory = "Ulka.Engine.Dw.MaterialResourceNode";
  static constexpr const char* kListenerName = "MaterialResourceNode";

  MaterialResourceNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size);
  MaterialResourceNode(const char* name, std::uint32_t type, Memory::Alternative::IHandle* handle,
                       std::uint32_t size);
  ~MaterialResourceNode() override;

  const SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  // One step: builds the material; a file that gives none reports failure.
  bool Bind() override;
  std::uint8_t GetBindState() const override { return bound_; }
  bool HasFailed() const override { return error_ != nullptr; }
  // For each texture sampler with a texture id: (id, type, second id, second type or 0).
  void RequestReferenceResources(SceneGraph::Resource::IReferenceRequestListener* listener) override;

  Material* GetMaterial() const { return material_; }
  const char* GetError() const { return error_; }
  const std::string& GetResourceName() const { return resourceName_; }

 protected:
  void OnDataMoved(std::ptrdiff_t distance) override;

 private:
  void Start(const char* name, Memory::Alternative::IHandle* handle, bool owns);

  Material* material_ = nullptr;
  std::uint8_t bound_ = 0;
  std::string resourceName_;
  const char* error_ = nullptr;
};

class MaterialResourceNodeFactory
    : public SceneGraph::Resource::ResourceNodeFactory<
          MaterialResourceNode, SceneGraph::Resource::ResourceNodeFactoryTraits{.dropFailed = true}> {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer.MaterialNode";
  MaterialResourceNodeFactory() : ResourceNodeFactory(kCategory) {}
};

// The part of a resource name before its first '.' (the whole name without one).
std::string StripAtFirstDot(const char* name);

}  // namespace YORB::Ulka::Engine::Dw::Renderer
