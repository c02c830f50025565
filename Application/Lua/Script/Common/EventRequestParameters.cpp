#include "Application/Lua/Script/Common/EventRequestParameters.h"

#include <algorithm>
#include <cstring>

#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"
#include "Component/source/Lua/ParameterType.h"

namespace Application::Lua::Script::Common {

namespace GE = Component::Lua::GameEngine;

namespace {

// Collects the actor indexes of a block that the server allocated.
class s_CommandRelationActorPickupFunctor final : public NetworkParameterUnpacker::FunctorInterface {
 public:
  explicit s_CommandRelationActorPickupFunctor(std::vector<GE::IndividualIndex>& out) : out_(out) {}
  void OnActor(GE::IndividualIndex index) override {
    if (!IsClientIndex(index)) out_.push_back(index);
  }

 private:
  std::vector<GE::IndividualIndex>& out_;
};

}  // namespace

EventRequestParameters::EventRequestParameters(GE::IndividualIndex commandTarget, const std::uint8_t* bytes,
                                               std::uint32_t size)
    : commandTarget_(commandTarget), packed_(bytes, bytes + (bytes ? size : 0)) {}

void EventRequestParameters::PickUpServerActors(GE::LuaGameEngine,
                                                std::vector<GE::IndividualIndex>& out) const {
  out.clear();
  s_CommandRelationActorPickupFunctor functor(out);
  NetworkParameterUnpacker::Unpack(packed_.data(), static_cast<std::uint32_t>(packed_.size()), functor);
}

bool EventRequestParameters::HasUnresolvedActor(GE::LuaGameEngine engine,
                                                const ActorResolver& resolver) const {
  GE::FunctionKickValueList scratch({}, {});
  return !NetworkParameterUnpacker::ToKickList(engine, packed_.data(),
                                               static_cast<std::uint32_t>(packed_.size()), scratch, resolver);
}

void EventRequestParameters::FillEventRequest(EventRequestBody& request, GE::IndividualIndex requester,
                                              GE::IndividualIndex target, std::uint32_t areaId,
                                              std::uint8_t kind, const Yorb::Misc::Utf8String& name) const {
  request.requester = requester;
  request.target = kind == kCommandKind ? commandTarget_ : target;
  request.areaId = areaId;
  request.kind = kind;
  request.name.fill(0);
  std::memcpy(request.name.data(), name.GetBuffer(),
              std::min<std::size_t>(name.GetByteLength() + 1u, EventRequestBody::kNameSize));
  request.parameters.fill(0);
  std::copy_n(packed_.begin(), std::min(packed_.size(), request.parameters.size()),
              request.parameters.begin());
}

}  // namespace Application::Lua::Script::Common
