#include "Application/Scene/Actor/Window/WindowContext.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "Application/Scene/Actor/Window/Renderer/RenderIcon.h"
#include "Application/Scene/Actor/Window/Renderer/RenderRectangle.h"
#include "Application/Scene/Actor/Window/Renderer/RenderRectangleSkin.h"
#include "Application/Scene/Actor/Window/Renderer/RenderSkin.h"
#include "Application/Scene/Actor/Window/Renderer/RenderSparkle.h"
#include "Application/Scene/Actor/Window/WindowActor.h"
#include "Application/Scene/Actor/Window/WindowDesktop.h"
#include "Application/Scene/Command/Window/WindowCommands.h"
#include "Application/Scene/Command/Window/WindowTextures.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window {

namespace {

template <typename T>
T ReadAt(const std::uint8_t* payload, std::size_t at) {
  T value;
  std::memcpy(&value, payload + at, sizeof value);
  return value;
}

// Whole numbers toward zero, saturating (a huge or NaN value is no crash).
float TruncateValue(float v) {
  if (!(v == v)) return 0.0f;
  constexpr float kLimit = 2147483520.0f;
  return static_cast<float>(static_cast<std::int32_t>(std::clamp(v, -kLimit, kLimit)));
}

std::int32_t TruncateInt(float v) {
  return static_cast<std::int32_t>(TruncateValue(v));
}

// The zero-terminated name in a field of at most `field` bytes.
std::string_view NameField(const std::uint8_t* payload, std::uint32_t size, std::uint32_t field) {
  const auto* text = reinterpret_cast<const char*>(payload);
  const std::size_t limit = std::min(size, field);
  std::size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  return std::string_view(text, length);
}

bool IsIdentityLinear(const Cmd::Matrix4& m) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column)
      if (m.At(row, column) != (row == column ? 1.0f : 0.0f)) return false;
  return true;
}

constexpr float kOutsideOrigin = -10000.0f;
constexpr float kOutsideSize = 10000.0f;

}  // namespace

WindowContext::WindowContext(WindowDesktop& desktop, std::uint32_t key) : desktop_(desktop), key_(key) {
  rectangleSkin_ = std::make_unique<Renderer::RenderRectangleSkin>(desktop_.GetEnvironment());
  rectangleSkin_->SetEnabled(true);
  slots_[kBackgroundSlot] = rectangleSkin_.get();
}

WindowContext::~WindowContext() {
  Unlink();
}

void WindowContext::Attach(WindowContext* child) {
  if (child == nullptr || child == this) return;
  // A window cannot go under its own descendant (the tree would be a loop).
  for (const WindowContext* up = parent_; up != nullptr; up = up->parent_)
    if (up == child) return;
  if (child->parent_ != nullptr) child->parent_->Detach(child);
  children_.emplace(child->z_, child);
  child->parent_ = this;
  flags_ |= kLayoutDirty;
  if (child->owner_ != nullptr && owner_ != nullptr) child->owner_->SetParent(owner_);
}

void WindowContext::Detach(WindowContext* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->second != child) continue;
    children_.erase(it);
    child->parent_ = nullptr;
    if (child->owner_ != nullptr && owner_ != nullptr) child->owner_->SetParent(nullptr);
    return;
  }
}

void WindowContext::Unlink() {
  if (owner_ != nullptr) {
    if (owner_->GetOwnContext() == this) owner_->SetOwnContext(nullptr);
    owner_ = nullptr;
  }
  if (parent_ != nullptr) parent_->Detach(this);
  while (!children_.empty()) Detach(children_.begin()->second);
  slots_ = {};
  rectangle_.reset();
  rectangleSkin_.reset();
  skin_.reset();
  sparkle_.reset();
  icon_.reset();
  ownMatrix_.reset();
  desktop_.Variants().Release(variant_);
  desktop_.ResourceNames().Release(resource_);
  desktop_.StyleKeys().Release(styleKey_);
  variant_ = resource_ = styleKey_ = nullptr;
  buffer_.clear();
  buffer_.shrink_to_fit();
}

void WindowContext::SetSlot(Slot slot, Renderer::RenderBase* renderer) {
  renderer->SetEnabled(true);
  slots_[slot] = renderer;
}

template <typename T>
void WindowContext::RemoveIfActive(std::unique_ptr<T>& owner) {
  if (!owner) return;
  for (Renderer::RenderBase*& slot : slots_) {
    if (slot != owner.get()) continue;
    slot = nullptr;
    owner.reset();
    return;
  }
}

Renderer::RenderRectangle* WindowContext::UseRectangle() {
  if (!rectangle_) rectangle_ = std::make_unique<Renderer::RenderRectangle>(desktop_.GetEnvironment());
  SetSlot(kBackgroundSlot, rectangle_.get());
  return rectangle_.get();
}

Renderer::RenderSkin* WindowContext::UseSkin() {
  RemoveRectangleSkin();
  RemoveSparkle();
  if (!skin_) skin_ = std::make_unique<Renderer::RenderSkin>(desktop_.GetEnvironment());
  SetSlot(kFrameSlot, skin_.get());
  return skin_.get();
}

Renderer::RenderSparkle* WindowContext::UseSparkle() {
  RemoveRectangleSkin();
  RemoveSkin();
  if (!sparkle_) sparkle_ = std::make_unique<Renderer::RenderSparkle>(desktop_.GetEnvironment());
  SetSlot(kFrameSlot, sparkle_.get());
  return sparkle_.get();
}

Renderer::RenderIcon* WindowContext::UseIcon() {
  if (!icon_) icon_ = std::make_unique<Renderer::RenderIcon>(desktop_.GetEnvironment());
  SetSlot(kIconSlot, icon_.get());
  return icon_.get();
}

void WindowContext::RemoveRectangle() {
  RemoveIfActive(rectangle_);
}
void WindowContext::RemoveRectangleSkin() {
  RemoveIfActive(rectangleSkin_);
}
void WindowContext::RemoveSkin() {
  RemoveIfActive(skin_);
}
void WindowContext::RemoveSparkle() {
  RemoveIfActive(sparkle_);
}

void WindowContext::Intern(Renderer::NameRegistry& registry, Renderer::NameRegistry::Name& name,
                           const std::uint8_t* text, std::uint32_t size) {
  registry.Release(name);
  name = registry.Acquire(NameField(text, size, Cmd::kNameFieldSize));
}

void WindowContext::OnCommand(std::int32_t command, const std::uint8_t* p, std::uint32_t size) {
  state_ |= kCommanded;
  switch (command) {
    case Cmd::kSetColour:
      colour_ =
          Cmd::SColor{ReadAt<float>(p, 4), ReadAt<float>(p, 8), ReadAt<float>(p, 12), ReadAt<float>(p, 0)};
      break;
    case Cmd::kSetBackground: {
      const Cmd::SColor colour{ReadAt<float>(p, 4), ReadAt<float>(p, 8), ReadAt<float>(p, 12),
                               ReadAt<float>(p, 0)};
      if (colour.a == 0.0f) {
        if (slots_[kBackgroundSlot] != nullptr && slots_[kBackgroundSlot] == rectangleSkin_.get()) {
          RemoveRectangleSkin();
        }
        RemoveRectangle();
      } else {
        UseRectangle()->SetColour(colour);
      }
      break;
    }
    case Cmd::kSetRectangle:
      rect_ = Cmd::Rect{TruncateValue(ReadAt<float>(p, 0)), TruncateValue(ReadAt<float>(p, 4)),
                        TruncateValue(ReadAt<float>(p, 8)), TruncateValue(ReadAt<float>(p, 12))};
      hasRect_ = true;
      flags_ |= kLayoutDirty;
      break;
    case Cmd::kSetMatrix: {
      float values[16];
      std::memcpy(values, p, sizeof values);
      if (!ownMatrix_) ownMatrix_ = std::make_unique<Cmd::Matrix4>();
      *ownMatrix_ = Cmd::Matrix4::FromFloats(values);
      flags_ |= kOwnMatrix;
      if (IsIdentityLinear(*ownMatrix_)) flags_ &= static_cast<std::uint8_t>(~kOwnMatrix);
      flags_ |= kLayoutDirty;
      break;
    }
    case Cmd::kSetClip: {
      const float x = ReadAt<float>(p, 0), y = ReadAt<float>(p, 4), w = ReadAt<float>(p, 8),
                  h = ReadAt<float>(p, 12);
      if (x == 0.0f && y == 0.0f && w == 0.0f && h == 0.0f && !clipRequest_.valid) break;
      if (w < 0.0f || h < 0.0f) {
        clipRequest_.rect = Cmd::IntRect{TruncateInt(kOutsideOrigin), TruncateInt(kOutsideOrigin),
                                         TruncateInt(kOutsideSize), TruncateInt(kOutsideSize)};
      } else {
        clipRequest_.rect = Cmd::IntRect{TruncateInt(x), TruncateInt(y), TruncateInt(w), TruncateInt(h)};
      }
      clipRequest_.unbounded = false;
      clipRequest_.valid = true;
      flags_ |= kClipDirty;
      break;
    }
    case Cmd::kSetSkinStyleName:
      if (skin_) skin_->SetStyleName(std::string(NameField(p, size, Cmd::kNameFieldSize)));
      flags_ |= kLayoutDirty;
      break;
    case Cmd::kSetSkinStyleKey:
      Intern(desktop_.StyleKeys(), styleKey_, p, size);
      if (skin_) skin_->SetStyleKey(styleKey_);
      if (rectangleSkin_) rectangleSkin_->SetStyleKey(styleKey_);
      flags_ |= kClipDirty;
      break;
    case Cmd::kSetSkinResource:
      Intern(desktop_.ResourceNames(), resource_, p, size);
      if (resource_ == nullptr) {
        RemoveSkin();
        RemoveRectangleSkin();
      } else {
        // A skin made now takes the key, variant, row and state the window
        // was given before its resource (the main side sends them first).
        const bool made = skin_ == nullptr;
        Renderer::RenderSkin* skin = UseSkin();
        if (made) {
          skin->SetStyleKey(styleKey_);
          skin->SetVariant(variant_);
          skin->SetRow(static_cast<std::int32_t>(skinValue1_));
          skin->SetState(skinValue2_);
        }
        skin->LoadSkin(resource_);
      }
      flags_ |= kLayoutDirty;
      break;
    case Cmd::kSetSkinValue1:
      skinValue1_ = ReadAt<std::uint32_t>(p, 0);
      if (skin_) skin_->SetRow(static_cast<std::int32_t>(skinValue1_));
      if (rectangleSkin_) rectangleSkin_->SetRow(skinValue1_);
      flags_ |= kLayoutDirty;
      break;
    case Cmd::kSetSkinValue2:
      skinValue2_ = ReadAt<std::int32_t>(p, 0);
      if (skin_) skin_->SetState(skinValue2_);
      if (rectangleSkin_) rectangleSkin_->SetState(skinValue2_);
      flags_ |= kLayoutDirty;
      break;
    case Cmd::kSetSkinVariant:
      Intern(desktop_.Variants(), variant_, p, size);
      if (skin_) skin_->SetVariant(variant_);
      flags_ |= kLayoutDirty;
      break;
    case Cmd::kImageReference:
      if (Cmd::WindowTextures* textures = desktop_.GetEnvironment().textures) {
        const std::int32_t id = ReadAt<std::int32_t>(p, 4);
        if (p[0] != 0) {
          textures->HoldImage(id);
        } else {
          textures->ReleaseImage(id);
        }
      }
      break;
    case Cmd::kSetUiScale:
      desktop_.SetUiScale(ReadAt<float>(p, 0), ReadAt<float>(p, 4));
      if (WindowContext* own = desktop_.GetActor().GetOwnContext()) own->MarkDirty(kLayoutDirty);
      break;
    case Cmd::kSetOffset:
      offset_[0] = ReadAt<float>(p, 0);
      offset_[1] = ReadAt<float>(p, 4);
      offset_[2] = ReadAt<float>(p, 8);
      flags_ |= kLayoutDirty;
      break;
    case Cmd::kSetAnimation: {
      Renderer::RenderSparkle* sparkle = UseSparkle();
      sparkle->Load(NameField(p, size, Cmd::kNameFieldSize));
      sparkle->SetEnabled(true);
      break;
    }
    case Cmd::kGotoLabel:
      if (sparkle_) sparkle_->GotoLabel(NameField(p, size, Cmd::kNameFieldSize));
      break;
    case Cmd::kSetAnimationPlaying:
      if (sparkle_) sparkle_->SetPlaying(p[0] != 0);
      break;
    case Cmd::kSetAnimationBlend:
      if (sparkle_) sparkle_->SetBlendMode(ReadAt<std::uint32_t>(p, 0));
      break;
    case Cmd::kSetIcons: {
      // The payload holds eight ids: a larger count reads only those.
      const std::uint32_t count = std::min(ReadAt<std::uint32_t>(p, 0), Cmd::kMaxIcons);
      std::uint32_t ids[Cmd::kMaxIcons];
      std::memcpy(ids, p + 4, sizeof ids);
      UseIcon()->SetIcons(ids, count);
      break;
    }
    case Cmd::kSetFontColour:
      fontColour_.text =
          Cmd::SColor{ReadAt<float>(p, 0), ReadAt<float>(p, 4), ReadAt<float>(p, 8), ReadAt<float>(p, 12)};
      fontColour_.edge =
          Cmd::SColor{ReadAt<float>(p, 16), ReadAt<float>(p, 20), ReadAt<float>(p, 24), ReadAt<float>(p, 28)};
      flags_ |= kFontColourSet;
      break;
    case Cmd::kBufferChunk:
    case Cmd::kBufferLastChunk:
      if ((flags_ & kBufferComplete) != 0) {
        buffer_.clear();
        flags_ &= static_cast<std::uint8_t>(~kBufferComplete);
      }
      buffer_.insert(buffer_.end(), p, p + size);
      if (command == Cmd::kBufferLastChunk) {
        flags_ |= kBufferComplete;
        replayStart_ = 0;
      }
      break;
    case Cmd::kSetVisible:
      flags_ = static_cast<std::uint8_t>((flags_ & ~kVisible) | ((p[0] & 1) != 0 ? kVisible : 0));
      if (owner_ != nullptr) owner_->SetVisible((p[0] & 1) != 0);
      break;
    case Cmd::kSetHighlight:
      flags_ = static_cast<std::uint8_t>((flags_ & ~kHighlight) | ((p[0] & 1) != 0 ? kHighlight : 0));
      if (skin_) skin_->SetFrameVisible((p[0] & 1) != 0);
      if (rectangleSkin_) rectangleSkin_->SetFrameVisible((p[0] & 1) != 0);
      break;
    case Cmd::kSetFontColourSource:
      fontColourSource_ = ReadAt<std::uint32_t>(p, 0);
      break;
    default:
      break;
  }
}

}  // namespace Application::Scene::Actor::Window
