#include "Component/source/Completion/CategoryData.h"

namespace Component::Completion {

CategoryData::CategoryData(std::int32_t category) : category_(category) {}
CategoryData::~CategoryData() = default;

const std::vector<const Yorb::Misc::Utf8String*>& CategoryData::GetItems() {
  return items_;
}

const std::uint32_t* CategoryData::GetKey(std::uint32_t index) {
  return index < keys_.size() ? &keys_[index] : nullptr;
}

void CategoryData::Add(const Yorb::Misc::Utf8String* item, std::int32_t id) {
  items_.push_back(item);
  keys_.push_back(MakeCategoryKey(category_, id));
}

CategoryDataCache::CategoryDataCache(std::int32_t category, std::uint32_t capacity)
    : CategoryData(category), capacity_(capacity), pool_(capacity) {
  items_.reserve(capacity);
  keys_.reserve(capacity);
}

CategoryDataCache::~CategoryDataCache() = default;

void CategoryDataCache::Unlink(std::int32_t node) {
  Node& n = pool_[static_cast<std::size_t>(node)];
  if (n.previous != kNone) pool_[static_cast<std::size_t>(n.previous)].next = n.next;
  if (n.next != kNone) pool_[static_cast<std::size_t>(n.next)].previous = n.previous;
  if (head_ == node) head_ = n.next;
  if (tail_ == node) tail_ = n.previous;
  n.previous = n.next = kNone;
  --count_;
}

void CategoryDataCache::PushFront(std::int32_t node) {
  Node& n = pool_[static_cast<std::size_t>(node)];
  n.previous = kNone;
  n.next = head_;
  if (head_ != kNone) pool_[static_cast<std::size_t>(head_)].previous = node;
  head_ = node;
  if (tail_ == kNone) tail_ = node;
  ++count_;
}

CategoryDataCache::Entry* CategoryDataCache::AddText(const Yorb::Misc::Utf8String& text, std::int32_t id) {
  const std::uint32_t idBits = static_cast<std::uint32_t>(id) & 0xFFFFFF;
  std::int32_t node = kNone;
  for (std::int32_t n = head_; n != kNone; n = pool_[static_cast<std::size_t>(n)].next) {
    if ((pool_[static_cast<std::size_t>(n)].entry.key >> 8) == idBits) {
      node = n;
      break;
    }
  }
  if (node != kNone) {
    Unlink(node);
  } else {
    if (count_ >= capacity_) {
      if (tail_ == kNone) return nullptr;  // capacity 0
      node = tail_;
      Unlink(node);
    } else {
      for (std::size_t i = 0; i < pool_.size(); ++i) {
        if (!pool_[i].used) {
          node = static_cast<std::int32_t>(i);
          break;
        }
      }
      if (node == kNone) return nullptr;
    }
    Node& n = pool_[static_cast<std::size_t>(node)];
    n.used = true;
    n.entry.text = text;
    n.entry.key = MakeCategoryKey(category_, id);
  }
  PushFront(node);
  changed_ = true;
  return &pool_[static_cast<std::size_t>(node)].entry;
}

void CategoryDataCache::Rebuild() {
  items_.clear();
  keys_.clear();
  for (std::int32_t n = head_; n != kNone; n = pool_[static_cast<std::size_t>(n)].next) {
    items_.push_back(&pool_[static_cast<std::size_t>(n)].entry.text);
    keys_.push_back(pool_[static_cast<std::size_t>(n)].entry.key);
  }
  changed_ = false;
}

const std::vector<const Yorb::Misc::Utf8String*>& CategoryDataCache::GetItems() {
  if (changed_) Rebuild();
  return items_;
}

const std::uint32_t* CategoryDataCache::GetKey(std::uint32_t index) {
  if (changed_) Rebuild();
  return CategoryData::GetKey(index);
}

}  // namespace Component::Completion
