#include "Application/Scene/Actor/Window/WindowActor.h"

#include <algorithm>
#include <cstring>

#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Actor/Window/WindowActorFontManager.h"
#include "Application/Scene/Actor/Window/WindowContext.h"
#include "Application/Scene/Actor/Window/WindowDesktop.h"
#include "Application/Scene/Actor/Window/WindowDrawPass.h"
#include "Application/Scene/Command/Window/WindowCommands.h"
#include "platform/D3D9/D3DX9.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window {

namespace {

constexpr Platform::D3D9::D3DCOLOR kDrawEventColour = 0xFF0000;
constexpr char16_t kDrawEventName[] = u"WindowActor::OnDraw";

// Billboard scaling.
constexpr float kBillboardScale = 0.0075f;
constexpr float kConstantSizeDistance = 6.4f;
constexpr float kNearDistance = 10.0f;

template <typename T>
T PayloadAt(const std::uint8_t* payload, std::size_t at) {
  T value;
  std::memcpy(&value, payload + at, sizeof value);
  return value;
}

// The characters the world's factory made, at the actor's position (the
// joint lookup belongs to the character actor).
bool FactoryCharacterPosition(TalmereWorld* world, std::uint32_t id, float out[4]) {
  if (world == nullptr || world->GetTalmereActorContainer() == nullptr) return false;
  TalmereActor* actor = world->GetTalmereActorContainer()->GetFactory().FindCharacter(id);
  if (actor == nullptr) return false;
  YORB::Ulka::Engine::Math::Vector position;
  actor->GetPosition(position);
  out[0] = position.x;
  out[1] = position.y;
  out[2] = position.z;
  out[3] = 1.0f;
  return true;
}

}  // namespace

WindowActor::WindowActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                         TalmereWorld* world, WindowSystem& system)
    : TalmereActor(name, kKind, container, id, world), system_(system) {
  system_.AddActor(*this);
  desktop_ = system_.ClaimDesktop(*this);
}

WindowActor::~WindowActor() {
  if (own_ != nullptr && own_->GetOwner() == this) own_->SetOwner(nullptr);
  own_ = nullptr;
  current_ = nullptr;
  system_.RemoveActor(*this);
  if (desktop_) system_.ReleaseDesktop(*this);
}

void WindowActor::ForgetContext(const WindowContext* context) {
  if (current_ == context) current_ = nullptr;
  if (own_ == context) own_ = nullptr;
}

bool WindowActor::IsAnchored() const {
  if (target_ == kNoTarget) return false;
  if (WindowCharacters* characters = system_.GetCharacters()) return characters->IsCharacter(target_);
  TalmereWorld* world = GetWorld();
  return world != nullptr && world->GetTalmereActorContainer() != nullptr &&
         world->GetTalmereActorContainer()->GetFactory().FindCharacter(target_) != nullptr;
}

void WindowActor::UpdateMode() {
  if (IsAnchored()) {
    mode_ = kAnchoredMode;
  } else {
    mode_ = GetParent() == nullptr ? kTopLevelMode : kChildMode;
  }
}

void WindowActor::OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) {
  WindowDesktop* desktop = system_.GetDesktop();
  if (desktop == nullptr) return;
  // Commands read fixed fields: a short payload reads zeros, never past it.
  std::uint8_t p[Cmd::kMaxCommandPayload] = {};
  size = std::min(size, Cmd::kMaxCommandPayload);
  if (payload != nullptr && size != 0) std::memcpy(p, payload, size);

  switch (code) {
    case Cmd::kSetZ: {
      WindowContext* context = desktop->Find(PayloadAt<std::uint32_t>(p, 0));
      if (context == nullptr) return;
      context->SetZ(PayloadAt<float>(p, 4));
      if (WindowContext* parent = context->GetParent()) {
        parent->Detach(context);
        parent->Attach(context);
      }
      if (context->GetOwner() != nullptr) context->GetOwner()->SetDrawOrder(context->GetZ());
      return;
    }
    case Cmd::kSetAnchorFlags:
    case Cmd::kSetAnchorTarget:
    case Cmd::kSetAnchorJoint:
    case Cmd::kSetAnchorOffset: {
      WindowActor* owner = current_ != nullptr ? current_->GetOwner() : nullptr;
      if (owner == nullptr) return;
      if (code == Cmd::kSetAnchorFlags) {
        owner->anchorFlags_ = PayloadAt<std::uint32_t>(p, 0);
        owner->UpdateMode();
      } else if (code == Cmd::kSetAnchorTarget) {
        owner->target_ = PayloadAt<std::uint32_t>(p, 0);
        owner->UpdateMode();
      } else if (code == Cmd::kSetAnchorJoint) {
        JointName joint;
        std::memcpy(joint.name, p, Cmd::kJointNameSize - 1);
        joint.name[Cmd::kJointNameSize - 1] = '\0';
        owner->joint_ = joint;
      } else {
        std::memcpy(owner->anchorOffset_, p, sizeof owner->anchorOffset_);
      }
      return;
    }
    case Cmd::kAttach: {
      WindowContext* parent = desktop->Find(PayloadAt<std::uint32_t>(p, 0));
      WindowContext* child = desktop->Find(PayloadAt<std::uint32_t>(p, 4));
      if (parent == nullptr || child == nullptr) return;
      parent->Attach(child);
      if (parent->GetOwner() != nullptr && child->GetOwner() != nullptr) {
        child->GetOwner()->SetParent(parent->GetOwner());
        child->GetOwner()->UpdateMode();
      }
      return;
    }
    case Cmd::kSelectContext:
      if (WindowContext* context = desktop->Find(PayloadAt<std::uint32_t>(p, 0))) current_ = context;
      return;
    case Cmd::kCreateContext: {
      const std::uint32_t actorId = PayloadAt<std::uint32_t>(p, 0);
      const std::uint32_t key = PayloadAt<std::uint32_t>(p, 4);
      WindowContext* context = desktop->Create(key);
      if (actorId == 0 || GetContainer() == nullptr) return;
      auto* actor = dynamic_cast<WindowActor*>(GetContainer()->FindActor(actorId));
      if (actor == nullptr) return;
      if (actor->own_ != nullptr && actor->own_->GetOwner() == actor) actor->own_->SetOwner(nullptr);
      actor->own_ = context;
      context->SetOwner(actor);
      return;
    }
    case Cmd::kDestroyContext:
      desktop->Destroy(PayloadAt<std::uint32_t>(p, 0));
      return;
    default:
      if (code < 0 || code > Cmd::kLastWindowCommand || current_ == nullptr) return;
      current_->OnCommand(code, p, size);
      return;
  }
}

void WindowActor::LayoutOwn(bool in3D) {
  WindowDesktop* desktop = system_.GetDesktop();
  if (desktop == nullptr || own_ == nullptr) return;
  if (IsAnchored()) own_->MarkDirty(WindowContext::kTransformDirty);
  LayoutContext(*desktop, *own_, LayoutParameter{system_.GetServices().clock(), false, false, in3D});
}

void WindowActor::PrepareBaseTransform() {
  WindowDesktop* desktop = system_.GetDesktop();
  if (desktop == nullptr) return;
  if (desktop_ && own_ != nullptr && own_->HasRect()) {
    const Cmd::Rect& r = own_->GetRect();
    const Cmd::IntRect now{static_cast<std::int32_t>(r.x), static_cast<std::int32_t>(r.y),
                           static_cast<std::int32_t>(r.width), static_cast<std::int32_t>(r.height)};
    const Cmd::IntRect& old = desktop->GetScreen();
    if (now.x != old.x || now.y != old.y)
      own_->MarkDirty(WindowContext::kTransformDirty | WindowContext::kClipDirty);
    if (now.width != old.width || now.height != old.height) own_->MarkDirty(WindowContext::kClipDirty);
    desktop->SetScreen(now);
  }
  if (IsDrawnIn3D()) {
    BillboardScaling();
  } else if (mode_ == kTopLevelMode) {
    desktop->SetUnclipped(false);
    system_.GetStacks().matrices.ResetTo(Cmd::Matrix4::Identity());
  }
}

void WindowActor::FinishBaseTransform() {
  WindowDesktop* desktop = system_.GetDesktop();
  if (desktop == nullptr || !IsDrawnIn3D()) return;
  desktop->SetUnclipped(false);
  system_.GetStacks().matrices.ResetTo(Cmd::Matrix4::Identity());
}

void WindowActor::BillboardScaling() {
  WindowDesktop* desktop = system_.GetDesktop();
  desktop->SetUnclipped(true);
  Cmd::MatrixStack& matrices = system_.GetStacks().matrices;
  matrices.ResetTo(Cmd::Matrix4::Identity());
  float joint[4] = {0, 0, 0, 1};
  if (WindowCharacters* characters = system_.GetCharacters()) {
    characters->GetJointPosition(target_, joint_, joint);
  } else {
    FactoryCharacterPosition(GetWorld(), target_, joint);
  }
  const Cmd::Matrix4 view =
      system_.GetServices().viewMatrix ? system_.GetServices().viewMatrix() : Cmd::Matrix4::Identity();
  float inView[4];
  view.TransformPoint(anchorOffset_[0] + joint[0], anchorOffset_[1] + joint[1], anchorOffset_[2] + joint[2],
                      inView);
  const float d = -inView[2];
  float s = kBillboardScale;
  if ((anchorFlags_ & kAnchorConstantSize) != 0) {
    s = d / kConstantSizeDistance * kBillboardScale;
  } else if (d > 0.0f && d < kNearDistance) {
    s = d / kNearDistance * kBillboardScale;
  }
  matrices.Multiply(Cmd::Matrix4::Scaling(s, -s, s));
}

void WindowActor::Setup3D() {
  Cmd::WindowDrawTarget& target = system_.GetTarget();
  target.Set3DMode(true);
  float joint[4] = {0, 0, 0, 1};
  if (WindowCharacters* characters = system_.GetCharacters()) {
    characters->GetJointPosition(target_, joint_, joint);
  } else {
    FactoryCharacterPosition(GetWorld(), target_, joint);
  }
  target.SetAnchor(joint);
  target.SetLinearFilter(true);
  target.SetDepthTest((anchorFlags_ & kAnchorDepthTest) != 0);
}

void WindowActor::EndState() {
  Cmd::WindowDrawTarget& target = system_.GetTarget();
  if (mode_ != kChildMode) {
    target.SetTransform(Cmd::Matrix4::Identity());
    target.Flush();
    target.SetLinearFilter(true);
  }
  target.SetScissor(false, 0, 0, 0, 0);
}

void WindowActor::OnDrawBegin() {
  if (IsAnchored() || system_.GetDesktop() == nullptr) return;
  if (mode_ == kTopLevelMode) system_.GetTarget().Set3DMode(false);
  LayoutOwn(false);
  if (mode_ != kChildMode) {
    system_.GetStacks().colours.Reset();
    system_.GetStacks().fontColours.Reset();
  }
}

void WindowActor::OnDraw() {
  if (IsAnchored()) return;
  Platform::D3D9::D3DPERF_BeginEvent(kDrawEventColour, kDrawEventName);
  if (WindowDesktop* desktop = system_.GetDesktop();
      desktop != nullptr && own_ != nullptr && own_->GetParent() == nullptr) {
    DrawContext(*desktop, *own_, false);
  }
  Platform::D3D9::D3DPERF_EndEvent();
}

void WindowActor::OnDrawEnd() {
  if (IsAnchored()) return;
  EndState();
  if (desktop_ && system_.GetDesktop() != nullptr) {
    system_.GetDesktop()->GetFontManager().Age();
    // The desktop actor draws last of the 2D windows: the frame is complete.
    if (TalmereWorld* world = GetWorld()) world->GetDrawnTextures().EndFrame();
  }
}

void WindowActor::OnDraw3DBegin() {
  if (!IsAnchored() || system_.GetDesktop() == nullptr) return;
  if (mode_ != kChildMode) Setup3D();
  system_.GetStacks().clips.Reset();
  LayoutOwn(IsDrawnIn3D());
  if (mode_ != kChildMode) {
    system_.GetStacks().colours.Reset();
    system_.GetStacks().fontColours.Reset();
  }
}

void WindowActor::OnDraw3D() {
  WindowDesktop* desktop = system_.GetDesktop();
  if (!IsAnchored() || desktop == nullptr || desktop->Is3DSuppressed() || own_ == nullptr ||
      (own_->GetFlags() & WindowContext::kVisible) == 0) {
    return;
  }
  if (system_.GetServices().billboardDepthStates) system_.GetServices().billboardDepthStates();
  DrawContext(*desktop, *own_, IsDrawnIn3D());
}

void WindowActor::OnDraw3DEnd() {
  if (!IsAnchored()) return;
  EndState();
  if (mode_ != kChildMode) system_.GetTarget().Set3DMode(false);
  system_.GetTarget().SetScissor(false, 0, 0, 0, 0);
}

void WindowActor::OnTick(const TickRecord& tick) {
  (void)tick;
  if (own_ != nullptr) RefreshSkins(*own_);
}

}  // namespace Application::Scene::Actor::Window
