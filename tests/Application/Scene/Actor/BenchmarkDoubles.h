#pragma once

// Doubles of the benchmark actor's surroundings: a cut manager that plays
// each map on a script, an event sink that keeps what the actor sent, and
// fonts that record what is drawn with them.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/BenchmarkFontSource.h"
#include "Application/Scene/Actor/CutManagerInterface.h"

namespace Application::Scene::Actor::BenchmarkTest {

using Application::Scene::Actor::CutRequest;
using Yorb::Misc::Utf8String;

// Each accepted map loads for `loadSteps` steps (the block count rises on the
// last of them) and then plays for `playSteps` steps.
class ScriptedCutManager : public Application::Scene::Actor::CutManagerInterface {
 public:
  struct MapScript {
    int loadSteps;
    int playSteps;
  };

  bool RequestCut(const CutRequest& request) override {
    requests.emplace_back(request.name);
    if (refuse) return false;
    playing_ = true;
    const MapScript script = scripts.empty() ? MapScript{1, 1} : scripts[accepted % scripts.size()];
    ++accepted;
    loadLeft_ = script.loadSteps;
    playLeft_ = script.playSteps;
    return true;
  }
  void Control(std::int32_t code) override {
    controls.push_back(code);
    if (code == kControlStop && !keepPlaying) playing_ = false;
  }
  bool IsPlaying() const override { return playing_; }
  std::int32_t GetBlockCount() const override { return blocks_; }
  void SetBlockCount(std::int32_t count) override { blocks_ = count; }

  // One scene frame of the cut scheduler, before the actor's update.
  void Step() {
    if (!playing_) return;
    if (loadLeft_ > 0) {
      if (--loadLeft_ == 0) ++blocks_;
      return;
    }
    if (playLeft_ > 0 && --playLeft_ == 0) playing_ = false;
  }

  std::vector<MapScript> scripts;
  std::vector<std::string> requests;
  std::vector<std::int32_t> controls;
  std::size_t accepted = 0;
  bool refuse = false;
  bool keepPlaying = false;

 private:
  bool playing_ = false;
  int loadLeft_ = 0;
  int playLeft_ = 0;
  std::int32_t blocks_ = 0;
};

struct SentEvent {
  std::uint32_t id;
  std::int32_t code;
  std::int32_t payload;
};

class RecordingSink : public Application::Scene::Actor::ActorEventSink {
 public:
  bool SendActorEvent(std::uint32_t actorId, std::int32_t code, const void* payload,
                      std::uint32_t size) override {
    std::int32_t value = -1;
    if (size == sizeof value) std::memcpy(&value, payload, sizeof value);
    events.push_back({actorId, code, value});
    return true;
  }
  int Count(std::int32_t code) const {
    int n = 0;
    for (const SentEvent& e : events) n += e.code == code;
    return n;
  }
  std::vector<SentEvent> events;
};

struct DrawnText {
  std::string text;
  float x, y;
  float colour[4];
  std::int32_t size;
};

// One font of a pixel size: every glyph is `advance` pixels wide.
class RecordingFont : public Component::Font::FontInterface, public Component::Font::FontDrawInterface {
 public:
  RecordingFont(std::int32_t size, std::vector<DrawnText>* log) : size_(size), log_(log) {}

  bool ready = true;
  std::int32_t advance = 7;
  int releases = 0;

  // Measuring side.
  bool IsReady(bool) override { return ready; }
  std::int32_t GetLineHeight() override { return size_; }
  std::int32_t GetAscent() override { return size_; }
  void SetOption(std::int32_t) override {}
  std::int32_t MeasureText(const Utf8String& text, std::int32_t, std::int32_t, float, float) override {
    return Width(text);
  }
  std::int32_t MeasureCodes(const char32_t*, std::int32_t, std::int32_t, float, float) override { return 0; }
  std::int32_t MeasureString(const Utf8String& text, std::int32_t, float, float) override {
    return Width(text);
  }
  std::int32_t MeasureAllCodes(const char32_t*, std::int32_t, float, float) override { return 0; }
  std::int32_t FitText(const Utf8String&, std::int32_t, std::int32_t, std::int32_t, float, float,
                       bool) override {
    return 0;
  }
  std::int32_t FitCodes(const char32_t*, std::int32_t, std::int32_t, std::int32_t, float, float,
                        bool) override {
    return 0;
  }
  std::int32_t LayoutMarkup(const char*, Component::Font::TextLayoutRequest&, Utf8String*) override {
    return 0;
  }
  std::int32_t LayoutMeasure(const char*, Component::Font::TextLayoutRequest&) override { return 0; }
  std::int32_t GetHalfWidthReference() override { return advance; }
  std::int32_t GetFullWidthReference() override { return advance * 2; }
  std::int32_t GetGlyphAdvance(std::uint32_t, std::int32_t, float, float) override { return advance; }
  std::int32_t GetEdgeExtra(std::int32_t, float, float) override { return 0; }
  std::int32_t GetEdgeExtraAt(float) override { return 0; }

  // Drawing side.
  void SetEdgeColor(const float*) override {}
  std::int32_t Draw(float x, float y, const Utf8String& text, const float* colour, std::int32_t, float, float,
                    std::int32_t) override {
    DrawnText drawn{std::string(text.GetBuffer(), text.GetByteLength()), x, y, {}, size_};
    std::memcpy(drawn.colour, colour, sizeof drawn.colour);
    log_->push_back(drawn);
    return static_cast<std::int32_t>(x) + Width(text);
  }
  std::int32_t Draw(float, float, const char32_t*, const float*, std::int32_t, float, float,
                    std::int32_t) override {
    return 0;
  }
  std::int32_t Draw3D(const float*, const Utf8String&, const float*, std::int32_t, float, float,
                      std::int32_t) override {
    return 0;
  }
  std::int32_t Draw3D(const float*, const char32_t*, const float*, std::int32_t, float, float,
                      std::int32_t) override {
    return 0;
  }
  std::int32_t LayoutDraw(const char*, Component::Font::TextLayoutRequest&) override { return 0; }
  void SetTextureManager(Component::Font::IconSource*) override {}
  void Release() override { ++releases; }

 private:
  std::int32_t Width(const Utf8String& text) const {
    return static_cast<std::int32_t>(text.GetByteLength()) * advance;
  }
  std::int32_t size_;
  std::vector<DrawnText>* log_;
};

class RecordingFontSource : public Application::Scene::Actor::BenchmarkFontSource {
 public:
  Component::Font::FontInterface* GetFont(std::int32_t size) override { return &FontOf(size); }
  Component::Font::FontDrawInterface* GetFontDraw(std::int32_t size) override { return &FontOf(size); }

  RecordingFont& FontOf(std::int32_t size) {
    for (auto& font : fonts_) {
      if (font.first == size) return *font.second;
    }
    fonts_.emplace_back(size, std::make_unique<RecordingFont>(size, &drawn));
    return *fonts_.back().second;
  }

  std::vector<DrawnText> drawn;

 private:
  std::vector<std::pair<std::int32_t, std::unique_ptr<RecordingFont>>> fonts_;
};

}  // namespace Application::Scene::Actor::BenchmarkTest
