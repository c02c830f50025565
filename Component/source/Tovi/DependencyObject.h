#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Component/source/Tovi/ClassTables.h"
#include "Component/source/Tovi/CorePropertyRecords.h"
#include "Component/source/Tovi/DependencyProperty.h"
#include "Component/source/Tovi/DependencyPropertyInfo.h"
#include "Component/source/Tovi/ElementQueue.h"
#include "Component/source/Tovi/Object.h"
#include "Component/source/Tovi/PropertyRegistry.h"
#include "Component/source/Tovi/PropertyValue.h"
#include "Component/source/Tovi/SmallList.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/StringTableControl.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// An empty step between Object and DependencyObject.
class DependencyObjectBase : public Object {};

// Object flag bits.
inline constexpr std::uint8_t kObjectInitialized = 0x01;
inline constexpr std::uint8_t kObjectInTemplate = 0x02;
inline constexpr std::uint8_t kObjectHasFlagOverrides = 0x04;
// The object carries one attached property's value for an element.
inline constexpr std::uint8_t kObjectAttachedHolder = 0x08;
// Bindings know the object (as target, source or with pending ones): its
// changes, initialisation and destruction are told to the binding factory.
inline constexpr std::uint8_t kObjectHasBindings = 0x10;
// The object may still wait in the thread's initialisation queue, and in
// the queue of its OnInitialized calls: cleared when the frame takes it
// from there, so a destroyed object that was taken searches neither.
inline constexpr std::uint8_t kObjectAwaitsInitialize = 0x20;
inline constexpr std::uint8_t kObjectAwaitsInitialized = 0x40;
// Some attached-property register has made a holder for the object: only
// such an object asks the registers to release its values when it goes
// (a thread has hundreds of registers, and most objects have no holder).
inline constexpr std::uint8_t kObjectHasAttachedValues = 0x80;

// Reads of GetValueAsString.
inline constexpr int kReadOwn = 0;        // the object's own property
inline constexpr int kReadInherited = 1;  // only an inheriting property, else the parent's

// A toolkit object with named properties. Each class level declares its
// properties in one static table and appends it in its constructor; the
// values live in the object's own members (PropertyValue). Markup, styles,
// the string table and the host reach any property by name as text.
class DependencyObject : public DependencyObjectBase, public StringTableControl {
 public:
  DependencyObject();
  ~DependencyObject() override;

  const Yorb::Misc::Utf8String& GetName() const override { return name_.Get(); }
  bool SetName(const Yorb::Misc::Utf8String& name, ValueSource source = Local, bool notify = true) {
    return name_.Set(name, source, notify);
  }

  virtual DependencyObject* GetParent() const = 0;
  virtual DependencyObject* GetChild(int index) const = 0;
  virtual int GetChildrenCount() const = 0;
  // Every class's change handling ends here (each override calls its base):
  // bindings, then the push of an inheriting value to the children.
  virtual void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args);
  // A resource by key: the parent's answer, null without a parent.
  virtual Object* FindResource(std::string_view key) const;
  virtual DependencyObject* FindName(std::string_view name, const DependencyObject* skip);
  // The parent's answer, null without a parent.
  virtual DependencyObject* GetTemplatedParent() const;
  // Sets the initialised bit; then OnInitialized runs from the queue.
  virtual void Initialize();
  virtual void OnInitialized() {}
  // The root the upward name search never searches (the desktop).
  virtual bool IsSearchRoot() const { return false; }

  // Builds the class's table into the toolkit's start-up list (the
  // registration calls it in its order); objects built afterwards attach it.
  static const DependencyPropertyInfoBase& BuildTable(StartupList& list, PropertyRegistry& registry);

  // The table and record of a property by name (most derived class first);
  // null for a name the object lacks. A dotted name is an attached
  // property's: the answer is the table of the object's holder (created on
  // first use), null when no register carries the name.
  const DependencyPropertyInfoBase* FindProperty(std::string_view name,
                                                 const DependencyProperty*& property) const;
  // The record's flags unless the object overrides them; the test is
  // inline because every change notification asks.
  std::uint32_t GetEffectiveFlags(const DependencyProperty& property) const {
    return (objectFlags_ & kObjectHasFlagOverrides) != 0 ? GetOverriddenFlags(property) : property.flags;
  }
  void SetPropertyFlagOverride(const DependencyProperty& property, std::uint32_t flags);
  // The override's flags, or 0 when the object has none for the property.
  std::uint32_t GetPropertyFlagOverride(const DependencyProperty& property) const;
  void RemovePropertyFlagOverrides();

  bool GetValueAsString(std::string_view name, Yorb::Misc::Utf8String& out, int mode = kReadOwn) const;
  // True when the write was accepted (stored, or equal to the stored
  // value, or left pending as a resource reference), or when an inherited
  // value the object has no property for was handed to its children.
  bool SetValueFromString(std::string_view name, const Yorb::Misc::Utf8String& text, ValueSource source);
  // The write of one known record (by its table), as the pending retry and
  // typed code use it.
  bool SetValueFromString(const DependencyProperty& property, const Yorb::Misc::Utf8String& text,
                          ValueSource source);
  // Kind code of a property's value type: 255 for a property the object
  // lacks, 1 when no value slot of it was built yet.
  std::int32_t GetPropertyTypeKind(std::string_view name) const;
  // Names split at ':', each looked up below the previous; with
  // `searchUp`, the search repeats from the parents (never the root).
  DependencyObject* FindNameByPath(std::string_view path, bool searchUp, const DependencyObject* skip);
  // Writes into this object, at the inherited level, the parent's value of
  // every inheritable name of the registry that the parent lets inherit.
  void InheritValuesFromParent();

  std::uint8_t GetObjectFlags() const { return objectFlags_; }
  bool IsInitialized() const { return (objectFlags_ & kObjectInitialized) != 0; }
  bool IsAttachedHolder() const { return (objectFlags_ & kObjectAttachedHolder) != 0; }
  bool HasBindings() const { return (objectFlags_ & kObjectHasBindings) != 0; }
  // Set by the bindings when they first enter the object in their maps.
  void MarkHasBindings() { objectFlags_ |= kObjectHasBindings; }
  bool HasAttachedValues() const { return (objectFlags_ & kObjectHasAttachedValues) != 0; }
  // Set by a register when it makes the object's first holder; never
  // cleared (a later release that finds nothing is harmless).
  void MarkHasAttachedValues() { objectFlags_ |= kObjectHasAttachedValues; }

  // Resource references. Answers the text to use, or nullopt when the
  // reference waits (recorded for the next frame, or kept by the host).
  std::optional<Yorb::Misc::Utf8String> ResolveResourceReference(const Yorb::Misc::Utf8String& text,
                                                                 const DependencyProperty& property,
                                                                 bool force);
  void DropPendingReference(const DependencyProperty& property);

  // One pass of the frame: pending references, then the objects waiting
  // for Initialize; answers whether any object waited.
  static bool RunInitializeQueue();
  static void RunInitializedQueue();
  // Asks the host once for every recorded reference; without a host they
  // wait for a later frame.
  static void ResolvePendingReferences();

  // StringTableControl
  bool IsReadyForText() const override { return IsInitialized(); }
  void SetValueFromString(const Yorb::Misc::Utf8String& property,
                          const Yorb::Misc::Utf8String& text) override;

 protected:
  void MarkAttachedHolder() { objectFlags_ |= kObjectAttachedHolder; }
  // DependencyObject's own OnPropertyChanged for a change of one of the
  // object's own records, which is never an attached one: the bindings and
  // the inheriting push. Inline, so that the many changes needing neither
  // (layout writes sizes and offsets for every element) pay no call.
  void OnOwnRecordChanged(const DependencyPropertyChangedEventArgs& args) {
    if (!args.propagate || args.property == nullptr) {
      return;
    }
    if (HasBindings()) {
      TellBindings(args);
    }
    if ((args.flags & MetaInherits) != 0) {
      HandDownValue(*args.property);
    }
  }

  // Each class level appends its table, base first. A table is only ever
  // added to objects of its owner class, which its text functions rely on.
  template <class Owner, class Table>
  requires std::is_base_of_v<DependencyPropertyInfoBase, Table> &&
      std::is_same_v<typename Table::OwnerType, Owner>
  void AddPropertyData(Owner* owner, const Table& table) {
    static_cast<void>(owner);
    tables_.push_back(&table);
  }
  // Appends the table the registration built for the class in `slot`; said
  // once when the registration was not made, and the class's properties are
  // then unknown by name.
  void AttachClassTable(ClassTable slot);
  // Builds an owner class's table in the start-up list and enters it in its
  // slot until the list is cleared; the slot's objects attach it.
  template <class Owner>
  static const DependencyPropertyInfo<Owner>& BuildClassTable(
      StartupList& list, PropertyRegistry& registry, ClassTable slot, PropertyRecords records,
      typename DependencyPropertyInfo<Owner>::Getter getter,
      typename DependencyPropertyInfo<Owner>::Setter setter) {
    const auto& table = list.Make<DependencyPropertyInfo<Owner>>(records, getter, setter, registry);
    EnterClassTable(list, slot, table);
    return table;
  }
  static void EnterClassTable(StartupList& list, ClassTable slot, const DependencyPropertyInfoBase& table);

 private:
  static constexpr std::int32_t kNameId = 0;

  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  // The flags of an object with overrides: its override, else the record's.
  std::uint32_t GetOverriddenFlags(const DependencyProperty& property) const;
  // The parts of OnPropertyChanged: the attached IsFocusScope's value goes
  // to the focus manager; the bindings hear of the change; an inheriting
  // value is handed to the children as text.
  void ApplyFocusScope(const DependencyProperty& property);
  void TellBindings(const DependencyPropertyChangedEventArgs& args);
  void HandDownValue(const DependencyProperty& property);
  // Whether an inherited write of `name` would reach an object below this
  // one that has the property.
  bool HasInheritedWriteTaker(std::string_view name) const;
  // Below the dotted-name test, with the name's table bit found once.
  bool HasInheritedWriteTaker(std::string_view name, std::uint64_t nameBit) const;
  // The same by the closed registration's name number.
  bool HasInheritedWriteTaker(std::size_t nameIndex) const;

  // The inheritance by the closed registration's name numbers: the table
  // and record of name `nameIndex` in this object (null when it has none);
  // the parent chain's inherited read of it; the inherited write, handed
  // on to the children when the object has no such property.
  const DependencyPropertyInfoBase* FindInheritable(std::size_t nameIndex,
                                                    const DependencyProperty*& property) const;
  bool ReadInheritable(std::size_t nameIndex, Yorb::Misc::Utf8String& out) const;
  // The attach's inheritance for a list of at most kInheritableSetSize
  // names: every answer found in one walk. CollectInheritable enters, for
  // each wanted name this object has, its table and record, and answers the
  // set of names it entered.
  static constexpr std::size_t kInheritableSetSize = 64;
  struct InheritableSlot;
  void InheritListedValues(const DependencyObject& parent, std::size_t count);
  std::uint64_t CollectInheritable(std::uint64_t wanted,
                                   std::array<InheritableSlot, kInheritableSetSize>& slots) const;
  void WriteInheritable(std::size_t nameIndex, const Yorb::Misc::Utf8String& text);

  void Unregister();
  bool WriteFound(const DependencyPropertyInfoBase& table, const DependencyProperty& property,
                  const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyValue<Yorb::Misc::Utf8String> name_;
  // The class tables, base classes first. A control's chain adds several
  // one by one; kept in place, they cost no growing heap list per object.
  SmallList<const DependencyPropertyInfoBase*, 4> tables_;
  std::uint8_t objectFlags_ = 0;
  // The object's places in the thread's two initialisation lists, so that
  // an object destroyed before the frame runs them leaves each by one look
  // instead of a search.
  ElementSlot initializeLink_;
  ElementSlot initializedLink_;

  friend struct InitializeLink;
  friend struct InitializedLink;
};

struct InitializeLink {
  static ElementSlot& Of(DependencyObject& object) { return object.initializeLink_; }
  static const ElementSlot& Of(const DependencyObject& object) { return object.initializeLink_; }
};

struct InitializedLink {
  static ElementSlot& Of(DependencyObject& object) { return object.initializedLink_; }
  static const ElementSlot& Of(const DependencyObject& object) { return object.initializedLink_; }
};

}  // namespace Tovi
