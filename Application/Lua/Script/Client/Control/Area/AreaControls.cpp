#include "Application/Lua/Script/Client/Control/Area/AreaControls.h"

#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Common/ValueList.h"
#include "Application/Main/Element/MapLayoutElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Component/source/Lua/MethodDispatch.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;
namespace ValueList = Common::ValueList;

namespace {

const GE::ParameterType* TypeOf(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

}  // namespace

void AreaBase::RegisterMethods(const Context& context) {
  GE::AddMethod<AreaBase>(context, "_getRegion", &AreaBase::GetRegion, {},
                          {TypeOf(GE::ParameterIndex::Integer)});
  GE::AddMethod<AreaBase>(context, "_getZoneName", &AreaBase::GetZoneNameMethod, {},
                          {TypeOf(GE::ParameterIndex::String)});
}

void AreaBase::OnRegistered(Engine engine, const IndividualIndex&) {
  if (CoreWork* core = CoreOf(engine)) zoneName_ = core->GetAreaRegistry().AddArea(engine, this).zoneName;
}

void AreaBase::Release(Engine engine) {
  if (CoreWork* core = CoreOf(engine)) core->GetAreaRegistry().Remove(this);
  ActorBase::Release(engine);
}

void AreaBase::GetRegion(const Parameters& p) const {
  std::uint32_t mapId = 0;
  if (CoreWork* core = CoreOf(p.engine)) {
    auto* map = dynamic_cast<Main::Element::MapLayoutElement*>(
        core->GetElementAccess().GetContainer().GetMapLayoutElement());
    if (map != nullptr) mapId = map->GetMapId();
  }
  ValueList::PushInteger(p.results, static_cast<std::int32_t>(mapId));
}

void AreaBase::GetZoneNameMethod(const Parameters& p) const {
  ValueList::PushString(p.results, zoneName_);
}

void PrivateAreaBase::RegisterMethods(const Context& context) {
  GE::AddMethod<PrivateAreaBase>(context, "_getAreaType", &PrivateAreaBase::GetAreaType, {},
                                 {TypeOf(GE::ParameterIndex::String), TypeOf(GE::ParameterIndex::Integer)});
}

void PrivateAreaBase::OnRegistered(Engine engine, const IndividualIndex&) {
  CoreWork* core = CoreOf(engine);
  if (core == nullptr) return;
  const AreaRegistry::AreaNames names = core->GetAreaRegistry().AddPrivateArea(engine, this);
  SetZoneName(names.zoneName);
  areaTypeName_ = names.areaTypeName;
  areaTypeNumber_ = names.areaTypeNumber;
}

void PrivateAreaBase::GetAreaType(const Parameters& p) const {
  ValueList::PushString(p.results, areaTypeName_);
  ValueList::PushInteger(p.results, areaTypeNumber_ + 1);
}

}  // namespace Application::Lua::Script::Client::Control
