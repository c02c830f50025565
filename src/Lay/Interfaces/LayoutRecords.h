#pragma once

// Reading layout records in place. A layout image keeps its pointer slots as
// 32-bit offsets into the image (0 = none); every read goes through the
// image's checked view, so an offset or count that leaves the image reads as
// "none" instead of reaching other memory. Records are named by their address
// inside the image.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "yorb/Misc/InPlace.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

using ImageView = Yorb::Misc::InPlace;
using Record = const std::uint8_t*;

// The 32-bit sum of a text's bytes, each taken as a signed 8-bit value (id
// and name codes); 0 for null or empty text.
std::uint32_t IdCodeOf(const char* text);
// The 32-bit sum of a text's bytes taken unsigned (class codes of class paths).
std::uint32_t ClassCodeOf(const char* text);
constexpr std::uint32_t ClassCodeOfLiteral(const char* text) {
  std::uint32_t sum = 0;
  for (; *text != '\0'; ++text) sum += static_cast<unsigned char>(*text);
  return sum;
}
// Code first, text second.
bool SameName(std::uint32_t code, const char* name, std::uint32_t otherCode, const char* otherName);

// The offset of a record inside the image; false when it lies outside.
bool RecordOffset(const ImageView& image, Record record, std::uint32_t& offset);
// A record of `size` bytes at an image offset; null when it does not fit.
Record RecordAt(const ImageView& image, std::uint32_t offset, std::size_t size);

template <class T>
bool ReadField(const ImageView& image, Record record, std::uint32_t field, T& out) {
  std::uint32_t offset = 0;
  return RecordOffset(image, record, offset) && offset + field >= offset && image.Read(offset + field, out);
}

// The pointer slot at `field` resolved to `size` bytes (count x element
// size); null for an empty slot or a target outside the image.
Record ResolveField(const ImageView& image, Record record, std::uint32_t field, std::size_t size);
// The part [field, field + size) embedded in a record; null when it leaves the image.
Record EmbeddedRecord(const ImageView& image, Record record, std::uint32_t field, std::size_t size);
// The text a pointer slot names, null unless it ends inside the image.
const char* ResolveText(const ImageView& image, Record record, std::uint32_t field);
// A zero-terminated text at an image offset, null unless it ends inside the image.
const char* TextAt(const ImageView& image, std::uint32_t offset);

// Common record header: id code at 0, class descriptor at 4, id text at 8,
// flags at 12, data version at 16.
inline constexpr std::uint32_t kRecordIdCode = 0;
inline constexpr std::uint32_t kRecordClass = 4;
inline constexpr std::uint32_t kRecordIdText = 8;
inline constexpr std::uint32_t kRecordFlags = 12;
inline constexpr std::uint32_t kRecordVersion = 16;
inline constexpr std::uint32_t kRecordHeaderSize = 20;
// Class descriptors: the class code at 0, the class path text at 8, the
// parent descriptor at 16 (none at the root).
inline constexpr std::uint32_t kClassCode = 0;
inline constexpr std::uint32_t kClassPath = 8;
inline constexpr std::uint32_t kClassParent = 16;
inline constexpr std::uint32_t kClassDescriptorSize = 20;
// Longest class chain walked; a longer (or cyclic) chain is not of any class.
inline constexpr int kMaxClassDepth = 32;

// The class code of a record's descriptor; false without one.
bool RecordClassCode(const ImageView& image, Record record, std::uint32_t& code);
// True when the record's class or one of its ancestors has exactly that path.
bool IsRecordOfClass(const ImageView& image, Record record, const char* classPath);

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
