#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Text/Localize/Localize.h"
#include "Component/source/Text/Localize/SheetSource.h"
#include "Component/source/Text/MacroDecoder.h"
#include "Component/source/Text/MacroEncoder.h"
#include "yorb/Misc/NonCopyable.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Text {

// What the rest of the program sees of the text module.
class TextModuleInterface {
 public:
  virtual ~TextModuleInterface() = default;
  virtual TextParameterList* GetDecoderState() = 0;
  virtual bool GetSheetText(const Yorb::Misc::Utf8String& sheet, std::int32_t row, std::int32_t column,
                            TextParameterList& arguments, Yorb::Misc::Utf8String& out) = 0;
  virtual void SetNounList(const std::vector<Yorb::Misc::Utf8String>* names,
                           const Yorb::Misc::Utf8String& prefix, const Yorb::Misc::Utf8String& suffix) = 0;
  virtual Yorb::Misc::Utf8String Encode(const Yorb::Misc::Utf8String& text) = 0;
  virtual Yorb::Misc::Utf8String EncodeBytes(const char* bytes) = 0;
  virtual bool DecodeText(const Yorb::Misc::Utf8String& text, TextParameterList& arguments,
                          Yorb::Misc::Utf8String& out) = 0;
  virtual bool Decode(const char* bytes, TextParameterList& arguments, Yorb::Misc::Utf8String& out) = 0;
  virtual int ExpandNounMacro(const std::uint8_t* payload, std::uint32_t length, TextParameterList& arguments,
                              Yorb::Misc::Utf8String& out) = 0;
};

// Turns encoded texts of the data sheets into display strings: numbers,
// names, sheet cells, conditions, selections, nouns and fixed phrases are
// expanded here; style and layout macros (colour, wait, scale, ...) are
// written back with their values evaluated for the fonts. Main thread only.
class TextModule : public TextModuleInterface, public MacroDecoder, private Yorb::Misc::NonCopyable {
 public:
  // Handler slots of the decoder part.
  enum Slot : int {
    kSlotRewriteWait = 2,
    kSlotRewriteIcon = 3,
    kSlotRewriteColour = 4,
    kSlotRewriteEdgeColour = 5,
    kSlotRewriteShadowColour = 6,
    kSlotFixedPhrase = 8,
    kSlotRewriteScale = 9,
    kSlotNumber = 15,
    kSlotHex = 16,
    kSlotKilo = 17,
    kSlotByte = 18,
    kSlotSecond = 19,
    kSlotTime = 20,
    kSlotFloat = 21,
    kSlotSheet = 22,
    kSlotString = 23,
    kSlotCaps = 24,
    kSlotHead = 25,
    kSlotSplit = 26,
    kSlotHeadAll = 27,
    kSlotJapaneseNoun = 28,
    kSlotEnglishNoun = 29,
    kSlotGermanNoun = 30,
    kSlotFrenchNoun = 31,
    kSlotIf = 32,
    kSlotSwitch = 33,
  };
  // Column argument meaning "the sheet's default text column".
  static constexpr std::int32_t kDefaultTextColumn = 255;

  explicit TextModule(Localize::SheetSource* sheets);
  ~TextModule() override;

  TextParameterList* GetDecoderState() override { return &GetGlobals(); }
  bool GetSheetText(const Yorb::Misc::Utf8String& sheet, std::int32_t row, std::int32_t column,
                    TextParameterList& arguments, Yorb::Misc::Utf8String& out) override;
  void SetNounList(const std::vector<Yorb::Misc::Utf8String>* names, const Yorb::Misc::Utf8String& prefix,
                   const Yorb::Misc::Utf8String& suffix) override;
  Yorb::Misc::Utf8String Encode(const Yorb::Misc::Utf8String& text) override;
  Yorb::Misc::Utf8String EncodeBytes(const char* bytes) override;
  bool DecodeText(const Yorb::Misc::Utf8String& text, TextParameterList& arguments,
                  Yorb::Misc::Utf8String& out) override;
  bool Decode(const char* bytes, TextParameterList& arguments, Yorb::Misc::Utf8String& out) override;
  int ExpandNounMacro(const std::uint8_t* payload, std::uint32_t length, TextParameterList& arguments,
                      Yorb::Misc::Utf8String& out) override;

  MacroEncoder& GetEncoder() { return encoder_; }
  Localize::Localize& GetLocalize() { return localize_; }

 protected:
  int Handle(int slot, const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
             Yorb::Misc::Utf8String& out) override;

 private:
  enum class SheetTextResult { kOk, kNotFound, kFailed };
  // Decodes a text taken from a sheet (a cell or a composed noun). Such texts
  // may refer to other sheet texts, and to themselves more than once, so the
  // texts decoded under one outermost sheet text are counted and bounded.
  bool DecodeSheetText(const Yorb::Misc::Utf8String& text, TextParameterList& arguments,
                       Yorb::Misc::Utf8String& out);
  SheetTextResult LookUpSheetText(const Yorb::Misc::Utf8String& sheet, std::int32_t row, std::int32_t column,
                                  TextParameterList& arguments, Yorb::Misc::Utf8String& out);
  int FormatInteger(const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
                    Yorb::Misc::Utf8String& out, int slot);
  int CaseString(const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
                 Yorb::Misc::Utf8String& out, int slot);
  int Conditional(const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
                  Yorb::Misc::Utf8String& out);
  int Selection(const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
                Yorb::Misc::Utf8String& out);
  int SheetCell(const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
                Yorb::Misc::Utf8String& out);
  int Split(const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
            Yorb::Misc::Utf8String& out);
  int NounText(const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
               Yorb::Misc::Utf8String& out, int language);

  Localize::SheetSource* sheets_;
  Localize::Localize localize_;
  const std::vector<Yorb::Misc::Utf8String>* nounList_ = nullptr;
  Yorb::Misc::Utf8String nounPrefix_;
  Yorb::Misc::Utf8String nounSuffix_;
  MacroEncoder encoder_;
  int sheetTextDepth_ = 0;
  int sheetTexts_ = 0;
};

}  // namespace Component::Text
