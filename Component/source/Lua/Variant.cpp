#include "Component/source/Lua/Variant.h"

#include <utility>

#include "Component/source/Lua/Exception.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

struct Variant::SharedString {
  Utf8String text;
  std::uint32_t references = 1;
};

Variant::Variant(const Variant& other) {
  CopyValue(other.kind_, other);
}

Variant& Variant::operator=(const Variant& other) {
  if (this != &other) {
    Variant copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    Reset();
    inline_ = other.inline_;
    kind_ = other.kind_;
    other.inline_.integer = 0;
    other.kind_ = VariantKind::Empty;
  }
  return *this;
}

Variant Variant::String(const Utf8String& value) {
  Variant v;
  v.SetString(value);
  return v;
}
Variant Variant::Control(LuaControlBase* control) {
  Variant v;
  v.kind_ = VariantKind::Control;
  v.inline_.pointer = control;
  return v;
}
Variant Variant::Tentative(ControlInstance* instance) {
  Variant v;
  v.kind_ = VariantKind::Tentative;
  v.inline_.pointer = instance;
  return v;
}
Variant Variant::Nil() {
  Variant v;
  v.kind_ = VariantKind::Nil;
  return v;
}
Variant Variant::TableMarker() {
  Variant v;
  v.kind_ = VariantKind::Table;
  return v;
}
Variant Variant::Index(IndividualIndex index) {
  Variant v;
  v.kind_ = VariantKind::Index;
  v.inline_.integer = 0;
  v.inline_.index = index;
  return v;
}
Variant Variant::Handle(std::uint64_t value) {
  Variant v;
  v.kind_ = VariantKind::Index;
  v.inline_.integer = static_cast<std::int64_t>(value);
  return v;
}

void Variant::DestroyValue(VariantKind kind, void* payload) {
  switch (kind) {
    case VariantKind::String: {
      auto* shared = static_cast<SharedString*>(payload);
      if (shared && --shared->references == 0) delete shared;
      return;
    }
    case VariantKind::Control:
    case VariantKind::Tentative:
    case VariantKind::Nil:
    case VariantKind::Table:
    case VariantKind::Index:
      return;
    default:
      throw "error";
  }
}

void Variant::Reset() {
  if (kind_ != VariantKind::Integer && kind_ != VariantKind::Float && kind_ != VariantKind::Boolean &&
      kind_ != VariantKind::Empty) {
    DestroyValue(kind_, IsString() ? inline_.text : nullptr);
  }
  inline_.integer = 0;
  kind_ = VariantKind::Empty;
}

void Variant::SetString(const Utf8String& value) {
  auto* text = new SharedString{value, 1};
  Reset();
  inline_.text = text;
  kind_ = VariantKind::String;
}

void Variant::CopyValue(VariantKind kind, const Variant& source) {
  inline_ = source.inline_;
  kind_ = kind;
  if (kind == VariantKind::String && inline_.text) ++inline_.text->references;
}

const Utf8String& Variant::GetString() const {
  static const Utf8String empty;
  return IsString() && inline_.text ? inline_.text->text : empty;
}

std::uint32_t Variant::GetStringReferences() const {
  return IsString() && inline_.text ? inline_.text->references : 0;
}

const Variant& ArgumentList::EmptyValue() {
  static const Variant empty;
  return empty;
}

const Variant& ArgumentList::Expect(std::size_t n, VariantKind kind, const char* typeName) const {
  const Variant& value = Get(n);
  if (value.GetKind() != kind) ThrowValueListGetValueException(Utf8String(typeName), static_cast<int>(n));
  return value;
}

void ArgumentList::ThrowWrongKind(std::size_t n, const char* typeName) {
  ThrowValueListGetValueException(Utf8String(typeName), static_cast<int>(n));
}

const Utf8String& ArgumentList::GetString(std::size_t n) const {
  return Expect(n, VariantKind::String, "string").GetString();
}
LuaControlBase* ArgumentList::GetControl(std::size_t n) const {
  return Expect(n, VariantKind::Control, "control").GetControl();
}
IndividualIndex ArgumentList::GetIndex(std::size_t n) const {
  return Expect(n, VariantKind::Index, "IndividualIndex").GetIndex();
}

void ValueAppender::AppendGrowing(ValueVector& values, Variant&& value) {
  values.push_back(std::move(value));
}

void ValueAppender::AppendString(ReturnValueList& list, const Utf8String& value) {
  list.GetValues().push_back(Variant::String(value));
}
void ValueAppender::AppendNil(ReturnValueList& list) {
  list.GetValues().push_back(Variant::Nil());
}
void ValueAppender::AppendControl(ReturnValueList& list, LuaControlBase* control) {
  list.GetValues().push_back(Variant::Control(control));
}

bool ReplaceFirstOccurrence(Utf8String& text, const Utf8String& what, const char* with) {
  const int at = text.Find(what, 0);
  if (at < 0) return false;
  text.Replace(at, what.GetLength(), Utf8String(with));
  return true;
}

}  // namespace Component::Lua::GameEngine
