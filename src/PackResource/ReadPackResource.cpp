#include "src/PackResource/ReadPackResource.h"

#include <algorithm>

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

ReadPackResource::ReadPackResource(RequestItem& owner) : owner_(owner) {
  items_.reserve(kReservedItems);
}

ReadPackResource::ReadingItem* ReadPackResource::AddItem(const FileInfo& file, std::string path,
                                                         PackNode* parent, std::int32_t key) {
  auto item = std::make_unique<ReadingItem>();
  item->reader = this;
  item->file = &file;
  item->path = std::move(path);
  item->parent = parent;
  item->key = key;
  ReadingItem* added = item.get();
  auto place = std::find(items_.begin(), items_.end(), nullptr);
  item->index = static_cast<std::size_t>(place - items_.begin());
  if (place != items_.end()) {
    *place = std::move(item);
  } else {
    items_.push_back(std::move(item));
  }
  return added;
}

std::unique_ptr<ReadPackResource::ReadingItem> ReadPackResource::TakeItem(const ReadingItem* item) {
  if (item == nullptr || item->index >= items_.size() || items_[item->index].get() != item) return nullptr;
  return std::move(items_[item->index]);
}

std::vector<std::unique_ptr<ReadPackResource::ReadingItem>> ReadPackResource::TakeAll() {
  std::vector<std::unique_ptr<ReadingItem>> out;
  for (auto& item : items_) {
    if (item) out.push_back(std::move(item));
  }
  return out;
}

std::size_t ReadPackResource::GetInFlightCount() const {
  return static_cast<std::size_t>(
      std::count_if(items_.begin(), items_.end(), [](const auto& i) { return !!i; }));
}

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
