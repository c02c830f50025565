#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "src/Dramo/Data/DrfFormat.h"

// Reading physics data images in place. Images come from files, so before
// any conversion or reading the whole image is checked: every offset, count
// times stride, string, kind field and nested block must lie inside it, and
// two references to one record must agree on its fields. A malformed image is
// refused with a message and left untouched. A foreign-order image is then
// converted in place, every field exactly once.

namespace YORB::Ulka::Engine::Dramo::Data {

// The entry point of every reader: the image when its version is accepted and
// it is well formed (converted to native order first when it is foreign), null
// otherwise (null input, a rejected version or a damaged image).
std::uint8_t* CheckDrfHeader(std::uint8_t* image, std::size_t size);
// Checks and converts a foreign-order image in place; false (image untouched)
// when it is damaged. A native-order image is only checked.
bool ConvertDrfByteOrder(std::uint8_t* image, std::size_t size);
// Adds 192 bytes per chain entry, 256 per IK entry and 80 per clipping entry
// to bytes (not reset); false when CheckDrfHeader refuses the image.
bool EstimateDrfInstanceMemory(std::uint8_t* image, std::size_t size, std::uint32_t& bytes);

// Bytes of controller instance memory an entry needs when attached. The
// instance records live with the physics instances; these are their sizes.
inline constexpr std::uint32_t kChainInstanceBytes = 192;
inline constexpr std::uint32_t kIKInstanceBytes = 256;
inline constexpr std::uint32_t kClippingInstanceBytes = 80;

// Access to a checked, native-order image.
template <typename T>
inline T DrfRead(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}
// The target of the self-relative offset at field, null for 0.
inline const std::uint8_t* DrfResolve(const std::uint8_t* field) {
  const std::int32_t offset = DrfRead<std::int32_t>(field);
  return offset == 0 ? nullptr : field + offset;
}
inline std::uint32_t DrfVersion(const std::uint8_t* image) {
  return DrfRead<std::uint32_t>(image + kDrfVersionOffset);
}
inline std::uint32_t DrfEntryCount(const std::uint8_t* image) {
  return DrfRead<std::uint32_t>(image + kDrfEntryTableOffset + 4);
}
// Entry i (below DrfEntryCount), null for an empty slot.
inline const std::uint8_t* DrfEntryAt(const std::uint8_t* image, std::uint32_t i) {
  const std::uint8_t* slots = DrfResolve(image + kDrfEntryTableOffset);
  return slots == nullptr ? nullptr : DrfResolve(slots + 4 * static_cast<std::size_t>(i));
}
inline std::uint32_t DrfEntryTypeOf(const std::uint8_t* entry) {
  return DrfRead<std::uint32_t>(entry);
}
inline bool DrfKnownEntryType(std::uint32_t type) {
  return type >= kDrfEntryRigidBody && type <= kDrfEntryType9;
}
// The entry's name, null for none and for entries of an unknown type (the
// check neither converts nor follows anything of those).
inline const char* DrfEntryName(const std::uint8_t* entry) {
  if (!DrfKnownEntryType(DrfEntryTypeOf(entry))) return nullptr;
  return reinterpret_cast<const char*>(DrfResolve(entry + 4));
}

}  // namespace YORB::Ulka::Engine::Dramo::Data
