#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dw/SceneGraph/IElementIdContainer.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::ElementId {

// Layout of element-id data ('elb').
struct ElementIdLayout {
  static constexpr std::size_t kVersion = 8;     // u32 in the order of kByteOrder
  static constexpr std::size_t kByteOrder = 12;  // 0 little-endian, else big-endian
  static constexpr std::size_t kCount = 48;      // u16, little-endian
  static constexpr std::size_t kEntries = 64;
  static constexpr std::size_t kEntrySize = 32;  // joint name offset, element name offset, x, y, z, reserved
  static constexpr std::size_t kRotationSize = 12;
  static constexpr std::uint32_t kEmptyVersion = 2;
  static constexpr std::uint32_t kFirstRotationVersion = 3;
};

// Reads element-id data in place. Data whose tables do not fit its bytes,
// and version 2 data, read as an empty container; name offsets are checked
// on every access (a name that does not end inside the data reads as null).
class ElementIdBinaryParser : public IElementIdContainer, public Memory::Object {
 public:
  static constexpr const char* kEmptyJointName = "trans";

  ElementIdBinaryParser(const void* data, std::size_t size);
  ~ElementIdBinaryParser() override = default;

  // Follows the data to a new address (after a block move).
  void Rebind(const void* data, std::size_t size);
  bool IsEmpty() const { return data_ == nullptr; }
  bool HasRotations() const { return rotations_ != nullptr; }

  std::uint32_t Find(const char* elementName) const override;
  std::uint16_t Count() const override { return data_ == nullptr ? 0 : count_; }
  const char* GetJointName(std::uint32_t index) const override;
  const char* GetElementName(std::uint32_t index) const override;
  Math::Vector& GetPosition(Math::Vector& out, std::uint32_t index) const override;
  Math::Vector& GetRotation(Math::Vector& out, std::uint32_t index) const override;
  const float* GetPositionAddress(std::uint32_t index) const override;

 private:
  const char* TextAt(std::uint32_t offset) const;

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::uint16_t count_ = 0;
  const std::uint8_t* entries_ = nullptr;
  const std::uint8_t* rotations_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::ElementId
