#include "Application/Lua/Script/Client/Control/Group/ActorGroupLookups.h"

#include <memory>

#include "Application/Lua/Script/Client/Control/Group/GroupBase.h"
#include "Component/source/Lua/ParameterType.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;

namespace {

const GE::ParameterType* LookupType(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

void AppendGroup(const GE::ExecuteParameters& p, Groups::GroupRegistry& registry,
                 const Groups::GroupHandle& handle, bool extended) {
  GroupBase* control =
      registry.IsValid(handle) ? GetGroupControl(p.engine, registry, handle, extended) : nullptr;
  if (control != nullptr)
    GE::ValueAppender::AppendControl(p.results, control);
  else
    GE::ValueAppender::AppendNil(p.results);
}

using Lookup = void (*)(const GE::ExecuteParameters&, Groups::GroupRegistry&, bool);

// Runs a lookup for the calling control with the registry it was bound with.
class LookupHolder : public GE::Functor::FunctionHolderInterface {
 public:
  LookupHolder(Lookup lookup, Groups::GroupRegistry* registry, bool extended)
      : lookup_(lookup), registry_(registry), extended_(extended) {}
  void Execute(GE::LuaObject*, const GE::ExecuteParameters& parameters) override {
    if (registry_ != nullptr) lookup_(parameters, *registry_, extended_);
  }

 private:
  Lookup lookup_;
  Groups::GroupRegistry* registry_;
  bool extended_;
};

}  // namespace

void FindActorGroup(const GE::ExecuteParameters& p, Groups::GroupRegistry& registry, bool extended) {
  const auto kind = static_cast<std::uint32_t>(p.arguments.GetInteger(0));
  AppendGroup(p, registry, registry.FindGroupOfKind(p.index, kind), extended);
}

void ListActorGroups(const GE::ExecuteParameters& p, Groups::GroupRegistry& registry, bool extended) {
  std::vector<Groups::GroupHandle> handles;
  const GE::Variant& kind = p.arguments.Get(0);
  if (kind.GetKind() == GE::VariantKind::Nil)
    registry.ListGroups(p.index, handles);
  else if (kind.GetKind() == GE::VariantKind::Integer)
    registry.ListGroupsOfKind(p.index, static_cast<std::uint32_t>(kind.GetInteger()), handles);
  std::vector<GE::LuaControlBase*> controls;
  for (const Groups::GroupHandle& handle : handles) {
    if (GroupBase* control = GetGroupControl(p.engine, registry, handle, extended); control != nullptr)
      controls.push_back(control);
  }
  GE::ValueAppender::AppendInteger(p.results, static_cast<std::int64_t>(controls.size()));
  for (GE::LuaControlBase* control : controls) GE::ValueAppender::AppendControl(p.results, control);
}

void FindActorGroupByDisplayName(const GE::ExecuteParameters& p, Groups::GroupRegistry& registry,
                                 bool extended) {
  Name::DisplayNameRecord name;
  const GE::Variant& given = p.arguments.Get(1);
  if (given.GetKind() == GE::VariantKind::String) {
    name = {Name::DisplayNameRecord::kTextName, given.GetString(), 0, true};
  } else {
    const auto id = static_cast<std::int32_t>(p.arguments.GetInteger(1));
    name = {id, Yorb::Misc::Utf8String(), 0, id == Name::DisplayNameRecord::kTextName};
  }
  const GE::Variant& kind = p.arguments.Get(0);
  const Groups::GroupHandle handle =
      kind.GetKind() == GE::VariantKind::Integer
          ? registry.FindGroupOfKindByName(p.index, static_cast<std::uint32_t>(kind.GetInteger()), name)
          : registry.FindGroupByName(p.index, name);
  AppendGroup(p, registry, handle, extended);
}

void RegisterActorGroupMethods(const GE::RegistrationContext& context, Groups::GroupRegistry* registry) {
  const GE::ParameterType* integer = LookupType(GE::ParameterIndex::Integer);
  const GE::ParameterType* variable = LookupType(GE::ParameterIndex::Variable);
  const GE::ParameterType* kindOrNil =
      &GE::Parameter::RegisterStackOperator({integer, LookupType(GE::ParameterIndex::Nil)});
  const GE::ParameterType* textOrId =
      &GE::Parameter::RegisterStackOperator({LookupType(GE::ParameterIndex::String), integer});
  const GE::ParameterType* array = LookupType(GE::ParameterIndex::ControlArray);
  struct Method {
    const char* name;
    Lookup lookup;
    bool extended;
    GE::ParameterTypeList arguments;
    const GE::ParameterType* result;
  };
  const Method methods[] = {
      {"_getGroup", &FindActorGroup, false, {integer}, variable},
      {"_getExtendedTemporaryGroup", &FindActorGroup, true, {integer}, variable},
      {"_getAllGroup", &ListActorGroups, false, {kindOrNil}, array},
      {"_getExtendedTemporaryAllGroup", &ListActorGroups, true, {kindOrNil}, array},
      {"_getGroupByDisplayName", &FindActorGroupByDisplayName, false, {kindOrNil, textOrId}, variable},
      {"_getExtendedTemporaryGroupByDisplayName",
       &FindActorGroupByDisplayName,
       true,
       {kindOrNil, textOrId},
       variable},
  };
  for (const Method& m : methods) {
    GE::AddMethod(context, m.name, std::make_unique<LookupHolder>(m.lookup, registry, m.extended),
                  m.arguments, {m.result});
  }
}

}  // namespace Application::Lua::Script::Client::Control
