#pragma once

#include <cstdint>
#include <memory>

#include "Application/Main/ToviInterface/WindowDrawState.h"
#include "Component/source/Tovi/DrawingContext.h"

namespace Application::Main::ToviInterface {

// The drawing context of one toolkit visual: it never draws, it records the
// visual's drawing as draw-parameter records and keeps the window values
// that change, and its flush sends them to the window's scene-side twin
// (named by the window key, never by an address). Main thread only.
class DrawingToolContext final : public ::Tovi::DrawingContext {
 public:
  DrawingToolContext(std::uint32_t windowKey, std::uint32_t elementId);
  ~DrawingToolContext() override;
  DrawingToolContext(const DrawingToolContext&) = delete;
  DrawingToolContext& operator=(const DrawingToolContext&) = delete;

  std::uint32_t GetWindowKey() const { return key_; }
  std::uint32_t GetElementId() const { return elementId_; }
  bool HasState() const { return state_ != nullptr; }
  // Sends what changed (WindowDrawState::Flush); a state idle for two
  // flushes is dropped unless it holds drawing not yet sent, and the next
  // recording makes a fresh one.
  void Flush(const WindowDrawState::Sink& send);

  void Close() override;
  void SetVisibility(bool visible) override;
  void SetTransform(const ::Tovi::Media::Matrix& matrix) override;
  void SetOffset(const ::Tovi::Point& offset) override;
  void SetOpacity(float opacity, float red, float green, float blue) override;
  void SetClip(const ::Tovi::RectTemplate<float>& clip) override;
  void SetBounds(const ::Tovi::RectTemplate<float>& bounds) override;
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
  void DrawLine(const ::Tovi::Point& from, const ::Tovi::Point& to, float thickness,
                const ColorComponents& color) override;
  void DrawRectangle(const ColorComponents& color, const ::Tovi::RectTemplate<float>& rect) override;
  void DrawText(const ::Tovi::Media::FormattedText& run, const ::Tovi::Point& position,
                const ::Tovi::Size& extent, const ColorComponents& color,
                const ColorComponents& edge) override;
  void PushColor(const ColorComponents& color) override;
  void PopColor() override;
  void SetParameterBlock(const void* bytes, std::size_t count) override;
  void AcquireTexture(std::int32_t textureId) override;
  void ReleaseTexture(std::int32_t textureId) override;
  void DrawImage(const ::Tovi::Media::ImageSource& image, const ::Tovi::RectTemplate<float>& destination,
                 const ::Tovi::RectTemplate<float>& source, bool flag) override;

 private:
  WindowDrawState& State();

  std::uint32_t key_;
  std::uint32_t elementId_;
  std::unique_ptr<WindowDrawState> state_;
};

}  // namespace Application::Main::ToviInterface
