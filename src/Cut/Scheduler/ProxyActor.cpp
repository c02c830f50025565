#include "src/Cut/Scheduler/ProxyActor.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

namespace {
constexpr std::size_t kIdSize = 4;
// Where the extra record lies: after an id, after a name, or after the flag words.
constexpr std::size_t kExtraAfterId = 44;
constexpr std::size_t kExtraAfterName = 100;
}  // namespace

ProxyActor::ProxyActor(const std::uint8_t* data, ResourceReference* reference, const ActorType* kind)
    : BaseActorImpl(data, reference, kind) {}

ProxyActor::~ProxyActor() {
  if (listened_ != nullptr) listened_->RemoveActorListener(this);
}

bool ProxyActor::Reaches(std::size_t end) const {
  if (data_ == nullptr) return false;
  const std::int16_t size = CutData::I16(data_);
  return size > 0 && static_cast<std::size_t>(size) >= end;
}

const char* ProxyActor::TextAt(std::size_t offset) const {
  const std::int16_t size = CutData::I16(data_);
  std::size_t n = static_cast<std::size_t>(size) - offset;
  if (n > kProxyNameSize) n = kProxyNameSize;
  std::memcpy(text_, data_ + offset, n);
  text_[n] = '\0';
  return text_;
}

SceneObject* ProxyActor::GetSceneObject() const {
  if (override_ != nullptr) return override_;
  return bound_ != nullptr ? bound_->GetSceneObject() : nullptr;
}

void ProxyActor::BindWithValue(IScheduleActor* object, std::uint32_t value) {
  value_ = value;
  Bind(object != nullptr ? object : &substitute_);
}

void ProxyActor::Bind(IScheduleActor* object) {
  if (listened_ != nullptr) {
    listened_->RemoveActorListener(this);
    listened_ = nullptr;
  }
  bound_ = object;
  SceneObject* scene = object != nullptr ? object->GetSceneObject() : nullptr;
  if (scene != nullptr && scene->AddActorListener(this)) listened_ = scene;
}

void ProxyActor::UnbindWithValue(std::uint32_t value) {
  value_ = value;
  Unbind();
  value_ = 0;
}

void ProxyActor::Unbind() {
  if (listened_ != nullptr) {
    listened_->RemoveActorListener(this);
    listened_ = nullptr;
  }
  bound_ = nullptr;
}

const char* ProxyActor::GetProxyName() const {
  if (!IsNamed() || !Reaches(kProxyValueOffset + 1)) return nullptr;
  return TextAt(kProxyValueOffset);
}

std::int32_t ProxyActor::GetProxyId() const {
  if (IsNamed() || !Reaches(kProxyValueOffset + kIdSize)) return -1;
  return CutData::I32(data_ + kProxyValueOffset);
}

const std::uint8_t* ProxyActor::GetExtraRecord() const {
  const std::uint8_t flags = Flags();
  if ((flags & kExtraFlag) == 0) return nullptr;
  std::size_t offset = kProxyValueOffset;
  if ((flags & kFlag0) != 0) offset = (flags & kNamedFlag) != 0 ? kExtraAfterName : kExtraAfterId;
  return Reaches(offset + 1) ? data_ + offset : nullptr;
}

void ProxyActor::OnActorReleased(Fw::SceneObject::Actor* actor) {
  // The object lets go of us; it removes the registration itself.
  if (actor == listened_) listened_ = nullptr;
  UnbindWithValue(0);
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
