#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/Media/ImageSource.h"
#include "tests/Component/source/Tovi/NullToviHost.h"

namespace Tovi::Test {

// The host side of one element that records what the toolkit asks of it
// beyond placement: texture holds, image drawing, icons and sparkles, each
// as one line of text. Texture holds are also counted per id, so a test can
// see that every hold was let go.
class TemplateRootDouble final : public DrawingContext {
 public:
  void Close() override {}
  void SetVisibility(bool) override {}
  void SetTransform(const Media::Matrix&) override {}
  void SetOffset(const Point&) override {}
  void SetOpacity(float, float, float, float) override {}
  void SetClip(const RectTemplate<float>&) override {}
  void SetBounds(const RectTemplate<float>&) override {}
  void SetDrawOrder(float) override {}

  void AcquireTexture(std::int32_t textureId) override {
    ++acquired;
    ++holds[textureId];
    calls.push_back("acquire " + std::to_string(textureId));
  }
  void ReleaseTexture(std::int32_t textureId) override {
    ++released;
    --holds[textureId];
    calls.push_back("release " + std::to_string(textureId));
  }
  void DrawImage(const Media::ImageSource& image, const RectTemplate<float>& destination,
                 const RectTemplate<float>& source, bool flag) override {
    calls.push_back("image " + std::string(image.GetSource().GetBuffer()) + " " + Format(destination) +
                    " from " + Format(source) + (flag ? " flagged" : ""));
  }
  void DrawImageWithMask(const Media::ImageSource& image, const RectTemplate<float>& destination,
                         const RectTemplate<float>& source, bool flag, const Media::ImageSource& mask,
                         const RectTemplate<float>& maskRect, const ColorComponents& color) override {
    calls.push_back("masked " + std::string(image.GetSource().GetBuffer()) + " " + Format(destination) +
                    " from " + Format(source) + (flag ? " flagged" : "") + " mask " +
                    mask.GetSource().GetBuffer() + " " + Format(maskRect) + " colour " +
                    Format(color[0], color[1], color[2], color[3]));
  }
  void SetIconData(std::span<const std::int32_t> icons) override {
    std::string text;
    for (const std::int32_t icon : icons) {
      text += (text.empty() ? "" : ",") + std::to_string(icon);
    }
    calls.push_back("icons " + text);
  }
  void SetSparkleSource(std::string_view file) override { calls.push_back("sparkle " + std::string(file)); }
  void SetSparkleSequence(std::string_view sequence) override {
    calls.push_back("sequence " + std::string(sequence));
  }
  void SetSparklePlay(bool play) override { calls.push_back(play ? "play" : "stop"); }
  void SetSparkleBlend(std::int32_t blend) override { calls.push_back("blend " + std::to_string(blend)); }

  // The number of holds of `textureId` not yet let go.
  int HoldsOf(std::int32_t textureId) const {
    const auto found = holds.find(textureId);
    return found == holds.end() ? 0 : found->second;
  }

  std::vector<std::string> calls;
  std::map<std::int32_t, int> holds;
  int acquired = 0;
  int released = 0;

 private:
  static std::string Format(float x, float y, float width, float height) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%g,%g,%g,%g", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(width), static_cast<double>(height));
    return buffer;
  }
  static std::string Format(const RectTemplate<float>& rect) {
    return Format(rect.x, rect.y, rect.width, rect.height);
  }
};

// A host whose every element gets its own template root double, kept in
// creation order and looked up by owner.
class TemplateRootHost final : public NullToviHost {
 public:
  DrawingContext* CreateDrawingContext(InputElement* owner) override {
    roots_.push_back(std::make_unique<TemplateRootDouble>());
    owners_[owner] = roots_.back().get();
    return roots_.back().get();
  }
  // The double made for `owner`, or null.
  TemplateRootDouble* RootOf(const InputElement* owner) const {
    const auto found = owners_.find(owner);
    return found == owners_.end() ? nullptr : found->second;
  }

 private:
  std::vector<std::unique_ptr<TemplateRootDouble>> roots_;
  std::map<const InputElement*, TemplateRootDouble*> owners_;
};

}  // namespace Tovi::Test
