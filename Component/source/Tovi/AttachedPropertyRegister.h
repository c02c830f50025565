#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string_view>

#include "Component/source/Tovi/AttachedProperty.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// One attached property ("Canvas.Left"): it creates, on an element's first
// use, the element's holder and keeps it until the element or the register
// goes. The thread's context finds registers by their full names.
class AttachedPropertyRegisterBase {
 public:
  explicit AttachedPropertyRegisterBase(AttachedPropertyRecords records);
  AttachedPropertyRegisterBase(const AttachedPropertyRegisterBase&) = delete;
  AttachedPropertyRegisterBase& operator=(const AttachedPropertyRegisterBase&) = delete;
  // Destroys every holder.
  virtual ~AttachedPropertyRegisterBase();

  const DependencyProperty& GetRecord() const { return *records_[0]; }
  // The full name: owner, '.', property.
  const char* GetFullName() const { return fullName_.GetBuffer(); }
  // The text after the first '.'; empty when the name has none.
  std::string_view GetShortName() const { return {shortName_.GetBuffer(), shortName_.GetByteLength()}; }

  // The element's holder, created and remembered on the first request. A
  // holder refers to its element as its parent; creating one leaves the
  // element itself unchanged.
  AttachedPropertyBase& GetHolder(const DependencyObject& element);
  // The element's holder, or null; never creates one.
  AttachedPropertyBase* FindHolder(const DependencyObject& element) const;
  // Destroys the element's holder; false when it had none.
  bool ReleaseHolder(const DependencyObject& element);
  void ReleaseAllHolders();
  // Moves every holder of `other` here (a finished worker's register of
  // the same property). An element that already has a holder here keeps
  // it; the other one is destroyed.
  void TakeHoldersFrom(AttachedPropertyRegisterBase& other);
  std::size_t GetHolderCount() const { return holders_.size(); }

 protected:
  virtual std::unique_ptr<AttachedPropertyBase> CreateHolder(DependencyObject& element,
                                                             AttachedPropertyRecords records) = 0;

 private:
  AttachedPropertyRecords records_;
  Yorb::Misc::Utf8String fullName_;
  Yorb::Misc::Utf8String shortName_;
  std::map<const DependencyObject*, std::unique_ptr<AttachedPropertyBase>> holders_;
};

// A register over a holder kind (AttachedPropertyFloat ...) and its value
// type; new holders start at the register's default.
template <class Holder, class T>
class AttachedPropertyRegister final : public AttachedPropertyRegisterBase {
 public:
  using HolderType = Holder;

  AttachedPropertyRegister(AttachedPropertyRecords records, T defaultValue)
      : AttachedPropertyRegisterBase(records), default_(std::move(defaultValue)) {}

  const T& GetDefault() const { return default_; }

 protected:
  std::unique_ptr<AttachedPropertyBase> CreateHolder(DependencyObject& element,
                                                     AttachedPropertyRecords records) override {
    return std::make_unique<Holder>(element, records, default_);
  }

 private:
  T default_;
};

}  // namespace Tovi
