#pragma once

// A record handle: a thin object that owns one heap record class object,
// copies it deeply and forwards every operation to it; and the metadata
// provider that answers a record's names, ids and indices.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "Component/source/GAM/ByteForm.h"
#include "Component/source/GAM/ParameterCollection.h"
#include "Component/source/GAM/TextForm.h"

namespace Component::GAM {

// Name lookups of the record class RecordClass, built once from its parameter list.
template <class RecordClass>
class RecordMetadataProvider : public InterfaceMetadataProvider {
 public:
  void Initialize() override {
    if (initialized_) return;
    RecordClass record;
    for (std::uint32_t i = 0; i < record.GetCount(); ++i) {
      const ParameterBase* p = record.GetByIndex(i);
      const Yorb::Misc::Utf8String name = p->GetName();
      idByName_.emplace(std::string(name.GetBuffer(), name.GetByteLength()), p->GetId());
      indexByName_.emplace(std::string(name.GetBuffer(), name.GetByteLength()), static_cast<int>(i));
      nameById_.emplace(p->GetId(), name);
      nameByIndex_.emplace(static_cast<int>(i), name);
    }
    initialized_ = true;
  }
  Yorb::Misc::Utf8String GetNameById(int id) const override { return Lookup(nameById_, id); }
  int GetIdByName(const Yorb::Misc::Utf8String& name) const override { return Lookup(idByName_, name); }
  Yorb::Misc::Utf8String GetNameByIndex(int index) const override { return Lookup(nameByIndex_, index); }
  int GetIndexByName(const Yorb::Misc::Utf8String& name) const override { return Lookup(indexByName_, name); }

  static RecordMetadataProvider& Instance() {
    static RecordMetadataProvider provider;
    provider.Initialize();
    return provider;
  }

 private:
  static Yorb::Misc::Utf8String Lookup(const std::map<int, Yorb::Misc::Utf8String>& map, int key) {
    const auto it = map.find(key);
    return it == map.end() ? Yorb::Misc::Utf8String() : it->second;
  }
  static int Lookup(const std::map<std::string, int>& map, const Yorb::Misc::Utf8String& name) {
    const auto it = map.find(std::string(name.GetBuffer(), name.GetByteLength()));
    return it == map.end() ? -1 : it->second;
  }

  bool initialized_ = false;
  std::map<std::string, int> idByName_;
  std::map<std::string, int> indexByName_;
  std::map<int, Yorb::Misc::Utf8String> nameById_;
  std::map<int, Yorb::Misc::Utf8String> nameByIndex_;
};

template <class Derived, class RecordClass>
class RecordHandle : public ParameterCollectionBase {
 public:
  using Record = RecordClass;

  RecordHandle() : record_(std::make_unique<RecordClass>()) {}
  RecordHandle(const RecordHandle& other) : record_(std::make_unique<RecordClass>(*other.record_)) {}
  RecordHandle& operator=(const RecordHandle& other) {
    Assign(&other);
    return *this;
  }
  ~RecordHandle() override = default;

  bool IsChainEnd() const override { return false; }
  bool IsForwarding() const override { return false; }
  int GetId() const override { return RecordClass::kClassId; }
  int GetType() const override { return record_->GetType(); }
  int GetElementType() const override { return record_->GetElementType(); }
  Yorb::Misc::Utf8String GetName() const override { return record_->GetName(); }
  void* GetValuePointer() override { return this; }
  // Source is another handle of the same class.
  ParameterBase& Assign(const void* source) override {
    const auto* other = static_cast<const RecordHandle*>(source);
    if (other != nullptr && other->record_.get() != record_.get()) record_->Assign(other->record_.get());
    return *this;
  }
  std::uint32_t GetSize() const override { return record_->GetSize(); }
  std::uint32_t GetCount() const override { return record_->GetCount(); }
  ParameterBase* Clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
  ParameterBase* Create() const override { return new Derived(); }
  void Clear() override { record_->Clear(); }
  Yorb::Misc::Utf8String ToText() const override { return record_->ToText(); }
  ParameterBase* FindById(int id) override { return record_->FindById(id); }
  ParameterBase* GetByIndex(std::uint32_t index) override { return record_->GetByIndex(index); }
  std::uint32_t GetSerializedSize() const override { return record_->GetSerializedSize(); }
  std::uint8_t* Serialize(std::uint8_t* out, std::uint32_t capacity, bool returnStart) const override {
    return record_->Serialize(out, capacity, returnStart);
  }
  const std::uint8_t* Deserialize(const std::uint8_t* in, std::uint32_t capacity, bool returnStart) override {
    return record_->Deserialize(in, capacity, returnStart);
  }
  void ClearAll() override { record_->ClearAll(); }
  InterfaceMetadataProvider& GetMetadataProvider() const override {
    return RecordMetadataProvider<RecordClass>::Instance();
  }

  Yorb::Misc::Utf8String ToBase64String() const { return Component::GAM::ToBase64String(*this); }
  bool FromBase64String(const Yorb::Misc::Utf8String& text) {
    return Component::GAM::FromBase64String(*this, text);
  }
  // A default handle, then read from the bytes when given; null when they do not hold a record.
  static std::unique_ptr<Derived> CreateFromBytes(const std::uint8_t* bytes, std::uint32_t length) {
    auto handle = std::make_unique<Derived>();
    if (bytes != nullptr && !FromBytes(*handle, bytes, length)) return nullptr;
    return handle;
  }

  RecordClass& GetRecord() { return *record_; }
  const RecordClass& GetRecord() const { return *record_; }

 protected:
  // Typed access by the parameter class (no lookup at run time).
  template <class P>
  typename P::ValueType* Value() {
    return record_->template Get<P>().GetValue();
  }
  template <class P>
  Derived& Set(const typename P::ValueType& value) {
    record_->template Get<P>().SetValue(value);
    return static_cast<Derived&>(*this);
  }

 private:
  std::unique_ptr<RecordClass> record_;
};

}  // namespace Component::GAM
