#pragma once

#include <cstdint>
#include <string_view>

#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/SharedItem.h"
#include "Component/source/Tovi/SharedItemContainer.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Templates {

// Compares a watched value text (left) with a trigger's value text (right)
// by the value kind of the watched property's type: 32-bit integers (the
// toolkit's integer text) and floats (the toolkit's float text, "Auto" and
// "NaN" the automatic length) as numbers through the operator; kind 18
// (texts and the enumerations written as words) never holds; any other kind
// (Booleans, unsigned numbers, colours, references, unknown types, missing
// properties) compares the texts' bytes for equality whatever the operator.
bool CompareByValueKind(std::int32_t valueKind, ToviOperator op, std::string_view left,
                        std::string_view right);

// One condition of a multi-trigger: the watched property's name, the value
// text it is compared with and the comparison operator. A shared item, held
// by the trigger's condition list, whose owner is its parent.
class Condition : public SharedItem, public DependencyObject {
 public:
  enum PropertyId : std::int32_t { kPropertyId = 0, kValueId = 1, kToviOperatorId = 2 };
  // Value kinds of the watched property's type that change the comparison.
  static constexpr std::int32_t kKindInteger = 2;
  static constexpr std::int32_t kKindFloat = 3;
  static constexpr std::int32_t kKindNeverEqual = 18;

  Condition();
  ~Condition() override;

  DependencyObject* GetParent() const override { return parent_; }
  DependencyObject* GetChild(int /*index*/) const override { return nullptr; }
  int GetChildrenCount() const override { return 0; }

  // The class's table, built by the toolkit's registration.
  static const DependencyPropertyInfoBase& BuildTable(StartupList& list, PropertyRegistry& registry);

  const Yorb::Misc::Utf8String& GetProperty() const { return property_.Get(); }
  const Yorb::Misc::Utf8String& GetValue() const { return value_.Get(); }
  ToviOperator GetOperator() const { return static_cast<ToviOperator>(operator_.Get()); }
  bool SetProperty(const Yorb::Misc::Utf8String& name) { return property_.Set(name, Local); }
  bool SetValue(const Yorb::Misc::Utf8String& text) { return value_.Set(text, Local); }
  bool SetOperator(ToviOperator op) { return operator_.Set(static_cast<std::uint8_t>(op), Local); }

  // Compares a watched value text with the condition's value by the value
  // kind of the watched property's type (CompareByValueKind).
  bool Compare(std::int32_t valueKind, const Yorb::Misc::Utf8String& watched) const;
  // The element's current value of the watched property (its own, never a
  // parent's): false when the element lacks the property; an empty Value
  // holds for any value, another is compared.
  bool Holds(const DependencyObject& element) const;

  // Set by the condition list that takes the condition.
  void SetParent(DependencyObject* parent) { parent_ = parent; }

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyString property_;
  PropertyString value_;
  PropertyEnum<kToviOperatorText> operator_;
  DependencyObject* parent_ = nullptr;
};

// The conditions of one multi-trigger, in markup order; an added condition's
// parent becomes the list's owner, one that leaves loses it.
class ConditionCollection : public SharedItemContainer<Condition> {
 public:
  explicit ConditionCollection(DependencyObject* owner = nullptr) : owner_(owner) {}
  ~ConditionCollection() override;
  ConditionCollection(const ConditionCollection&) = delete;
  ConditionCollection& operator=(const ConditionCollection&) = delete;

  using SharedItemContainer<Condition>::Add;
  // Takes the condition as one of its owners.
  void Add(Condition* condition) { AddOwned(condition); }
  void Clear();

 protected:
  void OnItemAdded(Condition& condition) override { condition.SetParent(owner_); }
  void OnItemRemoved(Condition& condition) override { LeaveParent(condition); }

 private:
  void LeaveParent(Condition& condition) const;
  void LeaveAllParents() const;

  DependencyObject* owner_;
};

}  // namespace Tovi::Templates
