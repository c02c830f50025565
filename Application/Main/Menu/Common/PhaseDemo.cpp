#include "Application/Main/Menu/Common/PhaseDemo.h"

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "src/Media/IPlayer.h"

namespace Application::Main::Menu::Common {

namespace {

constexpr std::uint32_t kStartColumn = 4;
constexpr std::uint32_t kEndColumn = 5;

}  // namespace

PhaseDemo::PhaseDemo(Element::TalmereElementContainer& container, Element::PhaseId followUp,
                     Services services)
    : PhaseManager(container), followUp_(followUp), services_(std::move(services)) {
  if (auto* player = services_.player) {
    if (player->IsOpened()) player->Close();
    if (player->Open(services_.moviePath.c_str(), 0, 0)) player->Play();
  }
  if (services_.subtitles != nullptr) services_.subtitles->Load();
}

PhaseDemo::~PhaseDemo() {
  if (services_.subtitles != nullptr) services_.subtitles->Release();
  if (auto* player = services_.player) {
    player->Stop();
    player->Close();
  }
  services_.view.reset();
}

void PhaseDemo::RequestFollowUp() {
  if (Element::MainElement* main = GetContainer().GetMainElement()) main->RequestPhase(followUp_);
}

void PhaseDemo::OnCommand(const void* /*args*/) {
  RequestFollowUp();
}

void PhaseDemo::RunFade() {
  DemoSubtitleView* view = services_.view.get();
  if (view == nullptr || (fade_ != kFadingOut && fade_ != kFadingIn)) return;
  float alpha = view->GetAlpha();
  if (fade_ == kFadingOut) {
    alpha -= kFadeOutStep;
    if (alpha < 0.0f) {
      view->SetText(std::string());
      alpha = 0.0f;
      fade_ = kHidden;
    }
  } else {
    const std::int32_t width = view->GetTextWidth();
    const std::int32_t height = view->GetTextHeight();
    // Halves and sixteenths by arithmetic shifts, as the layout's integers.
    view->SetOffset((view->GetDesktopWidth() >> 1) - (width >> 1),
                    (view->GetDesktopHeight() >> 4) * 13 - (height >> 1));
    // The text fades in once its laid-out width has settled.
    if (width == lastWidth_) {
      alpha += kFadeInStep;
      if (alpha >= 1.0f) {
        alpha = 1.0f;
        fade_ = kShown;
      }
    }
    lastWidth_ = width;
  }
  view->SetAlpha(alpha);
}

void PhaseDemo::Update() {
  auto* player = services_.player;
  if (player == nullptr || !player->IsOpened() || !player->IsLoaded() || !player->IsRunning()) {
    RequestFollowUp();
  }
  RunFade();
  if (services_.subtitles == nullptr) return;
  if (!sheetHeld_) {
    sheetHeld_ = services_.subtitles->Take();
    if (!sheetHeld_) return;
  }
  if (row_.has_value()) {
    const std::int64_t position = player != nullptr ? player->GetCurrentPosition() : 0;
    // 10-us units to whole seconds.
    const auto second = static_cast<std::int64_t>(static_cast<double>(position) * 0.001 * 0.01);
    if (row_->endSecond < second) {
      fade_ = kFadingOut;
      row_ = services_.subtitles->GetRow(nextRow_++);
    } else if (row_->startSecond < second && fade_ != kFadingIn) {
      if (services_.view != nullptr) services_.view->SetText(row_->text);
      fade_ = kFadingIn;
    }
    return;
  }
  row_ = services_.subtitles->GetRow(nextRow_++);
  if (row_.has_value() && player != nullptr) player->SetPause(false);
}

void ExcelDemoSubtitles::Load() {
  if (sheets_ != nullptr) sheets_->AddSheetListById(PhaseDemo::kSubtitleFileId);
}

bool ExcelDemoSubtitles::Take() {
  held_ =
      sheets_ != nullptr && sheets_->GetSheet(Yorb::Misc::Utf8String(PhaseDemo::kSubtitleSheet)) != nullptr;
  return held_;
}

std::optional<SubtitleRow> ExcelDemoSubtitles::GetRow(std::int32_t index) {
  if (!held_) return std::nullopt;
  Component::Excel::ExcelSheet* sheet = sheets_->GetSheet(Yorb::Misc::Utf8String(PhaseDemo::kSubtitleSheet));
  if (sheet == nullptr) return std::nullopt;
  Component::Excel::ExcelHandle* handle = sheet->GetEntry(static_cast<std::uint32_t>(index));
  if (handle == nullptr) return std::nullopt;
  std::optional<SubtitleRow> row;
  const Component::Excel::ExcelEntry* entry = handle->GetValue();
  if (entry != nullptr && entry->IsLoaded()) {
    row = SubtitleRow{entry->GetInt(kStartColumn), entry->GetInt(kEndColumn),
                      std::string(entry->GetText(sheet->GetDefaultColumn()).GetBuffer())};
  }
  handle->Release();
  return row;
}

void ExcelDemoSubtitles::Release() {
  if (sheets_ != nullptr && held_) sheets_->RemoveSheet(Yorb::Misc::Utf8String(PhaseDemo::kSubtitleSheet));
  held_ = false;
}

}  // namespace Application::Main::Menu::Common
