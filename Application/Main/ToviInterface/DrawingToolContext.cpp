#include "Application/Main/ToviInterface/DrawingToolContext.h"

#include <charconv>
#include <string_view>

#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/FormattedText.h"
#include "Component/source/Tovi/Media/ImageSource.h"
#include "Component/source/Tovi/Media/TextFormat.h"

namespace Application::Main::ToviInterface {
namespace {

namespace DP = Scene::Command::Window::DrawParam;

Scene::Command::Window::Rect RecordRect(const ::Tovi::RectTemplate<float>& rect) {
  return Scene::Command::Window::Rect{rect.x, rect.y, rect.width, rect.height};
}

// An image source names its texture by a decimal id; anything else is 0.
std::int32_t ImageIdOf(const ::Tovi::Media::ImageSource& image) {
  const Yorb::Misc::Utf8String& source = image.GetSource();
  const std::string_view text(source.GetBuffer(), source.GetByteLength());
  std::int32_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  return error == std::errc{} && end == text.data() + text.size() ? id : 0;
}

// The text's style word as the record's flags: bit 0 becomes 4, bit 2
// becomes 2, bit 3 stays.
std::uint32_t RecordTextFlags(std::uint32_t style) {
  return ((style >> 1) & 2u) | ((style & 1u) * 4u) | (style & 8u);
}

}  // namespace

DrawingToolContext::DrawingToolContext(std::uint32_t windowKey, std::uint32_t elementId,
                                       DeferredDrawOrders* orders, SharedUiScale* uiScale)
    : key_(windowKey), elementId_(elementId), orders_(orders), uiScale_(uiScale) {}

DrawingToolContext::~DrawingToolContext() {
  if (orders_ != nullptr) orders_->Forget(key_);
}

void DrawingToolContext::MakeState() {
  state_ = std::make_unique<WindowDrawState>();
  state_->SetSharedUiScale(uiScale_);
}

DP::DrawParamWriter& DrawingToolContext::OpenRecording() {
  DP::DrawParamWriter& list = State().Recorder();
  recording_ = &list;
  return list;
}

void DrawingToolContext::Flush(CommandSendRef send) {
  // The flush clears the state's change mark: the next record goes through
  // the state again to set it.
  recording_ = nullptr;
  if (state_ != nullptr && state_->Flush(key_, send) < 1 && !state_->HoldsDrawing()) {
    state_.reset();
  }
}

void DrawingToolContext::Close() {
  recording_ = nullptr;
  State().Commit();
}

void DrawingToolContext::SetVisibility(bool visible) {
  State().SetVisibility(visible);
}

void DrawingToolContext::SetTransform(const ::Tovi::Media::Matrix& matrix) {
  std::array<float, 16> values{};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      values[static_cast<std::size_t>(row * 4 + column)] = matrix.At(row, column);
    }
  }
  State().SetTransform(values);
}

void DrawingToolContext::SetOffset(const ::Tovi::Point& offset) {
  State().SetOffset(offset.x, offset.y);
}

void DrawingToolContext::SetOpacity(float opacity, float red, float green, float blue) {
  State().SetColour(opacity, red, green, blue);
}

void DrawingToolContext::SetClip(const ::Tovi::RectTemplate<float>& clip) {
  State().SetClip(clip.x, clip.y, clip.width, clip.height);
}

void DrawingToolContext::SetBounds(const ::Tovi::RectTemplate<float>& bounds) {
  State().SetBounds(bounds.x, bounds.y, bounds.width, bounds.height);
}

void DrawingToolContext::SetDrawOrder(float order) {
  if (orders_ != nullptr) orders_->Add(key_, order);
}

void DrawingToolContext::SetStyleFile(std::string_view file) {
  State().SetSkinText(WindowDrawState::kSkinResource, file);
}

void DrawingToolContext::SetStyle(std::string_view style) {
  // An empty style keeps the one the skin has.
  if (!style.empty()) State().SetSkinText(WindowDrawState::kSkinStyleName, style);
}

void DrawingToolContext::SetStyleControlName(std::string_view name) {
  State().SetSkinText(WindowDrawState::kSkinStyleKey, name);
}

void DrawingToolContext::SetSkinDirect(std::string_view text) {
  State().SetSkinText(WindowDrawState::kSkinVariant, text);
}

void DrawingToolContext::SetImagePartsIndex(std::int32_t index) {
  State().SetSkinRow(index);
}

void DrawingToolContext::SetSkinStatus(std::int32_t status) {
  State().SetSkinState(status);
}

void DrawingToolContext::SetSkinVisible(bool visible) {
  State().SetSkinVisible(visible);
}

void DrawingToolContext::SetBackground(float alpha, float red, float green, float blue) {
  State().SetBackground(alpha, red, green, blue);
}

void DrawingToolContext::SetForeground(const ColorComponents& foreground, const ColorComponents& edge) {
  const Scene::Command::Window::SColor text = RecordColour(foreground), outline = RecordColour(edge);
  State().SetFontColours({text.r, text.g, text.b, text.a}, {outline.r, outline.g, outline.b, outline.a});
}

void DrawingToolContext::SetIconData(std::span<const std::int32_t> icons) {
  State().SetIcons(icons.data(), icons.size());
}

void DrawingToolContext::SetSparkleSource(std::string_view file) {
  State().SetSparkleText(WindowDrawState::kSparkleFile, file);
}

void DrawingToolContext::SetSparkleSequence(std::string_view sequence) {
  State().SetSparkleText(WindowDrawState::kSparkleLabel, sequence);
}

void DrawingToolContext::SetSparklePlay(bool play) {
  State().SetSparklePlaying(play);
}

void DrawingToolContext::SetSparkleBlend(std::int32_t blend) {
  State().SetSparkleBlend(static_cast<std::uint32_t>(blend));
}

void DrawingToolContext::DrawLine(const ::Tovi::Point& from, const ::Tovi::Point& to, float thickness,
                                  const ColorComponents& color) {
  State().Recorder().DrawLine(from.x, from.y, to.x, to.y, RecordColour(color), thickness);
}

void DrawingToolContext::DrawText(const ::Tovi::Media::FormattedText& run, const ::Tovi::Point& position,
                                  const ::Tovi::Size& extent, const ColorComponents& color,
                                  const ColorComponents& edge) {
  DP::TextRecord record;
  record.textColour = RecordColour(color);
  record.edgeColour = RecordColour(edge);
  record.ownColours = true;
  record.x = position.x;
  record.y = position.y;
  record.boxWidth = extent.width;
  record.boxHeight = extent.height;
  // The scene side draws with its own font of the same kind and size.
  const ::Tovi::Media::TextFormat& format = run.GetFormat();
  record.fontKind = format.GetFontFamily().GetFamilyAttribute();
  record.sizeCode = format.GetFontFamily().GetSizeAttribute();
  record.styleFlags = RecordTextFlags(static_cast<std::uint32_t>(format.GetStyle()));
  const Yorb::Misc::Utf8String& text = run.GetText();
  State().Recorder().DrawText(std::string_view(text.GetBuffer(), text.GetByteLength()), record);
}

void DrawingToolContext::SetParameterBlock(const void* bytes, std::size_t count) {
  if (bytes == nullptr || count > UINT32_MAX) {
    return;
  }
  State().Recorder().DrawingCommand(bytes, static_cast<std::uint32_t>(count));
}

void DrawingToolContext::AcquireTexture(std::int32_t textureId) {
  State().HoldImage(textureId, true);
}

void DrawingToolContext::ReleaseTexture(std::int32_t textureId) {
  State().HoldImage(textureId, false);
}

void DrawingToolContext::DrawImage(const ::Tovi::Media::ImageSource& image,
                                   const ::Tovi::RectTemplate<float>& destination,
                                   const ::Tovi::RectTemplate<float>& source, bool flag) {
  State().Recorder().DrawImage(ImageIdOf(image), flag ? 0x80u : 0u, RecordRect(destination),
                               RecordRect(source));
}

void DrawingToolContext::DrawImageWithMask(const ::Tovi::Media::ImageSource& image,
                                           const ::Tovi::RectTemplate<float>& destination,
                                           const ::Tovi::RectTemplate<float>& source, bool flag,
                                           const ::Tovi::Media::ImageSource& mask,
                                           const ::Tovi::RectTemplate<float>& maskRect,
                                           const ColorComponents& color) {
  State().Recorder().DrawImageWithMask(RecordRect(destination), RecordRect(source), RecordRect(maskRect),
                                       RecordColour(color), ImageIdOf(image), ImageIdOf(mask),
                                       flag ? 0x80u : 0u);
}

}  // namespace Application::Main::ToviInterface
