#pragma once

// Texture resource nodes: TextureResourceNode for plain DDS images ('dds')
// and TextureResourceNodeDDX for texture files in the data-base container
// ('txb'), which keeps the file in a relocatable block and re-locates the
// image inside it when the block moves. Both hold a TextureRecord, the
// renderer's holder of a loaded texture that material samplers bind.

#include <cstdint>
#include <string>

#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/SceneGraph/BindResourceNode.h"
#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
}

namespace YORB::Ulka::Engine::Dw::Renderer {

inline constexpr std::uint32_t kTypeTextureDds = SceneGraph::Resource::MakeTypeCode("dds");
inline constexpr std::uint32_t kTypeTextureTxb = SceneGraph::Resource::MakeTypeCode("txb");

class TextureRecord : public DwMemoryObject {
 public:
  static constexpr std::uint32_t kAlive = 0x87654321u;
  static constexpr std::uint32_t kDead = 0xFEEEFEEEu;

  TextureRecord() = default;
  ~TextureRecord() override;
  TextureRecord(const TextureRecord&) = delete;
  TextureRecord& operator=(const TextureRecord&) = delete;

  // Takes the texture (destroying a previous one) and copies its level count and kind.
  void SetTexture(RenderInterface::BaseTexture* texture);
  RenderInterface::BaseTexture* GetTexture() const { return texture_; }
  // Binds the texture to the sampler with the five-byte settings block
  // (filter, mip filter, LOD bias in eighths, anisotropy, address mode) or
  // the defaults of its kind; nothing (null) without a texture.
  RenderInterface::BaseTexture* Bind(int sampler, const std::uint8_t* settings) const;

  std::string name;
  std::string secondName;
  std::uint32_t levelCount = 0;
  std::uint32_t kind = 0;
  std::uint32_t liveness = kAlive;

 private:
  RenderInterface::BaseTexture* texture_ = nullptr;
};

class TextureFactory {
 public:
  virtual ~TextureFactory() = default;
  virtual std::uint32_t GetType() const = 0;
  virtual TextureRecord* Create(const void* data, std::uint32_t size, const char* name) = 0;
};

class TextureFactoryDDS : public TextureFactory {
 public:
  std::uint32_t GetType() const override;
  // A record named `name`; without a texture when the image is unreadable.
  TextureRecord* Create(const void* data, std::uint32_t size, const char* name) override;
};

class TextureResourceNode : public SceneGraph::Resource::BindResourceNode {
 public:
  static const SceneGraph::NodeType kType;
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer.TextureNode";

  TextureResourceNode() = default;
  ~TextureResourceNode() override;

  const SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  bool Bind() override { return true; }
  std::uint8_t GetBindState() const override { return 1; }
  bool HasData() const override { return record_ != nullptr; }
  // Names the node, keeps the type and builds a new record from the image.
  virtual void Load(const char* name, const std::uint32_t* type, const void* data, std::uint32_t size);

  TextureRecord* GetRecord() const { return record_; }
  std::uint32_t GetResourceType() const { return resourceType_; }

 protected:
  void ReplaceRecord(TextureRecord* record);

 private:
  std::uint32_t resourceType_ = 0;
  TextureRecord* record_ = nullptr;
};

class TextureResourceNodeDDX : public TextureResourceNode, public Memory::Alternative::IHandleListener {
 public:
  static const SceneGraph::NodeType kType;
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer.TextureDDXNode";
  static constexpr const char* kDataCategory = "Ulka.Engine.Dw.TextureResourceNodeDDX";
  static constexpr const char* kListenerName = "TextureResourceNodeDDX";
  static constexpr std::uint32_t kMarkOffset = 124;
  static constexpr std::uint32_t kMark = 0x54584220u;  // " BXT" read as a little-endian word

  TextureResourceNodeDDX() = default;
  ~TextureResourceNodeDDX() override;

  const SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  // Attaches the block (the node frees it later when `owns`) and joins binding.
  void Attach(const char* name, std::uint32_t type, Memory::Alternative::IHandle* handle, bool owns,
              std::uint32_t creationWord);
  bool Bind() override;
  std::uint8_t GetBindState() const override { return bound_; }
  bool HasFailed() const override { return error_ != nullptr; }
  void Load(const char* name, const std::uint32_t* type, const void* data, std::uint32_t size) override;
  void DetachData();

  void Moved(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;
  void Released(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;

  const std::uint8_t* GetImage() const { return image_; }
  std::uint32_t GetImageSize() const { return imageSize_; }
  const char* GetError() const { return error_; }
  std::uint32_t GetCreationWord() const { return creationWord_; }

 private:
  void Locate();

  Memory::Alternative::IHandle* handle_ = nullptr;
  Memory::Alternative::HandleListenerElement* registration_ = nullptr;
  std::uint32_t creationWord_ = 0;
  bool ownsBlock_ = false;
  std::uint8_t bound_ = 0;
  const std::uint8_t* image_ = nullptr;
  std::uint32_t imageSize_ = 0;
  const char* error_ = nullptr;
};

// Where the DDS image of a 'txb' file starts; false when the header is short
// or the image would start outside the file.
bool LocateTxbImage(const std::uint8_t* file, std::size_t size, std::size_t* offset);

class TextureResourceNodeFactory : public SceneGraph::Resource::ReferencedResourceNodeFactory {
 public:
  bool Create(SceneGraph::Resource::ResourceNode** out, std::uint32_t type, const char* name,
              const void* data, std::uint32_t size,
              SceneGraph::Resource::ResourceAllocationContext* context) override;
  // An empty node that waits for Load.
  SceneGraph::Resource::ResourceNode* CreateFromHandle(
      std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle, std::uint32_t size,
      SceneGraph::Resource::ResourceAllocationContext* context) override;
  std::uint32_t GetNodeSize() const override { return sizeof(TextureResourceNode); }
  bool AcceptsHandle() const override { return true; }
};

class TextureResourceNodeDDXFactory : public SceneGraph::Resource::ReferencedResourceNodeFactory {
 public:
  bool Create(SceneGraph::Resource::ResourceNode** out, std::uint32_t type, const char* name,
              const void* data, std::uint32_t size,
              SceneGraph::Resource::ResourceAllocationContext* context) override;
  SceneGraph::Resource::ResourceNode* CreateFromHandle(
      std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle, std::uint32_t size,
      SceneGraph::Resource::ResourceAllocationContext* context) override;
  std::uint32_t GetNodeSize() const override { return sizeof(TextureResourceNodeDDX); }
  bool AcceptsHandle() const override { return true; }
  bool AcceptsHandleInFile() const override { return true; }
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
