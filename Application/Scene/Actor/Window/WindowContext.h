#pragma once

// The scene-side twin of one toolkit window: its rectangle, colours, clip,
// transform, renderers and draw-parameter command buffer, and its place in
// the window tree (children in ascending z). Driven only by window
// commands; cached layout results (world matrix, effective clip, culling)
// stay valid until a command marks the window dirty.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Window/Renderer/NameRegistry.h"
#include "Application/Scene/Actor/Window/Renderer/RenderBase.h"
#include "Application/Scene/Command/Window/WindowMath.h"

namespace Application::Scene::Actor::Window {

namespace Renderer {
class RenderIcon;
class RenderRectangle;
class RenderRectangleSkin;
class RenderSkin;
class RenderSparkle;
}  // namespace Renderer

class WindowActor;
class WindowDesktop;

class WindowContext {
 public:
  // Flags.
  static constexpr std::uint8_t kFontColourSet = 1u << 0;
  static constexpr std::uint8_t kHighlight = 1u << 1;
  static constexpr std::uint8_t kVisible = 1u << 2;
  static constexpr std::uint8_t kClipDirty = 1u << 3;
  static constexpr std::uint8_t kTransformDirty = 1u << 4;
  static constexpr std::uint8_t kOwnMatrix = 1u << 5;
  static constexpr std::uint8_t kDrawnIn3D = 1u << 6;
  static constexpr std::uint8_t kBufferComplete = 1u << 7;
  static constexpr std::uint8_t kLayoutDirty = kClipDirty | kTransformDirty;
  static constexpr std::uint8_t kInitialFlags = 0x96;
  // State bits.
  static constexpr std::uint8_t kLaidOut = 1u << 0;
  static constexpr std::uint8_t kCommanded = 1u << 1;
  static constexpr std::uint8_t kReady = kLaidOut | kCommanded;

  enum Slot : std::size_t { kBackgroundSlot = 0, kFrameSlot = 1, kIconSlot = 2, kSlotCount = 3 };

  WindowContext(WindowDesktop& desktop, std::uint32_t key);
  ~WindowContext();
  WindowContext(const WindowContext&) = delete;
  WindowContext& operator=(const WindowContext&) = delete;

  // Tree. Attach detaches the child from its old parent first and marks this
  // context dirty.
  void Attach(WindowContext* child);
  void Detach(WindowContext* child);
  // Leaves the tree and the owner actor (the children become roots) and
  // releases the renderers and names; the registry entry is the desktop's.
  void Unlink();

  // One window command addressed to this context (not 13, 23 to 30).
  void OnCommand(std::int32_t command, const std::uint8_t* payload, std::uint32_t size);

  // Renderer selection.
  Renderer::RenderRectangle* UseRectangle();
  Renderer::RenderSkin* UseSkin();
  Renderer::RenderSparkle* UseSparkle();
  Renderer::RenderIcon* UseIcon();
  void RemoveRectangle();
  void RemoveRectangleSkin();
  void RemoveSkin();
  void RemoveSparkle();
  Renderer::RenderBase* GetSlot(Slot slot) const { return slots_[slot]; }
  Renderer::RenderRectangle* GetRectangle() const { return rectangle_.get(); }
  Renderer::RenderRectangleSkin* GetRectangleSkin() const { return rectangleSkin_.get(); }
  Renderer::RenderSkin* GetSkin() const { return skin_.get(); }
  Renderer::RenderSparkle* GetSparkle() const { return sparkle_.get(); }
  Renderer::RenderIcon* GetIcon() const { return icon_.get(); }

  void MarkDirty(std::uint8_t bits) { flags_ |= bits; }

  // State.
  std::uint32_t GetKey() const { return key_; }
  WindowContext* GetParent() const { return parent_; }
  const std::multimap<float, WindowContext*>& GetChildren() const { return children_; }
  WindowActor* GetOwner() const { return owner_; }
  void SetOwner(WindowActor* owner) { owner_ = owner; }
  std::uint8_t GetFlags() const { return flags_; }
  void SetFlags(std::uint8_t flags) { flags_ = flags; }
  std::uint8_t GetState() const { return state_; }
  void SetState(std::uint8_t state) { state_ = state; }
  const Command::Window::Rect& GetRect() const { return rect_; }
  // Whether a rectangle command has arrived.
  bool HasRect() const { return hasRect_; }
  const Command::Window::SColor& GetColour() const { return colour_; }
  float GetZ() const { return z_; }
  void SetZ(float z) { z_ = z; }
  const float* GetOffset() const { return offset_; }
  const Command::Window::Matrix4* GetOwnMatrix() const { return ownMatrix_.get(); }
  const Command::Window::Matrix4& GetWorldMatrix() const { return world_; }
  void SetWorldMatrix(const Command::Window::Matrix4& m) { world_ = m; }
  const Command::Window::ClipBounds& GetClipRequest() const { return clipRequest_; }
  const Command::Window::ClipBounds& GetEffectiveClip() const { return effectiveClip_; }
  void SetEffectiveClip(const Command::Window::ClipBounds& clip) { effectiveClip_ = clip; }
  bool IsCulled() const { return culled_; }
  void SetCulled(bool culled) { culled_ = culled; }
  std::uint64_t GetTime() const { return time_; }
  void SetTime(std::uint64_t time) { time_ = time; }
  std::vector<std::uint8_t>& GetBuffer() { return buffer_; }
  std::int32_t* ReplayStart() { return &replayStart_; }
  std::int32_t GetReplayStart() const { return replayStart_; }
  const Command::Window::FontColor& GetFontColour() const { return fontColour_; }
  const Command::Window::FontColor& GetSavedFontColour() const { return savedFontColour_; }
  void SetSavedFontColour(const Command::Window::FontColor& c) { savedFontColour_ = c; }
  std::uint32_t GetFontColourSource() const { return fontColourSource_; }
  std::uint32_t GetSkinValue1() const { return skinValue1_; }
  std::int32_t GetSkinValue2() const { return skinValue2_; }

 private:
  void SetSlot(Slot slot, Renderer::RenderBase* renderer);
  // Deletes the renderer when it is active; clears its slot and owner.
  template <typename T>
  void RemoveIfActive(std::unique_ptr<T>& owner);
  void Intern(Renderer::NameRegistry& registry, Renderer::NameRegistry::Name& name, const std::uint8_t* text,
              std::uint32_t size);

  // What the layout pass of an unchanged window reads and writes, together
  // at the front (the pass visits every window every frame).
  std::multimap<float, WindowContext*> children_;
  WindowActor* owner_ = nullptr;
  std::unique_ptr<Renderer::RenderSkin> skin_;
  std::uint64_t time_ = 0;
  std::uint8_t state_ = 0;
  std::uint8_t flags_ = kInitialFlags;
  bool culled_ = false;

  WindowDesktop& desktop_;
  std::uint32_t key_;
  std::vector<std::uint8_t> buffer_;
  std::unique_ptr<Command::Window::Matrix4> ownMatrix_;
  Command::Window::Matrix4 world_;
  float offset_[4] = {0, 0, 0, 0};
  Command::Window::ClipBounds clipRequest_;
  Command::Window::ClipBounds effectiveClip_;
  WindowContext* parent_ = nullptr;
  std::int32_t replayStart_ = 0;
  Command::Window::FontColor savedFontColour_;
  Command::Window::FontColor fontColour_;
  std::array<Renderer::RenderBase*, kSlotCount> slots_{};
  std::unique_ptr<Renderer::RenderRectangle> rectangle_;
  std::unique_ptr<Renderer::RenderRectangleSkin> rectangleSkin_;
  std::unique_ptr<Renderer::RenderSparkle> sparkle_;
  std::unique_ptr<Renderer::RenderIcon> icon_;
  std::uint32_t fontColourSource_ = 0;
  Renderer::NameRegistry::Name variant_ = nullptr;
  Renderer::NameRegistry::Name resource_ = nullptr;
  Renderer::NameRegistry::Name styleKey_ = nullptr;
  Command::Window::Rect rect_{0, 0, 0, 0};
  Command::Window::SColor colour_ = Command::Window::kWhite;
  float z_ = 0.0f;
  std::uint32_t skinValue1_ = 0;
  std::int32_t skinValue2_ = 0;
  bool hasRect_ = false;
};

}  // namespace Application::Scene::Actor::Window
