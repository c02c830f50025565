#include "Application/Scene/Cut/Clip/Layout/TalmereLookAtClips.h"

#include <cmath>
#include <string>

#include "src/Cut/Plugins/Listeners/HolderAccess.h"
#include "src/Math/Matrix.h"

namespace Application::Scene::Cut::Clip {

namespace LayoutApi = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {

using Vector = YORB::Ulka::Engine::Math::Vector;

Vector Cross(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// Unit length; a zero vector stays zero.
Vector Normalised(const Vector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {v.x / length, v.y / length, v.z / length, 0.0f};
}

}  // namespace

TalmereLookAtClip::TalmereLookAtClip(const std::uint8_t* data, const Sch::ClipType* type)
    : BaseClipImpl(data, type), context_(CurrentSetupLayout()) {}

TalmereLookAtClip::~TalmereLookAtClip() {
  SetTarget(nullptr);
}

void TalmereLookAtClip::SetTarget(LayoutApi::ILayoutInstanceObject* target) {
  if (target_ == target) return;
  if (target_ != nullptr) target_->RemoveListener(this);
  target_ = target;
  if (target_ != nullptr) target_->AddListener(this);
}

void TalmereLookAtClip::OnInstanceObjectReleased(LayoutApi::ILayoutInstanceObject* object) {
  if (object == target_) target_ = nullptr;
}

void TalmereLookAtClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  PrepareTarget();
  FindTarget(parameter);
}

void TalmereLookAtClip::FindTarget(const Sch::ClipParameter& parameter) {
  SetTarget(nullptr);
  if (context_ == nullptr || GetSceneWorld(parameter) == nullptr) return;
  // The key is the object's name within its 64 bytes.
  const std::size_t record = GetRecordBytes();
  if (kTargetKey >= record) return;
  const char* text = reinterpret_cast<const char*>(this->data_ + kTargetKey);
  const std::string key(text, strnlen(text, std::min(kTargetKeySize, record - kTargetKey)));
  for (std::int32_t kind : kTargetKinds) {
    if (LayoutApi::ILayoutInstanceObject* found =
            context_->FindInstanceObjectOfKindByName(kind, key.c_str())) {
      SetTarget(found);
      return;
    }
  }
}

bool TalmereLookAtClip::LookAngles(const Vector& eye, const Vector& target, Vector& angles) {
  const Vector up{0.0f, 1.0f, 0.0f, 0.0f};
  Vector d{0.0f, 0.0f, -1.0f, 0.0f};
  if (eye.x != target.x || eye.y != target.y || eye.z != target.z)
    d = Normalised({target.x - eye.x, target.y - eye.y, target.z - eye.z, 0.0f});
  if (d.x == up.x && d.y == up.y && d.z == up.z) return false;
  const Vector r = Normalised(Cross(up, d));
  const Vector v = Normalised(Cross(d, r));
  YORB::Ulka::Engine::Math::Matrix m;
  m.SetRotation(Vector{0.0f, 0.0f, 0.0f, 0.0f});
  const float rows[3][3] = {{r.x, v.x, d.x}, {r.y, v.y, d.y}, {r.z, v.z, d.z}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.m[i][j] = rows[i][j];
  m.GetRotation(angles);
  return true;
}

void TalmereLookAtClip::OnIdle(const Sch::ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  auto* listener = YORB::Ulka::Engine::Cut::Plugins::CharacterListenerOf(*this);
  Sch::IScheduleActor* actor = GetCutActor(parameter);
  if (target_ == nullptr || listener == nullptr || actor == nullptr) return;
  Vector eye{0.0f, 0.0f, 0.0f, 1.0f};
  listener->GetTranslation(&eye, this, actor);
  Vector at{0.0f, 0.0f, 0.0f, 1.0f};
  target_->GetLocalTranslation(at);
  Vector angles{};
  if (LookAngles(eye, at, angles)) listener->SetRotation(this, actor, angles);
}

std::int32_t TalmereLookAtClip::GetEndFrame() const {
  std::int32_t end = GetStartFrame();
  ReadField(kEndFrame, end);
  return end;
}

}  // namespace Application::Scene::Cut::Clip
