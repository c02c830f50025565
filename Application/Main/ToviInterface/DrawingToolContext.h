#pragma once

#include <cstdint>
#include <memory>

#include "Application/Main/ToviInterface/DeferredDrawOrders.h"
#include "Application/Main/ToviInterface/WindowDrawState.h"
#include "Component/source/Tovi/DrawingContext.h"

namespace Application::Main::ToviInterface {

// The drawing context of one toolkit visual: it never draws, it records the
// visual's drawing as draw-parameter records and keeps the window values
// that change, and its flush sends them to the window's scene-side twin
// (named by the window key, never by an address). Main thread only.
class DrawingToolContext final : public ::Tovi::DrawingContext {
 public:
  // Draw orders go to `orders` (the host's, which must outlive the
  // context; none: they are dropped).
  // The interface scale goes to `uiScale` (the host's, likewise; none: it
  // is dropped).
  DrawingToolContext(std::uint32_t windowKey, std::uint32_t elementId, DeferredDrawOrders* orders = nullptr,
                     SharedUiScale* uiScale = nullptr);
  ~DrawingToolContext() override;
  DrawingToolContext(const DrawingToolContext&) = delete;
  DrawingToolContext& operator=(const DrawingToolContext&) = delete;

  std::uint32_t GetWindowKey() const { return key_; }
  std::uint32_t GetElementId() const { return elementId_; }
  bool HasState() const { return state_ != nullptr; }
  // The scene element the window follows and how (WindowDrawState).
  void SetAnchorTarget(std::uint32_t sceneElementId) { State().SetAnchorTarget(sceneElementId); }
  void SetAnchorFlags(std::uint32_t flags) { State().SetAnchorFlags(flags); }
  void SetAttachName(std::string_view name) { State().SetAnchorJoint(name); }
  void SetAttachOffset(const std::array<float, 4>& offset) { State().SetAnchorOffset(offset); }
  // The handle the window's font colours come from (sent when it changed).
  void SetFontColourSource(std::uint32_t handle) { State().SetFontColourSource(handle); }
  // The interface scale of every window: sent once, by the next window whose
  // values go out.
  void SetSharedUiScale(float x, float y) {
    if (uiScale_ != nullptr) uiScale_->Set(x, y);
  }
  // Sends what changed (WindowDrawState::Flush); a state idle for two
  // flushes is dropped unless it holds drawing not yet sent, and the next
  // recording makes a fresh one.
  void Flush(CommandSendRef send);

  void Close() override;
  void SetVisibility(bool visible) override;
  void SetTransform(const ::Tovi::Media::Matrix& matrix) override;
  void SetOffset(const ::Tovi::Point& offset) override;
  void SetOpacity(float opacity, float red, float green, float blue) override;
  void SetClip(const ::Tovi::RectTemplate<float>& clip) override;
  void SetBounds(const ::Tovi::RectTemplate<float>& bounds) override;
  // Deferred: the host sends it after the tick's flushes.
  void SetDrawOrder(float order) override;
  // The skin the scene side draws for the element: the style file, the
  // style, the control's style key and the skin named directly, with the
  // image part as its row and the status as its state.
  void SetStyleFile(std::string_view file) override;
  void SetStyle(std::string_view style) override;
  void SetStyleControlName(std::string_view name) override;
  void SetSkinDirect(std::string_view text) override;
  void SetImagePartsIndex(std::int32_t index) override;
  void SetSkinStatus(std::int32_t status) override;
  void SetSkinVisible(bool visible) override;
  // Colours alpha first, as the toolkit holds them; the font colours are
  // recorded red, green, blue, alpha.
  void SetBackground(float alpha, float red, float green, float blue) override;
  void SetForeground(const ColorComponents& foreground, const ColorComponents& edge) override;
  void SetIconData(std::span<const std::int32_t> icons) override;
  void SetSparkleSource(std::string_view file) override;
  void SetSparkleSequence(std::string_view sequence) override;
  void SetSparklePlay(bool play) override;
  void SetSparkleBlend(std::int32_t blend) override;
  void DrawLine(const ::Tovi::Point& from, const ::Tovi::Point& to, float thickness,
                const ColorComponents& color) override;
  // The records a frame makes by the thousand are inline, so a caller that
  // knows the context's type (the host's render pass hands each window's
  // visuals their own context) records without a call.
  void DrawRectangle(const ColorComponents& color, const ::Tovi::RectTemplate<float>& rect) override {
    Recording().DrawRectangle(rect.x, rect.y, rect.width, rect.height, RecordColour(color));
  }
  void DrawText(const ::Tovi::Media::FormattedText& run, const ::Tovi::Point& position,
                const ::Tovi::Size& extent, const ColorComponents& color,
                const ColorComponents& edge) override;
  void PushColor(const ColorComponents& color) override { Recording().PushColor(RecordColour(color)); }
  void PopColor() override { Recording().PopColor(); }
  void SetParameterBlock(const void* bytes, std::size_t count) override;
  void AcquireTexture(std::int32_t textureId) override;
  void ReleaseTexture(std::int32_t textureId) override;
  void DrawImage(const ::Tovi::Media::ImageSource& image, const ::Tovi::RectTemplate<float>& destination,
                 const ::Tovi::RectTemplate<float>& source, bool flag) override;
  // The image tinted by `color` through the mask's picture; both name their
  // textures by decimal ids.
  void DrawImageWithMask(const ::Tovi::Media::ImageSource& image,
                         const ::Tovi::RectTemplate<float>& destination,
                         const ::Tovi::RectTemplate<float>& source, bool flag,
                         const ::Tovi::Media::ImageSource& mask, const ::Tovi::RectTemplate<float>& maskRect,
                         const ColorComponents& color) override;

 private:
  // The toolkit's colours hold alpha first; records hold red, green, blue,
  // alpha.
  static Scene::Command::Window::SColor RecordColour(const ColorComponents& argb) {
    return Scene::Command::Window::SColor{argb[1], argb[2], argb[3], argb[0]};
  }
  WindowDrawState& State() {
    if (state_ == nullptr) MakeState();
    return *state_;
  }
  void MakeState();
  // The open draw list: after the first record since the last commit or
  // flush, the records go straight to it (the state is there, no commit is
  // pending and the state knows it changed), so a frame's thousands of
  // records pass one test each instead of three.
  Scene::Command::Window::DrawParam::DrawParamWriter& Recording() {
    return recording_ != nullptr ? *recording_ : OpenRecording();
  }
  Scene::Command::Window::DrawParam::DrawParamWriter& OpenRecording();

  std::uint32_t key_;
  std::uint32_t elementId_;
  std::unique_ptr<WindowDrawState> state_;
  // The state's list while it is open (see Recording); null otherwise.
  Scene::Command::Window::DrawParam::DrawParamWriter* recording_ = nullptr;
  DeferredDrawOrders* orders_;
  SharedUiScale* uiScale_;
};

}  // namespace Application::Main::ToviInterface
