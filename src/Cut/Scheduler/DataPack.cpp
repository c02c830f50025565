#include "src/Cut/Scheduler/DataPack.h"

#include <cstring>

#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Dw/SceneGraph/ResourceUid.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

using namespace CutData;

DataPack::DataPack(const std::uint8_t* record)
    : record_(record),
      name_(reinterpret_cast<const char*>(record + U16(record + 4))),
      content_(record + U16(record + 4) + U16(record + 6)) {}

std::uint16_t DataPack::GetNameLength() const {
  return U16(record_ + 6);
}
std::uint16_t DataPack::GetId() const {
  return U16(record_ + 10);
}
std::uint32_t DataPack::GetSize() const {
  return U32(record_);
}

DataPackContainer::~DataPackContainer() {
  for (std::uint32_t i = 0; i < GetCount(); ++i) Get(i)->~DataPack();
  items_.Clear();
}

DataPack* DataPackContainer::FindById(std::int32_t id) const {
  if (id < 0) return nullptr;
  for (std::uint32_t i = 0; i < GetCount(); ++i) {
    if (Get(i)->GetId() == id) return Get(i);
  }
  return nullptr;
}

DataPack* DataPackContainer::FindByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < GetCount(); ++i) {
    DataPack* pack = Get(i);
    if (std::strncmp(pack->GetName(), name, pack->GetNameLength()) == 0) return pack;
  }
  return nullptr;
}

DataPackIterator::DataPackIterator(const std::uint8_t* payload)
    : payload_(payload),
      first_(payload == nullptr ? nullptr : payload + U16(payload + 6)),
      count_(payload == nullptr ? 0 : U16(payload + 12)) {
  Reset();
}

void DataPackIterator::Reset() {
  current_ = first_;
  index_ = 0;
}

void DataPackIterator::Next() {
  if (current_ != nullptr && index_ < count_) {
    current_ += U32(current_);
    ++index_;
  } else {
    current_ = nullptr;
  }
}

const char* DataPackIterator::GetName() const {
  const std::uint8_t* pack = Get();
  return pack == nullptr ? nullptr : reinterpret_cast<const char*>(pack + U16(pack + 4));
}

const std::uint8_t* DataPackIterator::GetContent() const {
  const std::uint8_t* pack = Get();
  return pack == nullptr ? nullptr : pack + U16(pack + 4) + U16(pack + 6);
}

bool ResourceTable::Open(const std::uint8_t* content, std::size_t size) {
  names_ = View{};
  types_ = View{};
  if (content == nullptr || size < 14) return false;
  const std::size_t firstName = U16(content + 6);
  const std::size_t typeHeader = U32(content + 8);
  const std::size_t nameCount = U16(content + 12);
  if (firstName > size || nameCount * kResourceNameFieldSize > size - firstName) return false;
  if (typeHeader > size || size - typeHeader < 14) return false;
  const std::uint8_t* types = content + typeHeader;
  const std::size_t firstType = typeHeader + U16(types + 6);
  const std::size_t typeCount = U16(types + 12);
  if (firstType > size || typeCount * 4 > size - firstType) return false;
  names_ = View{content, content + firstName, static_cast<std::uint16_t>(nameCount)};
  types_ = View{types, content + firstType, static_cast<std::uint16_t>(typeCount)};
  return true;
}

const std::uint8_t* ResourceTable::GetName(std::int64_t index) const {
  if (index < 0 || index >= names_.count) return nullptr;
  return names_.first + kResourceNameFieldSize * static_cast<std::size_t>(index);
}

void ResourceTable::CopyName(std::uint8_t (&out)[16], std::int64_t index) const {
  std::memset(out, 0, sizeof(out));
  const std::uint8_t* name = GetName(index);
  if (name == nullptr) return;
  // The field need not end in a NUL: turn a terminated copy into the id.
  char text[kResourceNameFieldSize + 1] = {};
  std::memcpy(text, name, kResourceNameFieldSize);
  const auto id = Dw::SceneGraph::Resource::ResourceUid::FromText(text);
  std::memcpy(out, id.bytes, sizeof(out));
}

std::uint32_t ResourceTable::GetTypeCode(std::int64_t index) const {
  if (index < 0 || index >= types_.count) return 0;
  return U32(types_.first + 4 * static_cast<std::size_t>(index));
}

bool ResourceTable::GetPackName(std::int32_t packId, char* out, std::size_t size) const {
  if (packs_ == nullptr || out == nullptr || size == 0) return false;
  const DataPack* pack = packs_->FindById(packId);
  if (pack == nullptr) return false;
  // The name ends within its length (checked at build); copy up to the NUL.
  std::size_t length = 0;
  while (length < pack->GetNameLength() && pack->GetName()[length] != '\0') ++length;
  if (length >= size) return false;
  std::memcpy(out, pack->GetName(), length);
  out[length] = '\0';
  return true;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
