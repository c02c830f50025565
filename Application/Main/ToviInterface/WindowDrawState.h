#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Application/Main/ToviInterface/SharedUiScale.h"
#include "Application/Scene/Command/Window/DrawParamWriter.h"
#include "Application/Scene/Command/Window/WindowCommands.h"

namespace Application::Main::ToviInterface {

// A command sink passed to a flush without the std::function indirection:
// a plain function pointer over the caller's callable, which must outlive
// the call (a lambda or a std::function argument does).
class CommandSendRef {
 public:
  template <typename F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, CommandSendRef> &&
           std::is_invocable_r_v<bool, F&, std::int32_t, const void*, std::uint32_t>)
      // NOLINTNEXTLINE(google-explicit-constructor): stands in for a sink argument.
      CommandSendRef(F&& send)
      : target_(const_cast<void*>(static_cast<const void*>(std::addressof(send)))),
        call_(&Call<std::remove_reference_t<F>>) {}

  bool operator()(std::int32_t command, const void* payload, std::uint32_t size) const {
    return call_(target_, command, payload, size);
  }

 private:
  template <typename F>
  static bool Call(void* target, std::int32_t command, const void* payload, std::uint32_t size) {
    return (*static_cast<F*>(target))(command, payload, size);
  }

  void* target_;
  bool (*call_)(void*, std::int32_t, const void*, std::uint32_t);
};

// What one toolkit window recorded since its last flush: the draw list and
// the window values that changed, sent to the window's scene-side twin as
// window commands once per main tick. Made when the window first records,
// dropped by the host after two flushes without changes.
class WindowDrawState {
 public:
  using Sink = Scene::Command::Window::CommandSink;
  static constexpr std::int32_t kIdleFlushes = 2;

  // The draw list being recorded. A list committed and not yet sent is
  // dropped first: recording after a commit starts a new list.
  Scene::Command::Window::DrawParam::DrawParamWriter& Recorder() {
    if ((pending_ & kListReady) != 0) StartNewList();
    changed_ = true;
    return list_;
  }
  // The recorded list is complete and goes out at the next flush.
  void Commit();

  void SetVisibility(bool visible);
  void SetTransform(const std::array<float, 16>& matrix);
  void SetClip(float x, float y, float width, float height);
  void SetBounds(float x, float y, float width, float height);
  void SetOffset(float x, float y);
  // Opacity and tint: alpha first, as the scene side reads it.
  void SetColour(float alpha, float red, float green, float blue);
  // An image id the window starts (true) or stops holding.
  void HoldImage(std::int32_t imageId, bool hold);
  // The skin's names, each a 100-byte field (longer texts are cut to 99
  // bytes): the style file the skin comes from, the style, the control's
  // style key and the variant (the skin named directly).
  enum SkinText : std::size_t { kSkinResource, kSkinStyleName, kSkinStyleKey, kSkinVariant, kSkinTextCount };
  void SetSkinText(SkinText which, std::string_view text);
  // The skin's row (the image parts index) and state (the skin status).
  void SetSkinRow(std::int32_t row);
  void SetSkinState(std::int32_t state);
  // Whether the skin's frame is drawn (sent right after a hide, before the
  // list).
  void SetSkinVisible(bool visible);
  // The background behind the window: alpha first, as the scene side reads
  // it (alpha 0 removes it).
  void SetBackground(float alpha, float red, float green, float blue);
  // The text colour and its edge colour, each red, green, blue, alpha.
  void SetFontColours(const std::array<float, 4>& text, const std::array<float, 4>& edge);
  // The icon ids: the count, then at most kMaxIcons ids (more are cut).
  void SetIcons(const std::int32_t* ids, std::size_t count);
  // The scene element the window follows (its actor id), the way it
  // follows it, the joint it hangs at (at most 15 bytes are kept) and the
  // offset from there (four floats).
  void SetAnchorTarget(std::uint32_t sceneElementId);
  void SetAnchorFlags(std::uint32_t flags);
  void SetAnchorJoint(std::string_view name);
  void SetAnchorOffset(const std::array<float, 4>& offset);
  // The window's sparkle animation: the file it plays (100-byte field, cut
  // to 99 bytes), the label it jumps to (likewise), whether it plays and
  // its blend mode.
  enum SparkleText : std::size_t { kSparkleFile, kSparkleLabel, kSparkleTextCount };
  void SetSparkleText(SparkleText which, std::string_view text);
  void SetSparklePlaying(bool playing);
  void SetSparkleBlend(std::uint32_t blend);
  // The handle the window's font colours come from: sent only when it
  // differs from the one last sent.
  void SetFontColourSource(std::uint32_t handle);
  // The toolkit's shared interface scale (the host's; null: none): a
  // pending pair goes out with this window's values, after the blend.
  void SetSharedUiScale(SharedUiScale* scale) { sharedScale_ = scale; }

  // Sends what changed for the window `key`, in order: the window's
  // selection, a hide, the draw list in chunks, the image holds, the
  // transform, the clip, the colour, the rectangle, the offset, and a show
  // last. A send that fails stops the flush with its change still pending;
  // the next flush resumes there (the draw list at its send position).
  // Answers the idle countdown: below 1 the state may be dropped.
  std::int32_t Flush(std::uint32_t key, CommandSendRef send);
  // Whether drawing is recorded and not yet sent (a list not committed, or
  // the end of a list): such a state is kept however long it is idle.
  bool HoldsDrawing() const { return !list_.Bytes().empty() || !tail_.empty(); }

 private:
  enum Pending : std::uint32_t {
    kVisibility = 1u << 0,
    kTransform = 1u << 1,
    kClip = 1u << 2,
    kColour = 1u << 3,
    kBounds = 1u << 4,
    kOffset = 1u << 5,
    kListReady = 1u << 6,
    // The last list sent was empty: another empty one is not sent again.
    kEmptyListSent = 1u << 7,
    kSkinRow = 1u << 8,
    kSkinState = 1u << 9,
    // One bit a skin text, in SkinText order.
    kFirstSkinText = 1u << 10,
    kSkinVisible = 1u << 14,
    kBackground = 1u << 15,
    kFontColours = 1u << 16,
    kIcons = 1u << 17,
    kAnchorFlags = 1u << 18,
    kAnchorTarget = 1u << 19,
    kAnchorJoint = 1u << 20,
    kAnchorOffset = 1u << 21,
    kSparklePlaying = 1u << 22,
    kFontColourSource = 1u << 23,
    // One bit a sparkle text, in SparkleText order.
    kFirstSparkleText = 1u << 24,
    kSparkleBlend = 1u << 26,
    kSharedScale = 1u << 27,
    // The window's values: everything but the visibility, the list's state
    // and the skin frame, which go out in their own places.
    kValueBits = ~(kVisibility | kListReady | kEmptyListSent | kSkinVisible),
  };
  // Recording after a commit: the committed list is finished or dropped.
  void StartNewList();
  bool SendList(CommandSendRef send);
  // The window's values that changed, in the scene side's order; false at
  // the first refused send.
  bool SendValues(CommandSendRef send);

  Scene::Command::Window::DrawParam::DrawParamWriter list_;
  std::size_t sent_ = 0;
  // The unsent end of a list that was partly sent when a new one began.
  std::vector<std::uint8_t> tail_;
  std::size_t tailSent_ = 0;
  std::uint32_t pending_ = kEmptyListSent;
  bool changed_ = false;
  std::int32_t countdown_ = kIdleFlushes + 1;
  bool visible_ = true;
  std::array<float, 16> transform_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::array<float, 4> clip_{};
  std::array<float, 4> bounds_{};
  std::array<float, 4> colour_{1.0f, 1.0f, 1.0f, 1.0f};
  std::array<float, 3> offset_{};
  std::int32_t skinRow_ = 0;
  std::int32_t skinState_ = 0;
  std::array<std::array<char, Scene::Command::Window::kNameFieldSize>, kSkinTextCount> skinTexts_{};
  std::uint8_t skinVisible_ = 1;
  std::array<float, 4> background_{};
  // Text red, green, blue, alpha, then the edge's.
  std::array<float, 8> fontColours_{};
  // The count, then the ids (unused ones 0).
  std::array<std::int32_t, 1 + Scene::Command::Window::kMaxIcons> icons_{};
  std::uint32_t anchorFlags_ = 0;
  std::uint32_t anchorTarget_ = 0;
  std::array<char, Scene::Command::Window::kJointNameSize> anchorJoint_{};
  std::array<float, 4> anchorOffset_{};
  std::array<std::array<char, Scene::Command::Window::kNameFieldSize>, kSparkleTextCount> sparkleTexts_{};
  std::uint8_t sparklePlaying_ = 1;
  std::uint32_t sparkleBlend_ = 0;
  std::uint32_t fontColourSource_ = 0;
  std::uint32_t sentFontColourSource_ = 0;
  SharedUiScale* sharedScale_ = nullptr;
  struct ImageHold {
    std::uint8_t hold;
    std::int32_t imageId;
  };
  std::vector<ImageHold> images_;
};

}  // namespace Application::Main::ToviInterface
