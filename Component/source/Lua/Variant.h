#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Lua/IndividualIndex.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

class LuaControlBase;
class ControlInstance;

// The kinds a Variant holds; the numbers are those of the client's value lists.
enum class VariantKind : std::uint8_t {
  Integer = 0,
  Float = 1,
  Boolean = 2,
  String = 3,
  Control = 4,
  Tentative = 5,
  Nil = 6,
  Table = 7,
  Index = 8,
  Empty = 255,
};

// A tagged value of a bound call's arguments or results, 16 bytes: the
// kind and one word. Strings are shared between copies (one
// reference-counted block, whose address is the word); every other kind is
// held in the word. Each accessor answers its own kind's value and zero (a
// null pointer, false) for a string, whose word is no number, and the
// pointer accessors a null pointer for every kind but their own, so that no
// value is taken for another kind's object.
class Variant {
 public:
  Variant() = default;
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept : inline_(other.inline_), kind_(other.kind_) {
    other.inline_.integer = 0;
    other.kind_ = VariantKind::Empty;
  }
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  // The inline kinds made in place in a list (emplace_back), without a
  // temporary to move from and destroy: every bound call makes some.
  struct IntegerValue {
    std::int64_t value;
  };
  struct FloatValue {
    double value;
  };
  struct BooleanValue {
    bool value;
  };
  explicit Variant(IntegerValue v) : kind_(VariantKind::Integer) { inline_.integer = v.value; }
  explicit Variant(FloatValue v) : kind_(VariantKind::Float) { inline_.real = v.value; }
  explicit Variant(BooleanValue v) : kind_(VariantKind::Boolean) { inline_.boolean = v.value; }

  // Replace a value the caller knows holds no string (one of its own inline
  // values) by an inline kind: nothing to release, one store for the kind
  // and one for the value.
  void OverwriteInline(IntegerValue v) {
    kind_ = VariantKind::Integer;
    inline_.integer = v.value;
  }
  void OverwriteInline(FloatValue v) {
    kind_ = VariantKind::Float;
    inline_.real = v.value;
  }
  void OverwriteInline(BooleanValue v) {
    kind_ = VariantKind::Boolean;
    inline_.integer = 0;
    inline_.boolean = v.value;
  }

  // Only a string holds something to release, so one test of the kind
  // ends every other value without a call.
  ~Variant() {
    if (kind_ == VariantKind::String) Reset();
  }

  // The inline kinds are made in the header: every bound call makes some.
  static Variant Integer(std::int64_t value) {
    Variant v;
    v.kind_ = VariantKind::Integer;
    v.inline_.integer = value;
    return v;
  }
  static Variant Float(double value) {
    Variant v;
    v.kind_ = VariantKind::Float;
    v.inline_.real = value;
    return v;
  }
  static Variant Boolean(bool value) {
    Variant v;
    v.kind_ = VariantKind::Boolean;
    v.inline_.boolean = value;
    return v;
  }
  static Variant String(const Yorb::Misc::Utf8String& value);
  static Variant Control(LuaControlBase* control);
  static Variant Tentative(ControlInstance* instance);
  static Variant Nil();
  static Variant TableMarker();
  static Variant Index(IndividualIndex index);
  // The 8-byte value of a tentative handle (kind Index).
  static Variant Handle(std::uint64_t value);

  // Releases what the payload of that kind holds; an unknown kind throws
  // the C string "error".
  static void DestroyValue(VariantKind kind, void* payload);
  void Reset();
  void SetString(const Yorb::Misc::Utf8String& value);

  VariantKind GetKind() const { return kind_; }
  bool IsEmpty() const { return kind_ == VariantKind::Empty; }
  std::int64_t GetInteger() const { return IsString() ? 0 : inline_.integer; }
  double GetFloat() const { return IsString() ? 0.0 : inline_.real; }
  bool GetBoolean() const { return !IsString() && inline_.boolean; }
  const Yorb::Misc::Utf8String& GetString() const;
  LuaControlBase* GetControl() const {
    return kind_ == VariantKind::Control ? static_cast<LuaControlBase*>(inline_.pointer) : nullptr;
  }
  ControlInstance* GetTentative() const {
    return kind_ == VariantKind::Tentative ? static_cast<ControlInstance*>(inline_.pointer) : nullptr;
  }
  IndividualIndex GetIndex() const { return IsString() ? 0 : inline_.index; }
  std::uint64_t GetHandleValue() const {
    return IsString() ? 0 : static_cast<std::uint64_t>(inline_.integer);
  }
  // The shared string block's holders (0 for other kinds).
  std::uint32_t GetStringReferences() const;

 private:
  struct SharedString;
  bool IsString() const { return kind_ == VariantKind::String; }
  void CopyValue(VariantKind kind, const Variant& source);

  union Inline {
    std::int64_t integer;
    double real;
    bool boolean;
    void* pointer;
    IndividualIndex index;
    // The string block of a string (never null for one).
    SharedString* text;
  } inline_{0};
  VariantKind kind_ = VariantKind::Empty;
};

using ValueVector = std::vector<Variant>;

// A bound call's arguments, read by position; a wrong kind throws
// ValueListGetValueException naming the 1-based argument and the type.
class ArgumentList {
 public:
  explicit ArgumentList(const ValueVector* values) : values_(values) {}
  std::size_t GetCount() const { return values_ ? values_->size() : 0; }
  // A position past the end reads an empty value.
  const Variant& Get(std::size_t n) const {
    return values_ != nullptr && n < values_->size() ? (*values_)[n] : EmptyValue();
  }
  // The common case (the value is there and of the kind) in the header;
  // the other one only throws, so a method that reads several values keeps
  // none of them saved across a call.
  std::int64_t GetInteger(std::size_t n) const {
    const Variant* value = Find(n, VariantKind::Integer);
    if (!value) [[unlikely]]
      ThrowWrongKind(n, "int");
    return value->GetInteger();
  }
  double GetFloat(std::size_t n) const {
    const Variant* value = Find(n, VariantKind::Float);
    if (!value) [[unlikely]]
      ThrowWrongKind(n, "float");
    return value->GetFloat();
  }
  bool GetBoolean(std::size_t n) const {
    const Variant* value = Find(n, VariantKind::Boolean);
    if (!value) [[unlikely]]
      ThrowWrongKind(n, "bool");
    return value->GetBoolean();
  }
  const Yorb::Misc::Utf8String& GetString(std::size_t n) const;
  LuaControlBase* GetControl(std::size_t n) const;
  IndividualIndex GetIndex(std::size_t n) const;

 private:
  const Variant* Find(std::size_t n, VariantKind kind) const {
    return values_ && n < values_->size() && (*values_)[n].GetKind() == kind ? &(*values_)[n] : nullptr;
  }
  const Variant& Expect(std::size_t n, VariantKind kind, const char* typeName) const;
  [[noreturn]] static void ThrowWrongKind(std::size_t n, const char* typeName);
  static const Variant& EmptyValue();
  const ValueVector* values_;
};

// The append-only view of a call's results.
class ReturnValueList {
 public:
  explicit ReturnValueList(ValueVector* values) : values_(values) {}
  ValueVector& GetValues() const { return *values_; }

 private:
  ValueVector* values_;
};

// Appends values of the named kinds to a value list.
class ValueAppender {
 public:
  // A list with room takes the value in place; a full one grows out of line.
  static void AppendInteger(ReturnValueList& list, std::int64_t value) {
    ValueVector& values = list.GetValues();
    if (values.size() == values.capacity()) [[unlikely]]
      return AppendGrowing(values, Variant(Variant::IntegerValue{value}));
    values.emplace_back(Variant::IntegerValue{value});
  }
  static void AppendFloat(ReturnValueList& list, double value) {
    ValueVector& values = list.GetValues();
    if (values.size() == values.capacity()) [[unlikely]]
      return AppendGrowing(values, Variant(Variant::FloatValue{value}));
    values.emplace_back(Variant::FloatValue{value});
  }
  static void AppendBoolean(ReturnValueList& list, bool value) {
    ValueVector& values = list.GetValues();
    if (values.size() == values.capacity()) [[unlikely]]
      return AppendGrowing(values, Variant(Variant::BooleanValue{value}));
    values.emplace_back(Variant::BooleanValue{value});
  }
  static void AppendString(ReturnValueList& list, const Yorb::Misc::Utf8String& value);
  static void AppendNil(ReturnValueList& list);
  static void AppendControl(ReturnValueList& list, LuaControlBase* control);

 private:
  static void AppendGrowing(ValueVector& values, Variant&& value);
};

// Replaces the first occurrence of what in text by with; false (text
// unchanged) when there is none.
bool ReplaceFirstOccurrence(Yorb::Misc::Utf8String& text, const Yorb::Misc::Utf8String& what,
                            const char* with);

}  // namespace Component::Lua::GameEngine
