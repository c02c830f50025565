#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "Component/source/Tovi/Visual.h"

namespace Tovi::Test {

// One log shared by a host and its contexts, so that the order of every
// call the toolkit makes can be checked as one list.
using CallLog = std::vector<std::string>;

inline std::string FormatFloats(std::initializer_list<float> values) {
  std::string text;
  // Adding zero prints a negative zero as "0".
  for (const float value : values) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%g", text.empty() ? "" : ",", static_cast<double>(value) + 0.0);
    text += buffer;
  }
  return text;
}

// A drawing context that records each call as "<name> <op> <values>".
class RecordingContext final : public Tovi::DrawingContext {
 public:
  RecordingContext(std::string name, CallLog& log) : name_(std::move(name)), log_(log) {}
  const std::string& GetName() const { return name_; }
  const Tovi::Media::FormattedText* lastText = nullptr;

  void Close() override { Record("close", ""); }
  void SetVisibility(bool visible) override { Record("visibility", visible ? "true" : "false"); }
  void SetTransform(const Tovi::Media::Matrix& matrix) override {
    Record("transform", FormatFloats({matrix.At(0, 0), matrix.At(0, 1), matrix.At(1, 0), matrix.At(1, 1),
                                      matrix.At(3, 0), matrix.At(3, 1)}));
  }
  void SetOffset(const Tovi::Point& offset) override { Record("offset", FormatFloats({offset.x, offset.y})); }
  void SetOpacity(float opacity, float red, float green, float blue) override {
    Record("opacity", FormatFloats({opacity, red, green, blue}));
  }
  void SetClip(const Tovi::RectTemplate<float>& clip) override {
    Record("clip", FormatFloats({clip.x, clip.y, clip.width, clip.height}));
  }
  void SetBounds(const Tovi::RectTemplate<float>& bounds) override {
    Record("bounds", FormatFloats({bounds.x, bounds.y, bounds.width, bounds.height}));
  }
  void SetDrawOrder(float order) override { Record("order", FormatFloats({order})); }
  void SetSkinStatus(std::int32_t status) override { Record("status", std::to_string(status)); }
  void SetImagePartsIndex(std::int32_t index) override { Record("parts", std::to_string(index)); }
  void SetStyleControlName(std::string_view name) override { Record("control", std::string(name)); }
  void SetStyleFile(std::string_view file) override { Record("file", std::string(file)); }
  void SetStyle(std::string_view style) override { Record("style", std::string(style)); }
  void SetSkinDirect(std::string_view text) override { Record("direct", std::string(text)); }
  void SetSkinVisible(bool visible) override { Record("skin-visible", visible ? "true" : "false"); }
  void SetLogicalParent(Tovi::DrawingContext* parent) override {
    const auto* recording = dynamic_cast<const RecordingContext*>(parent);
    Record("logical", recording != nullptr ? recording->GetName() : "none");
  }
  void DrawLine(const Tovi::Point& from, const Tovi::Point& to, float thickness,
                const ColorComponents& color) override {
    Record("line", FormatFloats({from.x, from.y}) + " -> " + FormatFloats({to.x, to.y}) + " / " +
                       FormatFloats({thickness}) + " colour " + FormatColor(color));
  }
  // The run itself is not recorded: `lastText` names it.
  void DrawText(const Tovi::Media::FormattedText& run, const Tovi::Point& position, const Tovi::Size& extent,
                const ColorComponents& color, const ColorComponents& edge) override {
    lastText = &run;
    Record("text", FormatFloats({position.x, position.y}) + " in " +
                       FormatFloats({extent.width, extent.height}) + " colour " + FormatColor(color) +
                       " edge " + FormatColor(edge));
  }
  void DrawRectangle(const ColorComponents& color, const Tovi::RectTemplate<float>& rect) override {
    Record("rectangle",
           FormatFloats({rect.x, rect.y, rect.width, rect.height}) + " colour " + FormatColor(color));
  }

 private:
  static std::string FormatColor(const ColorComponents& color) {
    return FormatFloats({color[0], color[1], color[2], color[3]});
  }
  void Record(const char* op, const std::string& values) {
    log_.push_back(name_ + " " + op + (values.empty() ? "" : " " + values));
  }

  std::string name_;
  CallLog& log_;
};

// A host whose contexts are recording ones, named after the visual's name
// in creation order ("c0", "c1", ... when the owner is unknown).
class ContextHost final : public Tovi::ToviInterface {
 public:
  explicit ContextHost(CallLog& log) : log_(log) {}

  // The name the next created context gets.
  std::string nextName;

  Tovi::DrawingContext* CreateDrawingContext(Tovi::InputElement*) override {
    std::string name = nextName.empty() ? "c" + std::to_string(contexts_.size()) : nextName;
    nextName.clear();
    log_.push_back("create " + name);
    contexts_.push_back(std::make_unique<RecordingContext>(name, log_));
    return contexts_.back().get();
  }
  void ReleaseDrawingContext(Tovi::DrawingContext* context) override {
    log_.push_back("release " + NameOf(context));
  }
  void AttachDrawingContext(Tovi::DrawingContext* child, Tovi::DrawingContext* parent) override {
    log_.push_back("attach " + NameOf(child) + " under " + NameOf(parent));
  }
  Tovi::Media::FontInterface* CreateFont(std::int32_t, float) override { return nullptr; }
  void ReleaseFont(Tovi::Media::FontInterface*) override {}
  bool RunModalStep() override { return false; }
  Tovi::ResolvedReference ResolveReference(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String&,
                                           Tovi::DependencyObject&) override {
    return {true, Yorb::Misc::Utf8String()};
  }
  void CancelReference(Tovi::DependencyObject&, const Yorb::Misc::Utf8String&) override {}
  void ObjectDestroyed(Tovi::DependencyObject&) override {}
  void PlaySound(std::int32_t, std::int32_t, float, const Tovi::Vector&) override {}
  void StopSound(std::int32_t) override {}
  void SetInputMethodState(const std::uint8_t*) override {}
  std::uint8_t* GetTextServiceState(std::uint8_t* state) override { return state; }
  void SetTextServiceState(bool) override {}
  void OnFrame() override {}
  YORB::Ulka::Engine::Common::FrameTicks GetTime() override { return {}; }

 private:
  static std::string NameOf(Tovi::DrawingContext* context) {
    const auto* recording = dynamic_cast<RecordingContext*>(context);
    return recording != nullptr ? recording->GetName() : "none";
  }

  CallLog& log_;
  std::vector<std::unique_ptr<RecordingContext>> contexts_;
};

// A visual that logs its hooks by name into a shared log and counts the
// changes its own OnPropertyChanged override sees.
class HookVisual : public Tovi::Media::Visual {
 public:
  HookVisual(std::string name, CallLog& log) : name_(std::move(name)), log_(log) {}

  void OnPropertyChanged(const Tovi::DependencyPropertyChangedEventArgs& args) override {
    ++overrideChanges;
    Visual::OnPropertyChanged(args);
  }
  int overrideChanges = 0;
  bool desktop = false;
  bool IsSearchRoot() const override { return desktop; }

  static std::string NameOf(const Tovi::Media::Visual* visual) {
    const auto* hook = dynamic_cast<const HookVisual*>(visual);
    return hook != nullptr ? hook->name_ : "none";
  }

 protected:
  void OnVisualChildrenChanged(Visual* added, Visual* removed) override {
    log_.push_back(name_ + " children +" + NameOf(added) + " -" + NameOf(removed));
  }
  void OnVisualParentChanged(Visual* oldParent, Visual* newParent) override {
    log_.push_back(name_ + " parent " + NameOf(oldParent) + "->" + NameOf(newParent));
  }
  void OnVisualOffsetChanged() override { log_.push_back(name_ + " offset-hook"); }
  void OnVisualClipChanged() override { log_.push_back(name_ + " clip-hook"); }
  void OnDrawOrderChanged(Visual* parent) override {
    log_.push_back(name_ + " order-hook " + NameOf(parent));
  }
  void OnDrawingContextAttached(Tovi::DrawingContext*, Tovi::DrawingContext*) override {
    log_.push_back(name_ + " attached-hook");
  }

 private:
  std::string name_;
  CallLog& log_;
};

}  // namespace Tovi::Test
