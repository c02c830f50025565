#pragma once

// The process's layer over the input-method calls of the main window: it
// watches the window's IME messages, reads results, compositions and
// candidate lists, and reports them to one listener (the text service).
// There is no text services framework here, so the layer always works from
// the IMM messages.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Shell/Imm.h"
#include "platform/Shell/ShellTypes.h"

namespace Yorb::Input {

class ImeListener {
 public:
  virtual ~ImeListener() = default;
  virtual void OnImeComposition(const std::u16string& text, const std::uint8_t* attributes,
                                std::uint32_t attributeCount, std::int32_t cursor) = 0;
  virtual void OnImeResult(const std::u16string& text) = 0;
  virtual void OnImeCandidateListBegin(std::uint32_t count) = 0;
  virtual void OnImeCandidateItem(const std::u16string& text) = 0;
  virtual void OnImeCandidateListEnd() = 0;
  virtual void OnImeCandidateSelection() = 0;
  virtual void OnImeCandidateClose() = 0;
};

class ImeLayer {
 public:
  static constexpr std::size_t kMaxComposition = 128;
  static constexpr std::size_t kMaxAttributes = 256;
  // Conversion-mode bits.
  static constexpr std::uint32_t kNative = 1;
  static constexpr std::uint32_t kKatakana = 2;
  static constexpr std::uint32_t kFullShape = 8;
  static constexpr std::uint32_t kRoman = 0x10;

  static ImeLayer& Get();

  bool Initialize(Platform::HWND window);
  void Uninitialize();
  void Enable(bool on);
  void ProcessMessage(Platform::HWND window, Platform::UINT message, Platform::WPARAM wParam,
                      Platform::LPARAM lParam, bool* handled);
  void CancelComposition(std::uint32_t value);
  void SelectCandidate(std::uint32_t index);
  std::uint32_t GetConversionMode();
  // Only the low four bits change.
  void SetConversionMode(std::uint32_t mode);
  // All of the conversion mode.
  void SetFullConversionMode(std::uint32_t mode);
  bool IsEnabled() const { return enabled_; }
  bool IsInitialized() const { return initialized_; }
  std::int32_t GetSelectedCandidate() const { return selected_; }
  std::uint32_t GetCandidateCount() const { return candidateCount_; }
  bool IsCandidateWindowOpen() const { return candidateWindowOpen_; }
  std::uint32_t GetCodePage() const { return codePage_; }
  std::uint16_t GetLanguage() const { return static_cast<std::uint16_t>(layout_ & 0xFFFF); }

  void SetListener(ImeListener* listener) { listener_ = listener; }
  ImeListener* GetListener() const { return listener_; }

 private:
  ImeLayer() = default;
  void Reset();
  void CheckInputLocale();
  void CloseCandidates();
  void ReadCandidates(bool open);
  std::u16string ReadString(Platform::HIMC context, Platform::DWORD index);

  bool initialized_ = false;
  bool enabled_ = false;
  bool disabling_ = false;
  bool suspended_ = false;
  bool cancelling_ = false;
  bool candidateWindowOpen_ = false;
  Platform::HWND window_ = nullptr;
  Platform::HIMC saved_ = nullptr;
  std::uintptr_t layout_ = 0;
  std::uint32_t codePage_ = 0;
  std::u16string composition_;
  std::vector<std::uint8_t> attributes_;
  std::int32_t cursor_ = 0;
  std::uint32_t candidateCount_ = 0;
  std::int32_t selected_ = -1;
  ImeListener* listener_ = nullptr;
};

}  // namespace Yorb::Input
