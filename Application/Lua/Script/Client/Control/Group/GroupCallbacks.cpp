#include "Application/Lua/Script/Client/Control/Group/GroupCallbacks.h"

#include <utility>

#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;

namespace {

// No script call holds a guarded control; the guard does.
constexpr std::uint8_t kGuardedMode = 255;

// Argument types and values of one callback, built in call order.
class CallValues {
 public:
  CallValues& Nil() { return Add(GE::ParameterIndex::Nil, GE::Variant::Nil()); }
  CallValues& Integer(std::int64_t value) {
    return Add(GE::ParameterIndex::Integer, GE::Variant::Integer(value));
  }
  CallValues& Boolean(bool value) { return Add(GE::ParameterIndex::Boolean, GE::Variant::Boolean(value)); }
  CallValues& String(const Yorb::Misc::Utf8String& value) {
    return Add(GE::ParameterIndex::String, GE::Variant::String(value));
  }
  CallValues& Control(GE::LuaControlBase* control) {
    return control != nullptr ? Add(GE::ParameterIndex::Control, GE::Variant::Control(control)) : Nil();
  }
  GE::FunctionCallValueList List() {
    GE::FunctionCallValueList list(types_, {});
    for (GE::Variant& value : values_) list.arguments.push_back(std::move(value));
    return list;
  }

 private:
  CallValues& Add(GE::ParameterIndex type, GE::Variant value) {
    types_.push_back(&GE::Parameter::Get(type));
    values_.push_back(std::move(value));
    return *this;
  }
  GE::ParameterTypeList types_;
  std::vector<GE::Variant> values_;
};

void Call(GE::LuaGameEngine engine, Groups::GroupRegistry& registry, const Groups::GroupHandle& handle,
          const char* function, CallValues values) {
  GE::FunctionCallValueList list = values.List();
  CallGroupFunction(engine, registry, handle, function, list);
}

}  // namespace

GroupControlGuard::GroupControlGuard(GE::LuaGameEngine engine, GroupBase* control)
    : engine_(engine),
      control_(control),
      index_(control != nullptr ? engine.GetIndividualIndex(control) : GE::kInvalidIndividualIndex) {}

GroupControlGuard::GroupControlGuard(GroupControlGuard&& other) noexcept
    : engine_(other.engine_),
      control_(std::exchange(other.control_, nullptr)),
      index_(std::exchange(other.index_, GE::kInvalidIndividualIndex)) {}

GroupControlGuard& GroupControlGuard::operator=(GroupControlGuard&& other) noexcept {
  if (this != &other) {
    Reset();
    engine_ = other.engine_;
    control_ = std::exchange(other.control_, nullptr);
    index_ = std::exchange(other.index_, GE::kInvalidIndividualIndex);
  }
  return *this;
}

void GroupControlGuard::Reset() {
  if (control_ != nullptr && engine_.IsValid()) engine_.ReleaseByIndex(index_);
  control_ = nullptr;
  index_ = GE::kInvalidIndividualIndex;
}

GroupControlGuard AcquireGroupControl(GE::LuaGameEngine engine, Groups::GroupRegistry& registry,
                                      const Groups::GroupHandle& handle) {
  Groups::GroupEntry* entry = registry.IsValid(handle) ? registry.Resolve(handle) : nullptr;
  if (entry == nullptr || !engine.IsValid()) return {};
  const std::string className = registry.GetKindClassName(entry->GetKind());
  GE::LuaControlBase* made =
      engine.CreateTentative(MakeGroupInstanceName(handle.groupId), Yorb::Misc::Utf8String(className.c_str()),
                             GroupBase::kGroupIndexKind, kGuardedMode);
  auto* control = dynamic_cast<GroupBase*>(made);
  if (control == nullptr) {
    // A class that is not a group control: the reference goes back at once.
    if (made != nullptr) engine.ReleaseByIndex(engine.GetIndividualIndex(made));
    return {};
  }
  control->SetGroup(handle);
  return GroupControlGuard(engine, control);
}

GroupControlGuard StartGroupControl(GE::LuaGameEngine engine, Groups::GroupRegistry& registry,
                                    const Groups::GroupHandle& handle) {
  GroupControlGuard guard = AcquireGroupControl(engine, registry, handle);
  if (guard) {
    GE::FunctionCallValueList none({}, {});
    engine.CallFunction(guard.Get(), Yorb::Misc::Utf8String("_onInit"), none);
  }
  return guard;
}

bool CallGroupFunction(GE::LuaGameEngine engine, Groups::GroupRegistry& registry,
                       const Groups::GroupHandle& handle, const char* function,
                       GE::FunctionCallValueList& values) {
  GroupControlGuard guard = AcquireGroupControl(engine, registry, handle);
  if (!guard) return false;
  engine.CallFunction(guard.Get(), Yorb::Misc::Utf8String(function), values);
  return true;
}

void NotifyGroupInformationUpdated(GE::LuaGameEngine engine, Groups::GroupRegistry& registry,
                                   const Groups::GroupHandle& handle) {
  Call(engine, registry, handle, "_onUpdateGroupInformation", {});
}

void FinalizeGroupControl(GE::LuaGameEngine engine, Groups::GroupRegistry& registry,
                          const Groups::GroupHandle& handle) {
  Call(engine, registry, handle, "_onFinalize", {});
}

void NotifyMemberInformationUpdated(GE::LuaGameEngine engine, Groups::GroupRegistry& registry,
                                    const Groups::GroupHandle& handle, std::size_t position) {
  Call(engine, registry, handle, "_onUpdateMemberInformation",
       std::move(CallValues().Integer(static_cast<std::int64_t>(position) + 1)));
}

void NotifyMemberUpdated(GE::LuaGameEngine engine, Groups::GroupRegistry& registry,
                         const Groups::GroupHandle& handle, GE::LuaControlBase* member, bool flag) {
  Call(engine, registry, handle, "_onUpdateMember", std::move(CallValues().Control(member).Boolean(flag)));
}

void NotifyMemberUpdated(GE::LuaGameEngine engine, Groups::GroupRegistry& registry,
                         const Groups::GroupHandle& handle, const Yorb::Misc::Utf8String& name, bool flag) {
  Call(engine, registry, handle, "_onUpdateMember", std::move(CallValues().String(name).Boolean(flag)));
}

void NotifyMemberUpdated(GE::LuaGameEngine engine, Groups::GroupRegistry& registry,
                         const Groups::GroupHandle& handle, bool flag) {
  Call(engine, registry, handle, "_onUpdateMember", std::move(CallValues().Nil().Boolean(flag)));
}

void NotifyGroupWorkUpdated(GE::LuaGameEngine engine, Groups::GroupRegistry& registry,
                            const Groups::GroupHandle& handle, const GE::WorkUpdateRequest& request,
                            bool withoutFirstName) {
  CallValues values;
  if (withoutFirstName) {
    values.Nil();
  } else {
    values.String(request.firstName);
  }
  values.String(request.secondName);
  if (request.HasValues()) values.Integer(request.valueA + 1).Integer(request.valueB + 1);
  Call(engine, registry, handle, "_onUpdateWork", std::move(values));
}

}  // namespace Application::Lua::Script::Client::Control
