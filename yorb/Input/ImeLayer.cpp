#include "yorb/Input/ImeLayer.h"

#include <cstdlib>
#include <cstring>

namespace Yorb::Input {

namespace {

// The candidate list record of the IMM calls: six 32-bit words, then one
// offset per candidate, each from the start of the record to a
// NUL-terminated UTF-16 string.
constexpr std::size_t kCandidateHeaderWords = 6;
constexpr std::size_t kCandidateCountWord = 2;
constexpr std::size_t kCandidateSelectionWord = 3;
constexpr int kCodePageTextSize = 16;
constexpr int kHexBase = 16;
constexpr int kDecimalBase = 10;

std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t index) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + index * 4, 4);
  return value;
}

}  // namespace

ImeLayer& ImeLayer::Get() {
  static ImeLayer layer;
  return layer;
}

bool ImeLayer::Initialize(Platform::HWND window) {
  if (initialized_) return true;
  window_ = window;
  saved_ = Platform::ImmGetContext(window);
  if (saved_ == nullptr) {
    window_ = nullptr;
    return false;
  }
  Platform::ImmReleaseContext(window, saved_);
  initialized_ = true;
  suspended_ = false;
  layout_ = 0;
  CheckInputLocale();
  CancelComposition(Platform::CPS_CANCEL);
  Enable(false);
  return true;
}

void ImeLayer::Uninitialize() {
  if (!initialized_) return;
  if (window_ != nullptr) Platform::ImmAssociateContext(window_, saved_);
  window_ = nullptr;
  saved_ = nullptr;
  enabled_ = false;
  initialized_ = false;
  Reset();
}

void ImeLayer::Enable(bool on) {
  if (!on) {
    disabling_ = true;
    Platform::ImmSetOpenStatus(saved_, Platform::FALSE);
  }
  if (initialized_ && window_ != nullptr) {
    if (suspended_) on = false;
    Platform::ImmAssociateContext(window_, on ? saved_ : nullptr);
    enabled_ = on;
    if (on) Platform::ImmSetOpenStatus(saved_, Platform::TRUE);
  }
  // Also without a window: a flag left set would drop every later result.
  disabling_ = false;
}

void ImeLayer::Reset() {
  composition_.clear();
  attributes_.clear();
  cursor_ = 0;
}

void ImeLayer::CheckInputLocale() {
  const auto layout = reinterpret_cast<std::uintptr_t>(Platform::GetKeyboardLayout(0));
  if (layout == layout_) return;
  layout_ = layout;
  char text[kCodePageTextSize] = {};
  if (Platform::GetLocaleInfoA(static_cast<Platform::LCID>(layout & 0xFFFF),
                               Platform::LOCALE_IDEFAULTANSICODEPAGE, text, sizeof text) <= 0)
    return;
  const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  codePage_ =
      static_cast<std::uint32_t>(std::strtoul(hex ? text + 2 : text, nullptr, hex ? kHexBase : kDecimalBase));
}

std::u16string ImeLayer::ReadString(Platform::HIMC context, Platform::DWORD index) {
  // Sized from the answer: a result of any length is read whole and ends
  // inside its buffer.
  const Platform::LONG bytes = Platform::ImmGetCompositionStringW(context, index, nullptr, 0);
  if (bytes <= 0) return {};
  std::u16string text(static_cast<std::size_t>(bytes) / sizeof(char16_t), u'\0');
  const Platform::LONG read = Platform::ImmGetCompositionStringW(
      context, index, text.data(), static_cast<Platform::DWORD>(text.size() * sizeof(char16_t)));
  text.resize(read <= 0 ? 0 : std::min(text.size(), static_cast<std::size_t>(read) / sizeof(char16_t)));
  return text;
}

void ImeLayer::ProcessMessage(Platform::HWND window, Platform::UINT message, Platform::WPARAM wParam,
                              Platform::LPARAM lParam, bool* handled) {
  bool dummy = false;
  bool& done = handled != nullptr ? *handled : dummy;
  done = false;
  if (!initialized_ || suspended_) return;
  switch (message) {
    case Platform::WM_INPUTLANGCHANGE: {
      const std::uint16_t language = GetLanguage();
      CheckInputLocale();
      if ((language & 0x3FF) != (GetLanguage() & 0x3FF)) CancelComposition(Platform::CPS_CANCEL);
      return;
    }
    case Platform::WM_IME_STARTCOMPOSITION:
      Reset();
      done = true;
      return;
    case Platform::WM_IME_ENDCOMPOSITION:
      if (!attributes_.empty()) attributes_[0] = 0;
      if (listener_ != nullptr) listener_->OnImeResult(composition_);
      Reset();
      return;
    case Platform::WM_IME_COMPOSITION: {
      done = true;
      // Detached (Enable (false)): the message carries nothing to read.
      Platform::HIMC context = Platform::ImmGetContext(window);
      if (context == nullptr) return;
      const auto flags = static_cast<Platform::DWORD>(lParam);
      if ((flags & Platform::GCS_RESULTSTR) != 0) {
        if (!disabling_) {
          const std::u16string result = ReadString(context, Platform::GCS_RESULTSTR);
          if (listener_ != nullptr) listener_->OnImeResult(result);
        }
        Reset();
      }
      if ((flags & Platform::GCS_COMPSTR) != 0) {
        composition_ = ReadString(context, Platform::GCS_COMPSTR);
        if (composition_.size() > kMaxComposition) composition_.resize(kMaxComposition);
        attributes_.assign(kMaxAttributes, 0);
        const Platform::LONG count = Platform::ImmGetCompositionStringW(context, Platform::GCS_COMPATTR,
                                                                        attributes_.data(), kMaxAttributes);
        attributes_.resize(
            count < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(count), kMaxAttributes));
        cursor_ = Platform::ImmGetCompositionStringW(context, Platform::GCS_CURSORPOS, nullptr, 0);
        if (listener_ != nullptr)
          listener_->OnImeComposition(composition_, attributes_.data(),
                                      static_cast<std::uint32_t>(attributes_.size()), cursor_);
      }
      Platform::ImmReleaseContext(window, context);
      return;
    }
    case Platform::WM_IME_NOTIFY:
      switch (wParam) {
        case Platform::IMN_OPENCANDIDATE:
        case Platform::IMN_CHANGECANDIDATE:
          ReadCandidates(wParam == Platform::IMN_OPENCANDIDATE);
          done = true;
          return;
        case Platform::IMN_CLOSECANDIDATE:
          CloseCandidates();
          done = true;
          return;
        case Platform::IMN_SETCONVERSIONMODE:
        case Platform::IMN_SETOPENSTATUS:
          CheckInputLocale();
          return;
        case Platform::IMN_PRIVATE:
          return;
        default:
          done = true;
          return;
      }
    default:
      return;
  }
}

void ImeLayer::ReadCandidates(bool open) {
  Platform::HIMC context = Platform::ImmGetContext(window_);
  if (context == nullptr) return;
  candidateWindowOpen_ = true;
  const Platform::DWORD size = Platform::ImmGetCandidateListW(context, 0, nullptr, 0);
  if (size >= kCandidateHeaderWords * 4) {
    std::vector<std::uint8_t> list(size, 0);
    const Platform::DWORD read = Platform::ImmGetCandidateListW(context, 0, list.data(), size);
    if (read >= kCandidateHeaderWords * 4 && read <= size) {
      list.resize(read);
      // Counts and offsets come from outside: each is checked against the
      // record before it is used.
      const std::size_t maxEntries = (list.size() - (kCandidateHeaderWords - 1) * 4) / 4;
      const std::uint32_t count =
          std::min<std::uint32_t>(Word(list, kCandidateCountWord), static_cast<std::uint32_t>(maxEntries));
      candidateCount_ = count;
      selected_ = static_cast<std::int32_t>(Word(list, kCandidateSelectionWord));
      if (open) {
        if (listener_ != nullptr) listener_->OnImeCandidateListBegin(count);
        for (std::uint32_t i = 0; i < count; ++i) {
          const std::uint32_t offset = Word(list, kCandidateHeaderWords - 1 + i);
          std::u16string text;
          for (std::size_t at = offset; at + 1 < list.size(); at += 2) {
            const auto unit = static_cast<char16_t>(list[at] | (list[at + 1] << 8));
            if (unit == 0) break;
            text.push_back(unit);
          }
          if (listener_ != nullptr) listener_->OnImeCandidateItem(text);
        }
        if (listener_ != nullptr) listener_->OnImeCandidateListEnd();
      } else if (listener_ != nullptr) {
        listener_->OnImeCandidateSelection();
      }
    }
  }
  Platform::ImmReleaseContext(window_, context);
}

void ImeLayer::CloseCandidates() {
  if (listener_ != nullptr) listener_->OnImeCandidateClose();
  candidateWindowOpen_ = false;
  candidateCount_ = 0;
}

void ImeLayer::CancelComposition(std::uint32_t value) {
  if (cancelling_ || !initialized_) return;
  Platform::HIMC context = Platform::ImmGetContext(window_);
  if (context == nullptr) return;
  cancelling_ = true;
  Reset();
  Platform::ImmNotifyIME(context, Platform::NI_COMPOSITIONSTR, 0, value);
  Platform::ImmNotifyIME(context, Platform::NI_CLOSECANDIDATE, 0, 0);
  Platform::ImmReleaseContext(window_, context);
  CloseCandidates();
  cancelling_ = false;
}

void ImeLayer::SelectCandidate(std::uint32_t index) {
  Platform::HIMC context = Platform::ImmGetContext(window_);
  if (context == nullptr) return;
  Platform::ImmNotifyIME(context, Platform::NI_SELECTCANDIDATESTR, 0, index);
  Platform::ImmReleaseContext(window_, context);
}

std::uint32_t ImeLayer::GetConversionMode() {
  Platform::DWORD conversion = 0;
  Platform::DWORD sentence = 0;
  Platform::ImmGetConversionStatus(saved_, &conversion, &sentence);
  return conversion;
}

void ImeLayer::SetConversionMode(std::uint32_t mode) {
  SetFullConversionMode((GetConversionMode() & ~0xFu) | (mode & 0xFu));
}

void ImeLayer::SetFullConversionMode(std::uint32_t mode) {
  Platform::DWORD conversion = 0;
  Platform::DWORD sentence = 0;
  Platform::ImmGetConversionStatus(saved_, &conversion, &sentence);
  Platform::ImmSetConversionStatus(saved_, mode, sentence);
}

}  // namespace Yorb::Input
