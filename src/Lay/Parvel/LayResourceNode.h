#pragma once

// A "byl" layout file as a resource node: it owns a copy of the file's bytes
// (or uses the caller's buffer in place), puts the 48-byte file header into
// host byte order once, and hands the layout image behind the header to the
// layout manager's set-up after checking it once (RelocateImage).

#include <cstdint>
#include <string>

#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "yorb/Misc/InPlace.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Resource {

// "byl" and a terminating 0 read as one little-endian word.
std::uint32_t GetLayoutTypeCode();

class LayResourceNode : public Dw::SceneGraph::Resource::ResourceNode {
 public:
  static const Dw::SceneGraph::NodeType kType;
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Resrc";
  static constexpr const char* kNodeCategory = "Ulka.Engine.Lay.Resrc.ResNode";
  static constexpr std::size_t kFileHeaderSize = 48;
  static constexpr std::size_t kByteOrderMarkerAt = 12;

  // `size` 0: no data, even when `data` is given. In place: the caller's
  // buffer is used (and its header fixed) instead of a copy.
  LayResourceNode(const char* name, std::uint32_t typeCode, const void* data, std::uint32_t size,
                  bool inPlace);
  ~LayResourceNode() override;

  const Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  bool HasData() const override { return data_ != nullptr; }

  const std::uint8_t* GetData() const { return data_; }
  std::uint32_t GetSize() const { return size_; }
  // The data stays valid as long as the node lives.
  void ReleaseData() {}
  bool IsInPlace() const { return inPlace_; }

  // Checks the image and its relocation table the first time; the answer is
  // kept. GetImageError says why an image was refused.
  bool CheckImage();
  const std::string& GetImageError() const { return imageError_; }
  // The image and its relocation table (empty before a successful check).
  const Yorb::Misc::InPlace& GetImage() const { return image_; }

  // Puts the header's multi-byte fields into host order when its marker
  // byte is 1; any other marker leaves it alone.
  static void FixHeaderByteOrder(std::uint8_t* header, std::size_t size);

 private:
  enum class Check : std::uint8_t { kNotYet, kSound, kRefused };
  std::uint8_t* data_ = nullptr;
  std::uint32_t size_ = 0;
  bool inPlace_ = false;
  Check check_ = Check::kNotYet;
  Yorb::Misc::InPlace image_;
  std::string imageError_;
};

class LayoutResourceNodeFactory : public Dw::SceneGraph::Resource::ReferencedResourceNodeFactory {
 public:
  bool Create(Dw::SceneGraph::Resource::ResourceNode** out, std::uint32_t type, const char* name,
              const void* data, std::uint32_t size,
              Dw::SceneGraph::Resource::ResourceAllocationContext* context) override;
  std::uint32_t GetNodeSize() const override { return sizeof(LayResourceNode); }
};

// Registers a LayoutResourceNodeFactory under GetLayoutTypeCode() in the
// process-wide resource registry (replacing one registered before).
void RegisterLayoutResourceNodeFactory();

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Resource
