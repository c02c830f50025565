#pragma once

// Every base object of one layout: filed by kind type (the classified
// container), found by record (a pointer map) and by id (eight ordered
// buckets keyed by id code). The manager holds one reference on each
// registered object and keeps a clearing guard so that nothing is created or
// destroyed while it empties itself.

#include <cstdint>

#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/TDynamicArray.h"
#include "src/Lay/Library/LaySTLAllocator.h"
#include "src/Lay/Library/PointerMapBase.h"
#include "src/Lay/Library/TIBinaryIterator.h"
#include "src/Memory/LayoutMemoryObject.h"
#include "yorb/Misc/NonCopyable.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

using BaseObjectList = Common::TDynamicPointerArray<ILayoutBaseObject>;

class ILayoutBaseObjectManager {
 public:
  virtual ~ILayoutBaseObjectManager() = default;
  virtual ILayoutBaseObject* CreateBaseObject(std::uint32_t type) = 0;
  virtual void DestroyBaseObject(ILayoutBaseObject* object) = 0;
  virtual void DestroyAllBaseObjects() = 0;
  virtual std::uint32_t GetBaseObjectCount() const = 0;
  virtual void CollectBaseObjects(BaseObjectList& out) = 0;
  virtual const BaseObjectList* GetBaseObjectsOfType(std::uint32_t type) const = 0;
  virtual BaseObjectList* GetBaseObjectsOfType(std::uint32_t type) = 0;
  // Takes a reference on object; answers the object the record had before (or null).
  virtual ILayoutBaseObject* RegisterBaseObject(Record record, ILayoutBaseObject& object) = 0;
  virtual void UnregisterBaseObject(Record record, ILayoutBaseObject* object) = 0;
  virtual void ClearRegistrations() = 0;
  virtual const ILayoutBaseObject* FindBaseObjectByRecord(Record record) const = 0;
  virtual ILayoutBaseObject* FindBaseObjectByRecord(Record record) = 0;
  virtual const ILayoutBaseObject* FindBaseObject(std::uint32_t code, const char* id) const = 0;
  virtual ILayoutBaseObject* FindBaseObject(std::uint32_t code, const char* id) = 0;
  virtual const ILayoutBaseObject* FindBaseObject(const char* id) const = 0;
  virtual ILayoutBaseObject* FindBaseObject(const char* id) = 0;
  virtual const ILayoutBaseObject* FindBaseObjectOfType(std::uint32_t type, const char* id) const = 0;
  virtual ILayoutBaseObject* FindBaseObjectOfType(std::uint32_t type, const char* id) = 0;
  virtual void SetOwner(ILayoutManager* manager) = 0;
  virtual const ILayoutManager* GetOwner() const = 0;
  virtual ILayoutManager* GetOwner() = 0;
};

// Kind type -> owned list of the objects of that kind (no references held).
class LayoutClassifiedBaseObjectContainer : public LayoutMemoryObject, public Yorb::Misc::NonCopyable {
 public:
  using Map = Common::LayMap<std::uint32_t, BaseObjectList*>;

  // The container's iterator (made in the layout memory space).
  class Iterator : public LayoutMemoryObject, public Common::TIBinaryIterator<Map> {
   public:
    static constexpr const char* kCategory = "Ulka.Engine.Lay.Common.Iter";
    explicit Iterator(const Map& map) : map_(&map), current_(map.begin()) {}
    std::uint32_t GetKey() const override { return current_->first; }
    BaseObjectList* GetValue() const override { return current_->second; }
    void Next() override { ++current_; }
    bool IsEnd() const override { return current_ == map_->end(); }
    void Free() { delete this; }

   private:
    const Map* map_;
    Map::const_iterator current_;
  };

  LayoutClassifiedBaseObjectContainer() = default;
  ~LayoutClassifiedBaseObjectContainer() override;

  const BaseObjectList* GetList(std::uint32_t type) const;
  BaseObjectList* GetList(std::uint32_t type);
  // Null when the list cannot be made (the type then keeps a null list).
  BaseObjectList* GetOrCreateList(std::uint32_t type);
  bool Add(ILayoutBaseObject* object);
  void Remove(ILayoutBaseObject* object);
  std::uint32_t GetCount() const;
  std::uint32_t GetCount(std::uint32_t type) const;
  void CollectAll(BaseObjectList& out) const;
  ILayoutBaseObject* FindOfType(std::uint32_t type, const char* id) const;
  ILayoutBaseObject* Find(std::uint32_t code, const char* id) const;
  // Null without memory.
  Iterator* CreateIterator() const { return new (Iterator::kCategory) Iterator(map_); }

 private:
  Map map_;
};

class LayoutBaseObjectManager : public LayoutMemoryObject,
                                public ILayoutBaseObjectManager,
                                public Yorb::Misc::NonCopyable {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.BaseObj";
  static constexpr std::uint32_t kBucketCount = 8;

  LayoutBaseObjectManager() = default;
  ~LayoutBaseObjectManager() override;

  ILayoutBaseObject* CreateBaseObject(std::uint32_t type) override;
  void DestroyBaseObject(ILayoutBaseObject* object) override;
  void DestroyAllBaseObjects() override;
  std::uint32_t GetBaseObjectCount() const override { return container_.GetCount(); }
  void CollectBaseObjects(BaseObjectList& out) override;
  const BaseObjectList* GetBaseObjectsOfType(std::uint32_t type) const override {
    return container_.GetList(type);
  }
  BaseObjectList* GetBaseObjectsOfType(std::uint32_t type) override { return container_.GetList(type); }
  ILayoutBaseObject* RegisterBaseObject(Record record, ILayoutBaseObject& object) override;
  void UnregisterBaseObject(Record record, ILayoutBaseObject* object) override;
  void ClearRegistrations() override;
  const ILayoutBaseObject* FindBaseObjectByRecord(Record record) const override;
  ILayoutBaseObject* FindBaseObjectByRecord(Record record) override;
  const ILayoutBaseObject* FindBaseObject(std::uint32_t code, const char* id) const override;
  ILayoutBaseObject* FindBaseObject(std::uint32_t code, const char* id) override;
  const ILayoutBaseObject* FindBaseObject(const char* id) const override;
  ILayoutBaseObject* FindBaseObject(const char* id) override;
  const ILayoutBaseObject* FindBaseObjectOfType(std::uint32_t type, const char* id) const override;
  ILayoutBaseObject* FindBaseObjectOfType(std::uint32_t type, const char* id) override;
  void SetOwner(ILayoutManager* manager) override { owner_ = manager; }
  const ILayoutManager* GetOwner() const override { return owner_; }
  ILayoutManager* GetOwner() override { return owner_; }

  bool IsClearing() const { return (flags_ & kClearing) != 0; }

 private:
  static constexpr std::uint8_t kClearing = 0x01;
  using Bucket = Common::LayMultiMap<std::uint32_t, ILayoutBaseObject*>;

  void RemoveFromBucket(ILayoutBaseObject* object);
  ILayoutBaseObject* FindInBucket(std::uint32_t code, const char* id) const;

  Common::TPointerMap<Common::TLayAddress_, ILayoutBaseObject> records_;
  Bucket buckets_[kBucketCount];
  ILayoutManager* owner_ = nullptr;
  LayoutClassifiedBaseObjectContainer container_;
  std::uint8_t flags_ = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
