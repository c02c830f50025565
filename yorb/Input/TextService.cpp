#include "yorb/Input/TextService.h"

namespace Yorb::Input {

namespace {

TextService* gCurrent = nullptr;

// IME attributes of the target clause (converted or not) mark a byte 1.
constexpr std::uint8_t kTargetConverted = 1;
constexpr std::uint8_t kTargetNotConverted = 3;
constexpr std::uint32_t kHiragana = 9;
constexpr std::uint32_t kKatakana = 11;
constexpr std::uint32_t kAlphanumeric = 8;

}  // namespace

TextService::TextService(const ApplicationWindowInfo* info)
    : window_(info != nullptr ? info->window : nullptr) {
  gCurrent = this;
  ImeLayer::Get().SetListener(this);
}

TextService::~TextService() {
  ImeLayer::Get().Uninitialize();
  if (ImeLayer::Get().GetListener() == this) ImeLayer::Get().SetListener(nullptr);
  if (gCurrent == this) gCurrent = nullptr;
}

TextService* TextService::GetCurrent() {
  return gCurrent;
}

bool TextService::Initialize() {
  return ImeLayer::Get().Initialize(window_);
}

void TextService::Finalize() {
  ImeLayer::Get().Uninitialize();
}

void TextService::SelectCandidate(std::uint32_t index) {
  ImeLayer::Get().SelectCandidate(index);
}

std::int32_t TextService::GetSelectedCandidate() {
  return ImeLayer::Get().GetSelectedCandidate();
}

void TextService::SetInputMode(std::uint8_t mode) {
  ImeLayer& layer = ImeLayer::Get();
  if (mode == 0) {
    layer.Enable(false);
    return;
  }
  layer.Enable(true);
  layer.SetConversionMode(mode == 2 ? kKatakana : (mode == 3 ? kAlphanumeric : kHiragana));
}

std::int32_t TextService::GetInputMode() {
  ImeLayer& layer = ImeLayer::Get();
  if (!layer.IsEnabled()) return 0;
  const std::uint32_t mode = layer.GetConversionMode();
  if ((mode & ImeLayer::kFullShape) != 0) {
    if ((mode & ImeLayer::kKatakana) != 0) return 2;
    return (mode & ImeLayer::kNative) != 0 ? 1 : 3;
  }
  layer.SetConversionMode(kHiragana);
  return 1;
}

std::uint32_t TextService::GetRomanMode() {
  return ImeLayer::Get().GetConversionMode() & ImeLayer::kRoman;
}

void TextService::SetRomanMode(std::int32_t mode) {
  ImeLayer& layer = ImeLayer::Get();
  const std::uint32_t current = layer.GetConversionMode();
  if (mode == 0) layer.SetFullConversionMode(current | ImeLayer::kRoman);
  if (mode == 1 && (current & ImeLayer::kRoman) != 0)
    layer.SetFullConversionMode(current & ~ImeLayer::kRoman);
}

void TextService::CancelComposition(std::int32_t mode) {
  if (mode == 0) ImeLayer::Get().CancelComposition(Platform::CPS_REVERT);
  if (mode == 1) ImeLayer::Get().CancelComposition(Platform::CPS_CANCEL);
}

void TextService::ProcessWindowMessage(Platform::HWND window, Platform::UINT message, Platform::WPARAM wParam,
                                       Platform::LPARAM* lParam, std::uint8_t* handled) {
  bool done = false;
  ImeLayer::Get().ProcessMessage(window, message, wParam, lParam != nullptr ? *lParam : 0, &done);
  if (handled != nullptr) *handled = done ? 1 : 0;
}

void TextService::OnImeComposition(const std::u16string& text, const std::uint8_t* attributes,
                                   std::uint32_t attributeCount, std::int32_t cursor) {
  if (gCurrent == nullptr) return;
  composition_.AssignWide(text);
  attributes_.clear();
  for (std::uint32_t i = 0; i < attributeCount; ++i)
    attributes_.push_back(attributes[i] == kTargetConverted || attributes[i] == kTargetNotConverted ? 1 : 0);
  OnComposition(composition_, attributes_, attributeCount, cursor);
}

void TextService::OnImeResult(const std::u16string& text) {
  if (gCurrent == nullptr) return;
  result_.AssignWide(text);
  OnResult(result_);
}

void TextService::OnImeCandidateListBegin(std::uint32_t count) {
  candidates_.clear();
  candidateStrings_.clear();
  candidateStrings_.reserve(count);
  candidates_.reserve(count);
}

void TextService::OnImeCandidateItem(const std::u16string& text) {
  // The pointers are taken once the list is complete: a growing vector
  // would move the strings they point at.
  candidateStrings_.emplace_back();
  candidateStrings_.back().AssignWide(text);
}

void TextService::OnImeCandidateListEnd() {
  candidates_.clear();
  for (const Misc::Utf8String& text : candidateStrings_) candidates_.push_back(&text);
  OnCandidateList(candidates_, ImeLayer::Get().GetSelectedCandidate());
}

void TextService::OnImeCandidateSelection() {
  OnCandidateSelection(candidates_, ImeLayer::Get().GetSelectedCandidate());
}

void TextService::OnImeCandidateClose() {
  OnCandidateClose();
  candidates_.clear();
  candidateStrings_.clear();
}

}  // namespace Yorb::Input
