#include "Application/Scene/Actor/Map/DivideFolder.h"

#include <cstring>

namespace Application::Scene::Actor::Map::Layout {

namespace {

using L = DivideFolderLayout;

class CheckedView {
 public:
  CheckedView(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Has(std::size_t offset, std::size_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  std::uint32_t U32(std::size_t offset) const {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | data_[offset + static_cast<std::size_t>(i)];
    return v;
  }
  float F32(std::size_t offset) const {
    const std::uint32_t bits = U32(offset);
    float v;
    std::memcpy(&v, &bits, sizeof(v));
    return v;
  }
  MapVector Vec(std::size_t offset) const { return {F32(offset), F32(offset + 4), F32(offset + 8)}; }
  std::uint8_t U8(std::size_t offset) const { return data_[offset]; }
  // A zero-terminated text at the offset, at most kMaxText characters; an
  // unterminated text inside the image is cut.
  std::optional<std::string> Text(std::uint32_t offset) const {
    if (offset >= size_) return std::nullopt;
    const char* text = reinterpret_cast<const char*>(data_ + offset);
    std::size_t length = 0;
    const std::size_t limit = size_ - offset;
    while (length < limit && length < L::kMaxText && text[length] != '\0') ++length;
    return std::string(text, length);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace

std::optional<DivideFolder> ReadDivideFolder(const std::uint8_t* image, std::size_t size,
                                             std::size_t offset) {
  if (image == nullptr) return std::nullopt;
  const CheckedView view(image, size);
  if (!view.Has(offset, L::kSize)) return std::nullopt;
  DivideFolder folder;
  auto name = view.Text(view.U32(offset + L::kName));
  if (!name) return std::nullopt;
  folder.name = std::move(*name);
  folder.x = static_cast<std::int16_t>(view.U32(offset + L::kX) & 0xFFFFu);
  folder.y = static_cast<std::int16_t>(view.U32(offset + L::kY) & 0xFFFFu);
  folder.z = static_cast<std::int16_t>(view.U32(offset + L::kZ) & 0xFFFFu);
  folder.boxMin = view.Vec(offset + L::kBoxMin);
  folder.boxMax = view.Vec(offset + L::kBoxMax);

  const std::uint32_t wordCount = view.U32(offset + L::kWordCount);
  if (wordCount != 0) {
    const std::uint32_t at = view.U32(offset + L::kWords);
    if (wordCount > size / 4 || !view.Has(at, std::size_t{wordCount} * 4)) return std::nullopt;
    folder.words.reserve(wordCount);
    for (std::uint32_t i = 0; i < wordCount; ++i) folder.words.push_back(view.U32(at + i * 4));
  }
  const std::uint32_t areaCount = view.U32(offset + L::kAreaCount);
  if (areaCount != 0) {
    const std::uint32_t at = view.U32(offset + L::kAreas);
    if (areaCount > size / L::kAreaEntrySize || !view.Has(at, std::size_t{areaCount} * L::kAreaEntrySize)) {
      return std::nullopt;
    }
    for (std::uint32_t i = 0; i < areaCount; ++i) {
      auto layout = view.Text(view.U32(at + i * L::kAreaEntrySize));
      auto link = view.Text(view.U32(at + i * L::kAreaEntrySize + 4));
      if (!layout || !link) return std::nullopt;
      folder.areas.push_back({std::move(*layout), std::move(*link)});
    }
  }
  folder.attribute = view.U8(offset + L::kAttribute);
  folder.priority = view.U8(offset + L::kPriority);
  folder.flags = view.U8(offset + L::kFlags);
  folder.secondAttribute = view.U8(offset + L::kSecondAttribute);
  if (view.U32(offset + L::kOrientedBoxCount) != 0) {
    const std::uint32_t at = view.U32(offset + L::kOrientedBox);
    if (!view.Has(at, L::kOrientedBoxSize)) return std::nullopt;
    OrientedBoxRecord box;
    box.translation = view.Vec(at);
    box.rotation = view.Vec(at + 16);
    box.scale = view.Vec(at + 32);
    box.localMin = view.Vec(at + 48);
    box.localMax = view.Vec(at + 64);
    folder.orientedBox = box;
  }
  return folder;
}

}  // namespace Application::Scene::Actor::Map::Layout
