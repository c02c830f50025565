#include "src/Lay/Interfaces/LayoutRecords.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

std::uint32_t IdCodeOf(const char* text) {
  std::uint32_t sum = 0;
  if (text == nullptr) return 0;
  for (; *text != '\0'; ++text)
    sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(*text)));
  return sum;
}

std::uint32_t ClassCodeOf(const char* text) {
  return text == nullptr ? 0 : ClassCodeOfLiteral(text);
}

bool SameName(std::uint32_t code, const char* name, std::uint32_t otherCode, const char* otherName) {
  return name != nullptr && otherName != nullptr && code == otherCode && std::strcmp(name, otherName) == 0;
}

bool RecordOffset(const ImageView& image, Record record, std::uint32_t& offset) {
  return record != nullptr && image.OffsetOf(record, offset);
}

Record RecordAt(const ImageView& image, std::uint32_t offset, std::size_t size) {
  return image.Bytes(offset, size);
}

Record ResolveField(const ImageView& image, Record record, std::uint32_t field, std::size_t size) {
  std::uint32_t target = 0;
  if (!ReadField(image, record, field, target) || target == 0) return nullptr;
  return image.Bytes(target, size);
}

Record EmbeddedRecord(const ImageView& image, Record record, std::uint32_t field, std::size_t size) {
  std::uint32_t offset = 0;
  if (!RecordOffset(image, record, offset) || offset + field < offset) return nullptr;
  return image.Bytes(offset + field, size);
}

const char* TextAt(const ImageView& image, std::uint32_t offset) {
  if (offset == 0 || !image.Contains(offset, 0)) return nullptr;
  const auto* start = image.Base() + offset;
  const void* end = std::memchr(start, '\0', image.Size() - offset);
  return end != nullptr ? reinterpret_cast<const char*>(start) : nullptr;
}

const char* ResolveText(const ImageView& image, Record record, std::uint32_t field) {
  std::uint32_t target = 0;
  if (!ReadField(image, record, field, target)) return nullptr;
  return TextAt(image, target);
}

bool RecordClassCode(const ImageView& image, Record record, std::uint32_t& code) {
  Record descriptor = ResolveField(image, record, kRecordClass, kClassDescriptorSize);
  return descriptor != nullptr && ReadField(image, descriptor, kClassCode, code);
}

bool IsRecordOfClass(const ImageView& image, Record record, const char* classPath) {
  if (classPath == nullptr) return false;
  Record descriptor = ResolveField(image, record, kRecordClass, kClassDescriptorSize);
  for (int depth = 0; descriptor != nullptr && depth < kMaxClassDepth; ++depth) {
    const char* path = ResolveText(image, descriptor, kClassPath);
    if (path != nullptr && std::strcmp(path, classPath) == 0) return true;
    descriptor = ResolveField(image, descriptor, kClassParent, kClassDescriptorSize);
  }
  return false;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
