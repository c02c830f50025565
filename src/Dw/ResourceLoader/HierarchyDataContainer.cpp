#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"

#include <cstring>

#include "src/Dw/ResourceLoader/ByteOrder.h"
#include "src/Dw/ResourceLoader/HierarchyRecord.h"

namespace YORB::Ulka::Engine::Dw::ResourceLoader {

namespace {
using R = HierarchyRecordLayout;

std::string CappedText(const char* text) {
  if (text == nullptr) return {};
  const void* nul = std::memchr(text, 0, HierarchyDataContainer::kMaxStringLength);
  return std::string(text, nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text)
                                          : HierarchyDataContainer::kMaxStringLength);
}
}  // namespace

struct HierarchyDataContainer::OwnedRecord {
  std::uint8_t bytes[R::kSize];
  std::string texts[3];  // name, kind, parent name
};

void HierarchyDataContainer::OwnedRecordDeleter::operator()(OwnedRecord* record) const {
  delete record;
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
  owned_.clear();
  ownsRecords_ = false;
  current_ = nullptr;
  currentIndex_ = 0;
}

bool HierarchyDataContainer::AppendRecord(const void* record, const char* name, const char* kind,
                                          const char* parentName) {
  if (record == nullptr || (!records_.empty() && !ownsRecords_)) return false;
  std::unique_ptr<OwnedRecord, OwnedRecordDeleter> copy(new OwnedRecord);
  std::memcpy(copy->bytes, record, R::kSize);
  copy->texts[0] = CappedText(name);
  copy->texts[1] = CappedText(kind);
  copy->texts[2] = CappedText(parentName);
  records_.push_back(copy->bytes);
  owned_.push_back(std::move(copy));
  ownsRecords_ = true;
  return true;
}

const char* HierarchyDataContainer::GetString(std::uint32_t index) const {
  return index < strings_.size() ? strings_[index].c_str() : "";
}

bool HierarchyDataContainer::SelectByName(const char* name) {
  if (name == nullptr) return false;
  const std::size_t length = std::strlen(name);
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const char* text = ownsRecords_ ? owned_[i]->texts[0].c_str()
                                    : GetString(LoadRaw<std::uint32_t>(records_[i] + R::kName));
    if (std::strlen(text) == length && std::memcmp(text, name, length) == 0) {
      current_ = records_[i];
      currentIndex_ = i;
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
  currentIndex_ = static_cast<std::size_t>(index);
  return true;
}

std::uint32_t HierarchyDataContainer::Word(std::size_t offset) const {
  return current_ == nullptr ? 0 : LoadRaw<std::uint32_t>(current_ + offset);
}

float HierarchyDataContainer::Float(std::size_t offset) const {
  return current_ == nullptr ? 0.0f : LoadRaw<float>(current_ + offset);
}

const char* HierarchyDataContainer::StringField(std::size_t offset) const {
  if (current_ == nullptr) return "";
  if (ownsRecords_) {
    const std::size_t slot = offset == R::kName ? 0 : offset == R::kKind ? 1 : 2;
    return owned_[currentIndex_]->texts[slot].c_str();
  }
  return GetString(Word(offset));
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
