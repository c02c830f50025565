#pragma once

// The text service: installs itself as the IME layer's listener, turns what
// the layer reports into UTF-8 and hands it to hooks that the application
// overrides. The last text service made is the current one.

#include <cstdint>
#include <vector>

#include "platform/Shell/ShellTypes.h"
#include "yorb/Input/ApplicationWindowInfo.h"
#include "yorb/Input/ImeLayer.h"
#include "yorb/Misc/Utf8String.h"

namespace Yorb::Input {

using CandidateList = std::vector<const Misc::Utf8String*>;

class TextServiceInterface {
 public:
  virtual ~TextServiceInterface() = default;
  virtual bool Initialize() = 0;
  virtual void Reserved1(std::int32_t) = 0;
  virtual void Finalize() = 0;
  virtual void SelectCandidate(std::uint32_t index) = 0;
  virtual std::int32_t GetSelectedCandidate() = 0;
  virtual void Reserved2(std::int32_t) = 0;
  // 0 off; 2 full-width katakana, 3 full-width alphanumeric, others hiragana.
  virtual void SetInputMode(std::uint8_t mode) = 0;
  virtual std::int32_t GetInputMode() = 0;
  virtual std::uint32_t GetRomanMode() = 0;
  virtual void SetRomanMode(std::int32_t mode) = 0;
  virtual void CancelComposition(std::int32_t mode) = 0;

  virtual bool GetFlag() { return true; }
  virtual void OnComposition(const Misc::Utf8String& /*text*/,
                             const std::vector<std::uint8_t>& /*attributes*/, std::uint32_t /*count*/,
                             std::int32_t /*cursor*/) {}
  virtual void OnResult(const Misc::Utf8String& /*text*/) {}
  virtual void OnCandidateList(const CandidateList& /*list*/, std::int32_t /*selected*/) {}
  virtual void OnCandidateSelection(const CandidateList& /*list*/, std::int32_t /*selected*/) {}
  virtual void OnCandidateClose() {}
};

class TextService : public TextServiceInterface, private ImeListener {
 public:
  explicit TextService(const ApplicationWindowInfo* info);
  ~TextService() override;
  TextService(const TextService&) = delete;
  TextService& operator=(const TextService&) = delete;

  bool Initialize() override;
  void Reserved1(std::int32_t) override {}
  void Finalize() override;
  void SelectCandidate(std::uint32_t index) override;
  std::int32_t GetSelectedCandidate() override;
  void Reserved2(std::int32_t) override {}
  void SetInputMode(std::uint8_t mode) override;
  std::int32_t GetInputMode() override;
  std::uint32_t GetRomanMode() override;
  void SetRomanMode(std::int32_t mode) override;
  void CancelComposition(std::int32_t mode) override;

  // The window procedure's first step for every message; `handled` says
  // whether the procedure is to answer 1 at once.
  void ProcessWindowMessage(Platform::HWND window, Platform::UINT message, Platform::WPARAM wParam,
                            Platform::LPARAM* lParam, std::uint8_t* handled);

  static TextService* GetCurrent();
  const Misc::Utf8String& GetCompositionText() const { return composition_; }
  const Misc::Utf8String& GetResultText() const { return result_; }

 private:
  void OnImeComposition(const std::u16string& text, const std::uint8_t* attributes,
                        std::uint32_t attributeCount, std::int32_t cursor) override;
  void OnImeResult(const std::u16string& text) override;
  void OnImeCandidateListBegin(std::uint32_t count) override;
  void OnImeCandidateItem(const std::u16string& text) override;
  void OnImeCandidateListEnd() override;
  void OnImeCandidateSelection() override;
  void OnImeCandidateClose() override;

  Platform::HWND window_;
  Misc::Utf8String composition_;
  std::vector<std::uint8_t> attributes_;
  Misc::Utf8String result_;
  std::vector<Misc::Utf8String> candidateStrings_;
  CandidateList candidates_;
};

}  // namespace Yorb::Input
