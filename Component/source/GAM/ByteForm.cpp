#include "Component/source/GAM/ByteForm.h"

#include <array>

#include "yorb/Misc/NumberText.h"

namespace Component::GAM {

namespace {

// Records of the lobby fit here; larger ones go to the heap.
constexpr std::uint32_t kGamStackBuffer = 512;

}  // namespace

std::vector<std::uint8_t> ToBytes(const ParameterBase& record) {
  std::vector<std::uint8_t> bytes(record.GetSerializedSize(), 0);
  if (record.Serialize(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false) == nullptr)
    bytes.clear();
  return bytes;
}

Yorb::Misc::Utf8String ToBase64String(const ParameterBase& record) {
  const std::uint32_t size = record.GetSerializedSize();
  std::array<std::uint8_t, kGamStackBuffer> local{};
  std::vector<std::uint8_t> heap;
  std::uint8_t* bytes = local.data();
  if (size > local.size()) {
    heap.assign(size, 0);
    bytes = heap.data();
  }
  if (record.Serialize(bytes, size, false) == nullptr) return {};
  const std::uint32_t textLength = Yorb::Misc::Base64UrlEncodedLength(size);
  std::array<char, kGamStackBuffer * 4 / 3 + 4> localText{};
  std::vector<char> heapText;
  char* text = localText.data();
  if (textLength > localText.size()) {
    heapText.assign(textLength, 0);
    text = heapText.data();
  }
  Yorb::Misc::Base64UrlEncodeTo(bytes, size, text);
  return Yorb::Misc::Utf8String(text, static_cast<int>(textLength));
}

bool FromBytes(ParameterBase& record, const std::uint8_t* bytes, std::uint32_t length) {
  if (bytes == nullptr || length == 0) return false;
  return record.Deserialize(bytes, length, false) != nullptr;
}

bool FromBase64String(ParameterBase& record, const char* text, std::uint32_t length) {
  const std::vector<std::uint8_t> bytes = Yorb::Misc::Base64DecodeBytes(text, length);
  return FromBytes(record, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

bool FromBase64String(ParameterBase& record, const Yorb::Misc::Utf8String& text) {
  return FromBase64String(record, text.GetBuffer(), text.GetByteLength());
}

}  // namespace Component::GAM
