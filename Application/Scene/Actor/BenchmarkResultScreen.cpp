// The drawing side of the benchmark actor: the textures and fonts prepared
// when it is created, the readiness test of its first state, and the overlays
// drawn every frame through the 2D batcher in back-buffer pixels.

#include <cmath>
#include <cstdio>

#include "Application/Scene/Actor/BenchmarkManagerActor.h"
#include "Component/source/Draw/PrimitiveBatcher.h"
#include "Component/source/Draw/TextureManager.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/Display.h"
#include "yorb/File/LocalFile.h"
#include "yorb/StringTable/PexStringTable.h"

namespace Application::Scene::Actor {

namespace Batcher = Component::Draw::PrimitiveBatcher;
using Component::Draw::Colour;
using Component::Draw::Rect;
using Component::Draw::TextureObject;

std::uint32_t BenchmarkManagerActor::DisplayWidth() const {
  return services_.displayWidth ? services_.displayWidth()
                                : YORB::Ulka::Engine::Dw::RenderInterface::GRC::GetDisplayWidth();
}

std::uint32_t BenchmarkManagerActor::DisplayHeight() const {
  return services_.displayHeight ? services_.displayHeight()
                                 : YORB::Ulka::Engine::Dw::RenderInterface::GRC::GetDisplayHeight();
}

float BenchmarkManagerActor::GraphBaseY() const {
  return static_cast<float>(DisplayHeight()) - kGraphBaseFromBottom;
}

bool BenchmarkManagerActor::FileExists(const char* path) const {
  return Yorb::File::LocalFile::Exists(services_.dataRoot.ConcatCString(path));
}

Utf8String BenchmarkManagerActor::Text(std::int32_t id) const {
  if (services_.stringTableText) return services_.stringTableText(id);
  return Utf8String(Yorb::StringTable::GetStringTableText(id));
}

std::int32_t BenchmarkManagerActor::LoadTimeMilliseconds() const {
  return UnitsToMilliseconds(loadTime_);
}

std::int32_t BenchmarkManagerActor::UnitsToMilliseconds(float units) {
  return static_cast<std::int32_t>(static_cast<double>(units) * 1000.0 / kUnitsPerSecond);
}

void BenchmarkManagerActor::OnCreate() {
  cutManager_ = services_.cutManager;
  loaderCountSeen_ = 0;

  Component::Draw::TextureManager* textures = services_.textures;
  if (FileExists(logoPath_.GetBuffer())) {
    logoPresent_ = true;
    if (textures != nullptr) textures->LoadTexture(logoPath_, false);
  }
  const char* background = DisplayWidth() < kWideDisplay ? kBackgroundPathNarrow : kBackgroundPathWide;
  if (FileExists(background)) {
    backgroundPresent_ = true;
    backgroundPath_ = Utf8String(background);
  }
  // A missing background is not asked for (its empty path names the data
  // folder, which the file layer refuses), as the badge below; it is never
  // waited for either way.
  if (textures != nullptr && backgroundPresent_) textures->LoadTexture(backgroundPath_, false);
  if (FileExists(kBadgePath)) {
    badgePresent_ = true;
    if (textures != nullptr) textures->LoadTexture(Utf8String(kBadgePath), false);
  }
  if (services_.fonts != nullptr) {
    for (std::int32_t i = 0; i < kFontCount; ++i) {
      if (drawingFonts_[i] == nullptr) drawingFonts_[i] = services_.fonts->GetFontDraw(kFontSizes[i]);
      if (measuringFonts_[i] == nullptr) measuringFonts_[i] = services_.fonts->GetFont(kFontSizes[i]);
    }
  }
}

const TextureObject* BenchmarkManagerActor::FindTexture(const Utf8String& path) const {
  return services_.textures != nullptr ? services_.textures->FindTexture(path) : nullptr;
}

bool BenchmarkManagerActor::AreResourcesReady() {
  Misc::SystemInfoList* list = services_.systemInfo;
  if (list != nullptr && !list->empty() && list->front().width <= 0) {
    // One font for every line: one pass measures all of them or none.
    for (Misc::SystemInfoEntry& entry : *list) {
      entry.width = MeasureBenchmarkText(entry, kFontSystemInfo);
      if (entry.width < 0) return false;
    }
  }
  if (logoPresent_ && FindTexture(logoPath_) == nullptr) return false;
  if (backgroundPresent_ && FindTexture(backgroundPath_) == nullptr) return false;
  if (badgePresent_ && FindTexture(Utf8String(kBadgePath)) == nullptr) return false;
  return true;
}

void BenchmarkManagerActor::DrawBenchmarkText(const Utf8String& text, float x, float y, const Colour& colour,
                                              std::int32_t font) {
  if (font < 0 || font >= kFontCount) return;
  Component::Font::FontDrawInterface* drawing = drawingFonts_[font];
  if (drawing == nullptr || !drawing->IsReady(true)) return;
  const float rgba[4] = {colour.r, colour.g, colour.b, colour.a};
  drawing->Draw(x, y, text, rgba, 0, 1.0f, 1.0f, 0);
}

std::int32_t BenchmarkManagerActor::MeasureBenchmarkText(const Misc::SystemInfoEntry& entry,
                                                         std::int32_t font) {
  if (font < 0 || font >= kFontCount) return -1;
  Component::Font::FontInterface* measuring = measuringFonts_[font];
  if (measuring == nullptr || !measuring->IsReady(false)) return -1;
  return measuring->MeasureString(entry.text, 0, 1.0f, 1.0f);
}

void BenchmarkManagerActor::DrawTextureAt(const TextureObject* texture, float x, float y,
                                          const Colour& colour) {
  const auto width = static_cast<float>(texture->GetWidth());
  const auto height = static_cast<float>(texture->GetHeight());
  Batcher::DrawRect(Rect{x, y, width, height}, Rect{0.0f, 0.0f, width, height}, colour, texture);
}

void BenchmarkManagerActor::OnDraw() {
  if (state_ == BenchmarkState::kRunning) {
    DrawRunningOverlay();
  } else if (state_ == BenchmarkState::kResults) {
    DrawResultScreen();
  }
  DrawBenchmarkFrame();
}

void BenchmarkManagerActor::DrawBenchmarkFrame() {
  bool notice = true;
  if (logoPresent_) {
    if (const TextureObject* logo = FindTexture(logoPath_)) {
      DrawTextureAt(logo, 22.0f, 22.0f, kWhite);
    } else {
      notice = false;
    }
  }
  if (badgePresent_) {
    const TextureObject* badge = FindTexture(Utf8String(kBadgePath));
    if (badge == nullptr) return;
    const float x = static_cast<float>(DisplayWidth()) - 20.0f - static_cast<float>(badge->GetWidth());
    DrawTextureAt(badge, x, 20.0f, kWhite);
  }
  if (notice) {
    DrawBenchmarkText(Text(kTextNotice), 16.0f, static_cast<float>(DisplayHeight()) - 19.0f, kWhite,
                      kFontNotice);
  }
}

void BenchmarkManagerActor::DrawRunningOverlay() {
  if (!running_) return;
  DrawFrameGraph();
  Utf8String line = Text(kTextScore);
  line += Utf8String::Format("%d", static_cast<std::int32_t>(score_));
  DrawBenchmarkText(line, 15.0f, GraphBaseY() - 23.0f, kWhite, kFontScore);
}

void BenchmarkManagerActor::DrawFrameGraph() {
  const float base = GraphBaseY();
  const std::size_t count = samples_.size();
  if (count >= 2) {
    const std::size_t shown = count > static_cast<std::size_t>(kGraphSamples) ? kGraphSamples : count;
    const std::size_t first = count - shown;
    float previous[6] = {};
    for (std::size_t i = 0; i < shown; ++i) {
      float height = static_cast<float>(static_cast<double>(samples_[first + i]) * 30.0 * 3.0);
      if (height > kGraphHeight) height = kGraphHeight;
      const float whole = std::trunc(height);
      const float point[6] = {kGraphLeft + static_cast<float>(i),
                              base + whole,
                              kGraphLine.r,
                              kGraphLine.g,
                              kGraphLine.b,
                              kGraphLine.a};
      if (i > 0) Batcher::DrawLine(previous, point);
      for (int k = 0; k < 6; ++k) previous[k] = point[k];
    }
  }
  const float corners[5][2] = {{kGraphLeft, base},
                               {kGraphLeft, base + kGraphHeight},
                               {kGraphRight, base + kGraphHeight},
                               {kGraphRight, base},
                               {kGraphLeft, base}};
  for (int i = 0; i < 4; ++i) {
    const float p0[6] = {corners[i][0], corners[i][1], kGraphFrame.r,
                         kGraphFrame.g, kGraphFrame.b, kGraphFrame.a};
    const float p1[6] = {corners[i + 1][0], corners[i + 1][1], kGraphFrame.r,
                         kGraphFrame.g,     kGraphFrame.b,     kGraphFrame.a};
    Batcher::DrawLine(p0, p1);
  }
}

Utf8String BenchmarkManagerActor::ResultScoreText() const {
  Utf8String score = Text(kTextScore);
  score += Utf8String::Format("%d", static_cast<std::int32_t>(score_));
  return score;
}

Utf8String BenchmarkManagerActor::ResultLoadText() const {
  Utf8String load = Text(kTextLoadTime);
  load += Utf8String::Format("%d", LoadTimeMilliseconds());
  load += Text(kTextMilliseconds);
  return load;
}

bool BenchmarkManagerActor::IsResultScreenStill() const {
  if (state_ != BenchmarkState::kResults || fadingIn_ || fadingOut_ || alpha_ < 1.0f) return false;
  // Only the background hides the scene behind the screen, and only where
  // it reaches: a smaller one (or none) leaves the scene to show through.
  if (!backgroundPresent_) return false;
  const TextureObject* background = FindTexture(backgroundPath_);
  return background != nullptr && background->GetWidth() >= DisplayWidth() &&
         background->GetHeight() >= DisplayHeight();
}

std::uint32_t BenchmarkManagerActor::ResultScreenUnchangedMs() const {
  if (state_ != BenchmarkState::kResults || fadingIn_ || fadingOut_) return kNoTimedChange;
  const double msPerUnit = 1000.0 / static_cast<double>(kUnitsPerSecond);
  // An input event acts on the tick that follows its arrival.
  if (abort_ || keyPressed_ || clicked_) return static_cast<std::uint32_t>(std::ceil(msPerUnit));
  if (!loop_ && services_.inputDevices) return kNoTimedChange;
  const float limit = loop_ ? kLoopResultTime : kResultTimeWithoutInput;
  const double left = static_cast<double>(limit) - static_cast<double>(resultsTimer_);
  if (left <= 0.0) return 0;
  return static_cast<std::uint32_t>(std::ceil(left * msPerUnit));
}

void BenchmarkManagerActor::DrawResultScreen() {
  const float width = static_cast<float>(DisplayWidth());
  const float height = static_cast<float>(DisplayHeight());
  const float alpha = alpha_;
  if (backgroundPresent_) {
    if (const TextureObject* background = FindTexture(backgroundPath_)) {
      DrawTextureAt(background, 0.0f, 0.0f, Colour{alpha, alpha, alpha, alpha});
    }
  }
  const Colour faded{1.0f, 1.0f, 1.0f, alpha};
  if (services_.systemInfo != nullptr) {
    const Misc::SystemInfoList& list = *services_.systemInfo;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const float x = width - 20.0f - static_cast<float>(list[i].width);
      const float y = 388.0f + 23.0f * static_cast<float>(i);
      DrawBenchmarkText(list[i].text, x, y, faded, kFontSystemInfo);
    }
  }
  const float x = width - 420.0f;
  const float y = height - 125.0f;
  DrawBenchmarkText(ResultScoreText(), x, y, Colour{kScoreRed, kScoreGreen, kScoreBlue, alpha},
                    kFontResultScore);
  DrawBenchmarkText(ResultLoadText(), x, y + 30.0f, faded, kFontScore);
  DrawBenchmarkText(Utf8String(kWebAddress), x, y + 85.0f, faded, kFontWebAddress);
}

}  // namespace Application::Scene::Actor
