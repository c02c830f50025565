#include "Application/Lua/Script/Common/ValueList.h"

#include <utility>

#include "Component/source/Lua/Exception.h"

namespace Application::Lua::Script::Common::ValueList {

namespace GE = Component::Lua::GameEngine;

namespace {
void ReserveFirst(GE::FunctionCallValueList& list) {
  if (list.arguments.empty()) {
    list.arguments.reserve(GE::FunctionCallValueList::kKickReserved);
    list.argumentTypes.reserve(GE::FunctionCallValueList::kKickReserved);
  }
}
}  // namespace

void PushTyped(GE::FunctionCallValueList& list, GE::ParameterIndex type, const GE::Variant& value) {
  ReserveFirst(list);
  list.argumentTypes.push_back(&GE::Parameter::Get(type));
  list.arguments.push_back(value);
}
void PushTyped(GE::FunctionCallValueList& list, GE::ParameterIndex type, GE::Variant&& value) {
  ReserveFirst(list);
  list.argumentTypes.push_back(&GE::Parameter::Get(type));
  list.arguments.push_back(std::move(value));
}

void ThrowVariantError() {
  throw GE::Exception("error");
}

void PushString(GE::FunctionCallValueList& list, const Yorb::Misc::Utf8String& value) {
  PushTyped(list, GE::ParameterIndex::String, GE::Variant::String(value));
}
void PushString(GE::FunctionCallValueList& list, const char* bytes, std::uint32_t length) {
  PushString(list, Yorb::Misc::Utf8String(bytes, static_cast<int>(length)));
}
void PushControl(GE::FunctionCallValueList& list, GE::LuaControlBase* control) {
  PushTyped(list, GE::ParameterIndex::Control, GE::Variant::Control(control));
}
void PushTentative(GE::FunctionCallValueList& list, GE::AutoReleaseTentative& tentative) {
  PushTyped(list, GE::ParameterIndex::AutoReleaseTentative, GE::Variant::Tentative(tentative.Detach()));
}
void PushNil(GE::FunctionCallValueList& list) {
  PushTyped(list, GE::ParameterIndex::Nil, GE::Variant::Nil());
}

void PushInteger(GE::ReturnValueList& list, std::int32_t value) {
  GE::ValueAppender::AppendInteger(list, value);
}
void PushFloat(GE::ReturnValueList& list, float value) {
  GE::ValueAppender::AppendFloat(list, value);
}
void PushBoolean(GE::ReturnValueList& list, bool value) {
  GE::ValueAppender::AppendBoolean(list, value);
}
void PushString(GE::ReturnValueList& list, const Yorb::Misc::Utf8String& value) {
  GE::ValueAppender::AppendString(list, value);
}
void PushString(GE::ReturnValueList& list, const char* bytes, std::uint32_t length) {
  PushString(list, Yorb::Misc::Utf8String(bytes, static_cast<int>(length)));
}
void PushControl(GE::ReturnValueList& list, GE::LuaControlBase* control) {
  GE::ValueAppender::AppendControl(list, control);
}
void PushNil(GE::ReturnValueList& list) {
  GE::ValueAppender::AppendNil(list);
}

void AppendTentative(GE::ReturnValueList& list, GE::AutoReleaseTentative& tentative) {
  list.GetValues().push_back(GE::Variant::Tentative(tentative.Detach()));
}

void AppendVariant(GE::ReturnValueList& list, const GE::Variant& value) {
  switch (value.GetKind()) {
    case GE::VariantKind::String:
    case GE::VariantKind::Control:
    case GE::VariantKind::Tentative:
    case GE::VariantKind::Nil:
      list.GetValues().push_back(value);
      return;
    case GE::VariantKind::Table:
    case GE::VariantKind::Index:
      return;
    default:
      ThrowVariantError();
  }
}

}  // namespace Application::Lua::Script::Common::ValueList
