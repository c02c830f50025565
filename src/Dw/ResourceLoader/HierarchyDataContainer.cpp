#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"

#include <cstring>

#include "src/Dw/ResourceLoader/ByteOrder.h"
#include "src/Dw/ResourceLoader/HierarchyRecord.h"

namespace YORB::Ulka::Engine::Dw::ResourceLoader {

namespace {
using R = HierarchyRecordLayout;
}

void HierarchyDataContainer::SetupFromData(const void* records, std::uint32_t recordCount,
                                           const char* strings, std::size_t stringBytes,
                                           std::uint32_t stringCount, const char* name) {
  Clear();
  name_ = name != nullptr ? name : kDefaultName;
  const char* cursor = strings;
  const char* end = strings == nullptr ? nullptr : strings + stringBytes;
  strings_.reserve(stringCount);
  for (std::uint32_t i = 0; i < stringCount; ++i) {
    if (cursor == nullptr || cursor >= end) {
      strings_.emplace_back();
      continue;
    }
    const std::size_t room = static_cast<std::size_t>(end - cursor);
    const std::size_t limit = room < kMaxStringLength ? room : kMaxStringLength;
    const void* nul = std::memchr(cursor, 0, limit);
    const std::size_t length =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - cursor) : limit;
    strings_.emplace_back(cursor, length);
    cursor += length + 1;  // a string cut at 512 characters also gives up its 513th byte
  }
  const auto* base = static_cast<const std::uint8_t*>(records);
  if (base == nullptr) return;
  records_.reserve(recordCount);
  for (std::uint32_t i = 0; i < recordCount; ++i) records_.push_back(base + R::kSize * i);
}

void HierarchyDataContainer::Clear() {
  records_.clear();
  strings_.clear();
  current_ = nullptr;
}

const char* HierarchyDataContainer::GetString(std::uint32_t index) const {
  return index < strings_.size() ? strings_[index].c_str() : "";
}

bool HierarchyDataContainer::SelectByName(const char* name) {
  if (name == nullptr) return false;
  const std::size_t length = std::strlen(name);
  for (const std::uint8_t* record : records_) {
    const char* text = GetString(LoadRaw<std::uint32_t>(record + R::kName));
    if (std::strlen(text) == length && std::memcmp(text, name, length) == 0) {
      current_ = record;
      return true;
    }
  }
  return false;
}

bool HierarchyDataContainer::Select(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= records_.size() || records_[index] == nullptr) {
    return false;
  }
  current_ = records_[index];
  return true;
}

std::uint32_t HierarchyDataContainer::Word(std::size_t offset) const {
  return current_ == nullptr ? 0 : LoadRaw<std::uint32_t>(current_ + offset);
}

float HierarchyDataContainer::Float(std::size_t offset) const {
  return current_ == nullptr ? 0.0f : LoadRaw<float>(current_ + offset);
}

const char* HierarchyDataContainer::StringField(std::size_t offset) const {
  return current_ == nullptr ? "" : GetString(Word(offset));
}

std::int32_t HierarchyDataContainer::GetIndex() const {
  return static_cast<std::int32_t>(Word(R::kOwnIndex));
}
const char* HierarchyDataContainer::GetName() const {
  return StringField(R::kName);
}
const char* HierarchyDataContainer::GetKind() const {
  return StringField(R::kKind);
}
const char* HierarchyDataContainer::GetParentName() const {
  return StringField(R::kParentName);
}
std::uint32_t HierarchyDataContainer::GetSecondValue() const {
  return Word(R::kSecondValue);
}
float HierarchyDataContainer::GetTranslateX() const {
  return Float(R::kTranslation);
}
float HierarchyDataContainer::GetTranslateY() const {
  return Float(R::kTranslation + 4);
}
float HierarchyDataContainer::GetTranslateZ() const {
  return Float(R::kTranslation + 8);
}
const float* HierarchyDataContainer::GetTranslation() const {
  return current_ == nullptr ? nullptr : reinterpret_cast<const float*>(current_ + R::kTranslation);
}
float HierarchyDataContainer::GetRotateX() const {
  return Float(R::kRotation);
}
float HierarchyDataContainer::GetRotateY() const {
  return Float(R::kRotation + 4);
}
float HierarchyDataContainer::GetRotateZ() const {
  return Float(R::kRotation + 8);
}
const float* HierarchyDataContainer::GetQuaternion() const {
  return current_ == nullptr ? nullptr : reinterpret_cast<const float*>(current_ + R::kRotation);
}
float HierarchyDataContainer::GetScaleX() const {
  return Float(R::kScale);
}
float HierarchyDataContainer::GetScaleY() const {
  return Float(R::kScale + 4);
}
float HierarchyDataContainer::GetScaleZ() const {
  return Float(R::kScale + 8);
}
const float* HierarchyDataContainer::GetScale() const {
  return current_ == nullptr ? nullptr : reinterpret_cast<const float*>(current_ + R::kScale);
}
std::int32_t HierarchyDataContainer::GetParentIndex() const {
  return current_ == nullptr ? -1 : static_cast<std::int32_t>(Word(R::kParentIndex));
}
std::int32_t HierarchyDataContainer::GetFirstChildIndex() const {
  return current_ == nullptr ? -1 : static_cast<std::int32_t>(Word(R::kFirstChild));
}
std::int32_t HierarchyDataContainer::GetNextSiblingIndex() const {
  return current_ == nullptr ? -1 : static_cast<std::int32_t>(Word(R::kNextSibling));
}
bool HierarchyDataContainer::GetFlag0() const {
  return (Word(R::kFlags) & R::kFlagBit0) != 0;
}
bool HierarchyDataContainer::GetFlag3() const {
  return (Word(R::kFlags) & R::kFlagBit3) != 0;
}
bool HierarchyDataContainer::IsAccumulatedScale() const {
  return (Word(R::kFlags) & R::kFlagAccumulatedScale) != 0;
}
bool HierarchyDataContainer::IsRoot() const {
  return current_ != nullptr && GetParentIndex() == -1;
}
bool HierarchyDataContainer::IsQuaternion() const {
  return (Word(R::kFlags) & R::kFlagQuaternion) != 0;
}
std::uint32_t HierarchyDataContainer::GetUserValue() const {
  return Word(R::kUserValue);
}
bool HierarchyDataContainer::IsModeOne() const {
  return current_ != nullptr && Word(R::kModeWord) == 1;
}
const void* HierarchyDataContainer::GetBlockA() const {
  return current_ == nullptr ? nullptr : current_ + R::kBlockA;
}
float HierarchyDataContainer::GetExtraFloat() const {
  return Float(R::kExtraFloat);
}
const void* HierarchyDataContainer::GetBlockB() const {
  return current_ == nullptr ? nullptr : current_ + R::kBlockB;
}

}  // namespace YORB::Ulka::Engine::Dw::ResourceLoader
