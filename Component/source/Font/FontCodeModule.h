#pragma once

#include <cstdint>

#include "Component/source/Font/TextLayoutRequest.h"
#include "Component/source/Text/MacroDecoder.h"
#include "yorb/Misc/NonCopyable.h"
#include "yorb/Misc/Utf8String.h"
#include "yorb/Thread/Mutex.h"

namespace Component::Font {

class Font;

// The style state that size, bold, italic and edge macros change.
class FontCodeStateDecoder : public Text::MacroDecoder {
 public:
  enum Slot : int { kSlotSize = 9, kSlotBold = 10, kSlotItalic = 11, kSlotEdge = 12 };

  FontCodeStateDecoder();

  std::int32_t GetFlags() const { return flags_; }
  float GetSizeScale() const { return sizeScale_; }

 protected:
  int Handle(int slot, const std::uint8_t* payload, std::uint32_t length, Text::TextParameterList& locals,
             Yorb::Misc::Utf8String& out) override;

  std::int32_t flags_ = 0;
  float sizeScale_ = 1.0f;
};

// Walks encoded text for a font in one of three modes: measure and write
// HTML-like markup (0), measure with wrapping (1), draw with wrapping (2).
// The lock is held for a whole request: the main thread measures and the
// scene thread draws with the same fonts.
class FontCodeModule : public FontCodeStateDecoder, private Yorb::Misc::NonCopyable {
 public:
  enum Mode : int { kModeMarkup = 0, kModeMeasure = 1, kModeDraw = 2 };
  enum Slot : int {
    kSlotLineBreak = 1,
    kSlotWait = 2,
    kSlotIcon = 3,
    kSlotColour = 4,
    kSlotEdgeColour = 5,
    kSlotShadowColour = 6,
    kSlotSoftHyphen = 7,
    kSlotKey = 8,
  };
  // Classification of the text between macros.
  enum Token : int {
    kTokenOrdinary = 0,
    kTokenSpace = 1,
    kTokenSoftHyphen = 2,
    kTokenLineBreak = 3,
    kTokenEnd = 4
  };

  explicit FontCodeModule(Font* owner);

  void SetHyphenation(bool on) { hyphenation_ = on; }
  bool GetHyphenation() const { return hyphenation_; }

  // One request under the lock; bytes consumed or a stop code.
  std::int32_t Run(int mode, const char* encoded, TextLayoutRequest& request, Yorb::Misc::Utf8String* markup);

  static int ClassifyTextToken(const std::uint8_t* p, const std::uint8_t* end, int* length);
  // Copies a run of text (spaces too when asked; a non-breaking space as
  // byte 29) and answers the token that ended it.
  static int CopyTextRun(const std::uint8_t* p, const std::uint8_t* end, Yorb::Misc::Utf8String& out,
                         std::int32_t* sourceLength, bool includeSpaces);

 protected:
  int Handle(int slot, const std::uint8_t* payload, std::uint32_t length, Text::TextParameterList& locals,
             Yorb::Misc::Utf8String& out) override;

 private:
  int RunStep(const Yorb::Misc::Utf8String& run);
  int MarkupStep(const Yorb::Misc::Utf8String& run);
  int MeasureStep(const Yorb::Misc::Utf8String& run);
  int DrawStep(const Yorb::Misc::Utf8String& run);
  void LineBreak();
  int SoftHyphen();
  int Icon(std::int32_t id);
  void EmitMarkup(bool atEnd);
  void DrawRun(const Yorb::Misc::Utf8String& run);
  std::int32_t ReadValue(const std::uint8_t* payload, std::uint32_t length);

  Yorb::Thread::Mutex lock_{Yorb::Thread::Mutex::kDefaultSpinCount};
  Font* owner_;
  bool hyphenation_ = false;
  int mode_ = kModeMarkup;
  std::int32_t consumed_ = 0;
  std::int32_t characters_ = 0;
  std::int32_t maxCharacters_ = 2147483647;
  std::int32_t lineHeight_ = 18;
  std::int32_t penX_ = 0;
  std::int32_t penY_ = 0;
  float textColour_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float edgeColour_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float horizontalScale_ = 1.0f;
  std::int32_t maxWidth_ = 0;
  std::int32_t maxHeight_ = 0;
  std::int32_t widest_ = 0;
  std::int32_t contentHeight_ = 0;
  std::int32_t wait_ = 0;
  std::int32_t keys_ = 0;
  float originX_ = 0.0f;
  float originY_ = 0.0f;
  // Markup state.
  Yorb::Misc::Utf8String* markup_ = nullptr;
  bool firstEmission_ = true;
  float lastSizeScale_ = 1.0f;
  std::int32_t lastFlags_ = 0;
  float lastColour_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // The text after the macro being handled, for the soft hyphen.
  const std::uint8_t* after_ = nullptr;
  const std::uint8_t* end_ = nullptr;
};

}  // namespace Component::Font
