#include "Application/Scene/Actor/Map/BaseObjectResourceBindInfo.h"

#include <algorithm>
#include <cstring>

#include "Application/Scene/Actor/Map/MapFormats.h"
#include "Application/Scene/Actor/Map/TalmereLayoutBlock.h"

namespace Application::Scene::Actor::Map::Layout {

BaseObjectResourceBindInfo::BaseObjectResourceBindInfo(TalmereLayoutBlock* block, IMapBaseObject* baseObject)
    : block_(block), baseObject_(baseObject) {}

Resource::IMapResourceNode* BaseObjectResourceBindInfo::GetResourceNode(std::int32_t index) const {
  const Entry* entry = index >= 0 ? EntryAt(static_cast<std::size_t>(index)) : nullptr;
  return entry != nullptr ? entry->resource : nullptr;
}

std::int32_t BaseObjectResourceBindInfo::AddEntry(std::uint32_t fileKey, const std::string& path,
                                                  const char* name, std::uint32_t typeCode,
                                                  Resource::IMapResourceNode* resource) {
  auto entry = std::make_unique<Entry>();
  entry->fileKey = fileKey;
  entry->path = path;
  if (name != nullptr) std::strncpy(entry->name.data(), name, kNameSize - 1);
  entry->typeCode = typeCode;
  entry->resource = resource;
  if (baseObject_ != nullptr && baseObject_->GetKind() == IMapBaseObject::kKindVfx) {
    entries_.insert(entries_.begin(), std::move(entry));
    return 0;
  }
  entries_.push_back(std::move(entry));
  return static_cast<std::int32_t>(entries_.size() - 1);
}

std::int32_t BaseObjectResourceBindInfo::FindEntry(const char* name, std::uint32_t typeCode) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->typeCode == typeCode &&
        std::strncmp(entries_[i]->name.data(), name, kNameSize - 1) == 0) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

void BaseObjectResourceBindInfo::ResetEntry(std::size_t index) {
  if (Entry* entry = EntryAt(index)) {
    entry->name.fill('\0');
    entry->typeCode = 0;
    entry->buildHandle = 0;
    entry->resource = nullptr;
  }
}

bool BaseObjectResourceBindInfo::AllEntriesHaveNodes() const {
  return std::all_of(entries_.begin(), entries_.end(), [](const auto& e) { return e->resource != nullptr; });
}

bool BaseObjectResourceBindInfo::OnReferenceRequest(const char* name, std::uint32_t typeCode) {
  if (typeCode != Resource::kTypeTexture || block_ == nullptr) return false;
  char key[kNameSize] = {};
  std::strncpy(key, name, kNameSize - 1);
  return block_->AddReferencedTexture(*this, key);
}

void BaseObjectResourceBindInfo::RenameEffectEntries() {
  constexpr std::size_t kFewestRenamed = 3;
  if (entries_.size() < kFewestRenamed) return;
  // The names come from the entries, so the order of the two does not matter.
  if (Resource::IMapResourceNode* node = entries_[1]->resource) node->SetName(entries_[2]->name.data());
  if (Resource::IMapResourceNode* node = entries_[0]->resource) node->SetName(entries_[1]->name.data());
}

}  // namespace Application::Scene::Actor::Map::Layout
