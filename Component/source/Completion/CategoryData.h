#pragma once

#include <cstdint>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Component::Completion {

// Keys pack the category's low byte and an id: category | id << 8.
inline constexpr std::uint32_t MakeCategoryKey(std::int32_t category, std::int32_t id) {
  return (static_cast<std::uint32_t>(category) & 0xFF) | static_cast<std::uint32_t>(id) << 8;
}

// The candidates of one completion category: texts (not owned) and their
// keys, in two parallel lists.
class CategoryData {
 public:
  explicit CategoryData(std::int32_t category);
  virtual ~CategoryData();
  CategoryData(const CategoryData&) = delete;
  CategoryData& operator=(const CategoryData&) = delete;

  virtual const std::vector<const Yorb::Misc::Utf8String*>& GetItems();
  // The key at index (0 reaches the whole array); null while there are no
  // keys or past the end.
  virtual const std::uint32_t* GetKey(std::uint32_t index);
  virtual void Add(const Yorb::Misc::Utf8String* item, std::int32_t id);
  std::int32_t GetCategory() const { return category_; }
  std::uint32_t GetKeyCount() const { return static_cast<std::uint32_t>(keys_.size()); }

 protected:
  std::vector<const Yorb::Misc::Utf8String*> items_;
  std::vector<std::uint32_t> keys_;
  std::int32_t category_;
};

// Recent free texts: at most `capacity` entries in one fixed pool, most
// recently added or touched first; a new id replaces the least recent.
class CategoryDataCache : public CategoryData {
 public:
  struct Entry {
    Yorb::Misc::Utf8String text;
    std::uint32_t key = 0;
  };

  CategoryDataCache(std::int32_t category, std::uint32_t capacity);
  ~CategoryDataCache() override;

  // Adding an id already held moves it to the front with its first text.
  // Null only for a capacity of 0.
  Entry* AddText(const Yorb::Misc::Utf8String& text, std::int32_t id);
  void Add(const Yorb::Misc::Utf8String* item, std::int32_t id) override {
    if (item != nullptr) AddText(*item, id);
  }
  const std::vector<const Yorb::Misc::Utf8String*>& GetItems() override;
  const std::uint32_t* GetKey(std::uint32_t index) override;
  std::uint32_t GetCapacity() const { return capacity_; }
  bool IsChanged() const { return changed_; }

 private:
  static constexpr std::int32_t kNone = -1;
  struct Node {
    Entry entry;
    std::int32_t previous = kNone;
    std::int32_t next = kNone;
    bool used = false;
  };
  void Unlink(std::int32_t node);
  void PushFront(std::int32_t node);
  void Rebuild();

  std::uint32_t capacity_;
  bool changed_ = false;
  // The pool: every entry lives here; the recency list links pool indices.
  std::vector<Node> pool_;
  std::int32_t head_ = kNone;
  std::int32_t tail_ = kNone;
  std::uint32_t count_ = 0;
};

}  // namespace Component::Completion
