#include "Application/Scene/Cut/Scheduler/TalmereProxyActor.h"

#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"

namespace Application::Scene::Cut::Scheduler {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {
constexpr int kDecimal = 10;
}  // namespace

TalmereProxyActor::TalmereProxyActor(const std::uint8_t* data, Sch::ResourceReference* reference,
                                     const Sch::ActorType* kind)
    : ProxyActor(data, reference, kind) {
  RegisterCharacter();
}

void TalmereProxyActor::RegisterCharacter() {
  Sch::SchedulerParameter* parameter = reference_ != nullptr ? reference_->GetSchedulerParameter() : nullptr;
  Actor::TalmereWorld* world =
      Actor::TalmereWorld::From(parameter != nullptr ? parameter->GetWorld() : nullptr);
  Actor::TalmereActorContainer* container = world != nullptr ? world->GetTalmereActorContainer() : nullptr;
  Actor::CutManagerActor* cutManager = container != nullptr ? container->GetCutManagerActor() : nullptr;
  if (cutManager == nullptr) return;
  if (IsCaster() || IsTarget()) return;
  std::int32_t id = GetCharacterId();
  if (id == 0) {
    // A name without leading digits gives 0; a number past 32 bits wraps as
    // the 32-bit conversion did.
    id = static_cast<std::int32_t>(std::strtol(GetProxyName(), nullptr, kDecimal));
  }
  cutManager->AddProxy(id);
}

Sch::SceneObject* TalmereProxyActor::GetSceneObject() const {
  if (boundId_ == kUnbound || container_ == nullptr) return nullptr;
  return container_->GetActorMap().FindActor(static_cast<std::uint32_t>(boundId_));
}

const char* TalmereProxyActor::GetProxyName() const {
  if (IsNamed()) {
    const char* name = ProxyActor::GetProxyName();
    std::snprintf(nameText_, sizeof(nameText_), "%s", name != nullptr ? name : "");
  } else {
    std::snprintf(nameText_, sizeof(nameText_), "%d", static_cast<int>(GetProxyId()));
  }
  return nameText_;
}

bool TalmereProxyActor::IsSpecial(const char* name, std::int32_t id) const {
  if (IsNamed()) {
    const char* own = ProxyActor::GetProxyName();
    return own != nullptr && strcasecmp(own, name) == 0;
  }
  return GetProxyId() == id;
}

std::optional<std::int32_t> TalmereProxyActor::ExtraWord(std::size_t offset) const {
  const std::uint8_t* extra = GetExtraRecord();
  if (extra == nullptr || data_ == nullptr) return std::nullopt;
  // The record's own size field bounds every read of the extra record.
  const std::int16_t size = Sch::CutData::I16(data_);
  const std::size_t start = static_cast<std::size_t>(extra - data_);
  if (size <= 0 || start + offset + sizeof(std::int32_t) > static_cast<std::size_t>(size))
    return std::nullopt;
  return Sch::CutData::I32(extra + offset);
}

std::optional<std::uint8_t> TalmereProxyActor::ExtraByte(std::size_t offset) const {
  const std::uint8_t* extra = GetExtraRecord();
  if (extra == nullptr || data_ == nullptr) return std::nullopt;
  const std::int16_t size = Sch::CutData::I16(data_);
  const std::size_t start = static_cast<std::size_t>(extra - data_);
  if (size <= 0 || start + offset + 1 > static_cast<std::size_t>(size)) return std::nullopt;
  return extra[offset];
}

bool TalmereProxyActor::HasCharacterRecord() const {
  const std::optional<std::int32_t> kind = ExtraWord(0);
  return kind.has_value() && *kind == kExtraKindCharacter;
}

std::int32_t TalmereProxyActor::GetCharacterId() const {
  if (!HasCharacterRecord()) return -1;
  return ExtraWord(kExtraCharacterIdOffset).value_or(-1);
}

std::optional<std::int32_t> TalmereProxyActor::GetLookUpActorId() const {
  if (!HasCharacterRecord()) return std::nullopt;
  const std::optional<std::uint8_t> lookUp = ExtraByte(kExtraLookUpOffset);
  if (!lookUp.has_value() || *lookUp == 0) return std::nullopt;
  return ExtraWord(kExtraActorIdOffset);
}

Sch::IScheduleActor* CreateTalmereProxyActor(const std::uint8_t* data, Sch::ResourceReference* reference,
                                             const Sch::ActorType* kind, Sch::BumpBlock* block,
                                             std::size_t* sizeOut) {
  return Sch::CreateActor<TalmereProxyActor>(data, reference, kind, block, sizeOut);
}

}  // namespace Application::Scene::Cut::Scheduler
