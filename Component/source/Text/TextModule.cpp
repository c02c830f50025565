#include "Component/source/Text/TextModule.h"

#include "Component/source/Text/MacroCode.h"
#include "yorb/Misc/NumberText.h"
#include "yorb/Misc/SplitAtSeparator.h"

namespace Component::Text {

using Yorb::Misc::Utf8String;
namespace MC = MacroCode;

namespace {

constexpr int kLanguageFrench = 3;
constexpr int kDecimal = 10;
constexpr int kHexadecimal = 16;
// Sheet texts one outermost sheet text may bring in, itself included.
constexpr int kMaxSheetTexts = 1024;

// Appends a macro unchanged, for a later decoder.
void CopyMacro(std::uint8_t code, const std::uint8_t* payload, std::uint32_t length, Utf8String& out) {
  std::uint8_t size[5];
  const int n = EncodeMacroInteger(size, length);
  out.AppendByte(static_cast<char>(MC::kMacroStart));
  out.AppendByte(static_cast<char>(code));
  out.AppendBytes(size, static_cast<std::uint32_t>(n));
  out.AppendBytes(payload, length);
  out.AppendByte(static_cast<char>(MC::kMacroEnd));
}

}  // namespace

TextModule::TextModule(Localize::SheetSource* sheets) : sheets_(sheets), localize_(sheets) {
  static constexpr struct {
    std::uint8_t code;
    int slot;
  } kBindings[] = {
      {MC::kIf, kSlotIf},
      {MC::kSwitch, kSlotSwitch},
      {MC::kWait, kSlotRewriteWait},
      {MC::kIcon, kSlotRewriteIcon},
      {MC::kColour, kSlotRewriteColour},
      {MC::kEdgeColour, kSlotRewriteEdgeColour},
      {MC::kShadowColour, kSlotRewriteShadowColour},
      {MC::kScale, kSlotRewriteScale},
      {MC::kNumber, kSlotNumber},
      {MC::kHex, kSlotHex},
      {MC::kKilo, kSlotKilo},
      {MC::kByte, kSlotByte},
      {MC::kSecond, kSlotSecond},
      {MC::kTime, kSlotTime},
      {MC::kFloat, kSlotFloat},
      {MC::kSheet, kSlotSheet},
      {MC::kString, kSlotString},
      {MC::kCaps, kSlotCaps},
      {MC::kHead, kSlotHead},
      {MC::kSplit, kSlotSplit},
      {MC::kHeadAll, kSlotHeadAll},
      {MC::kFixed, kSlotFixedPhrase},
      {MC::kJapaneseNoun, kSlotJapaneseNoun},
      {MC::kEnglishNoun, kSlotEnglishNoun},
      {MC::kGermanNoun, kSlotGermanNoun},
      {MC::kFrenchNoun, kSlotFrenchNoun},
  };
  for (const auto& b : kBindings) Bind(b.code, b.slot);
}

TextModule::~TextModule() = default;

void TextModule::SetNounList(const std::vector<Utf8String>* names, const Utf8String& prefix,
                             const Utf8String& suffix) {
  nounList_ = names;
  nounPrefix_ = prefix;
  nounSuffix_ = suffix;
}

Utf8String TextModule::Encode(const Utf8String& text) {
  Utf8String out;
  encoder_.Encode(out, text);
  return out;
}

Utf8String TextModule::EncodeBytes(const char* bytes) {
  Utf8String out;
  encoder_.Encode(out, bytes);
  return out;
}

bool TextModule::DecodeText(const Utf8String& text, TextParameterList& arguments, Utf8String& out) {
  return DecodeBytes(reinterpret_cast<const std::uint8_t*>(text.GetBuffer()), text.GetByteLength(), arguments,
                     out);
}

bool TextModule::Decode(const char* bytes, TextParameterList& arguments, Utf8String& out) {
  return MacroDecoder::Decode(bytes, arguments, out);
}

bool TextModule::DecodeSheetText(const Utf8String& text, TextParameterList& arguments, Utf8String& out) {
  if (sheetTextDepth_ == 0) sheetTexts_ = 0;
  if (++sheetTexts_ > kMaxSheetTexts) return false;
  struct Nesting {
    explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
    ~Nesting() { --depth_; }
    int& depth_;
  } nesting(sheetTextDepth_);
  return DecodeText(text, arguments, out);
}

bool TextModule::GetSheetText(const Utf8String& sheet, std::int32_t row, std::int32_t column,
                              TextParameterList& arguments, Utf8String& out) {
  return LookUpSheetText(sheet, row, column, arguments, out) == SheetTextResult::kOk;
}

TextModule::SheetTextResult TextModule::LookUpSheetText(const Utf8String& sheetName, std::int32_t rowId,
                                                        std::int32_t column, TextParameterList& arguments,
                                                        Utf8String& out) {
  Localize::Sheet* sheet = sheets_ != nullptr ? sheets_->FindSheet(sheetName) : nullptr;
  if (sheet == nullptr) return SheetTextResult::kNotFound;
  std::unique_ptr<Localize::SheetRow> row = sheet->GetRow(rowId);
  if (row == nullptr) return SheetTextResult::kNotFound;
  if (column < 0) {
    column = sheet->GetColumnOfId(~column);
  } else if (column == kDefaultTextColumn) {
    column = sheet->GetDefaultColumn();
  }
  std::int64_t value = 0;
  switch (row->GetColumnType(column)) {
    case Localize::kColumnInt8:
    case Localize::kColumnInt16:
    case Localize::kColumnInt32:
    case Localize::kColumnUInt8:
    case Localize::kColumnUInt16:
    case Localize::kColumnUInt32:
      if (row->GetInteger(column, &value))
        out.Append(Utf8String::Format("%lld", static_cast<long long>(value)));
      return SheetTextResult::kOk;
    case Localize::kColumnText: {
      Utf8String text;
      if (!row->GetText(column, &text)) return SheetTextResult::kFailed;
      // A cell whose text fails part-way adds nothing of it.
      Utf8String expanded;
      if (!DecodeSheetText(text, arguments, expanded)) return SheetTextResult::kFailed;
      out.Append(expanded);
      return SheetTextResult::kOk;
    }
    default:
      return SheetTextResult::kOk;
  }
}

int TextModule::Handle(int slot, const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
                       Utf8String& out) {
  switch (slot) {
    case kSlotRewriteWait:
      return RewriteIntegerMacro(payload, length, locals, out, MC::kWait);
    case kSlotRewriteIcon:
      return RewriteIntegerMacro(payload, length, locals, out, MC::kIcon);
    case kSlotRewriteColour:
      return RewriteIntegerMacro(payload, length, locals, out, MC::kColour);
    case kSlotRewriteEdgeColour:
      return RewriteIntegerMacro(payload, length, locals, out, MC::kEdgeColour);
    case kSlotRewriteShadowColour:
      return RewriteIntegerMacro(payload, length, locals, out, MC::kShadowColour);
    case kSlotRewriteScale:
      return RewriteIntegerMacro(payload, length, locals, out, MC::kScale);
    case kSlotFixedPhrase:
      return ExpandNounMacro(payload, length, locals, out);
    case kSlotNumber:
    case kSlotHex:
    case kSlotKilo:
    case kSlotByte:
    case kSlotSecond:
    case kSlotTime:
    case kSlotFloat:
      return FormatInteger(payload, length, locals, out, slot);
    case kSlotSheet:
      return SheetCell(payload, length, locals, out);
    case kSlotString:
    case kSlotCaps:
    case kSlotHead:
    case kSlotHeadAll:
      return CaseString(payload, length, locals, out, slot);
    case kSlotSplit:
      return Split(payload, length, locals, out);
    case kSlotJapaneseNoun:
      return NounText(payload, length, locals, out, 0);
    case kSlotEnglishNoun:
      return NounText(payload, length, locals, out, 1);
    case kSlotGermanNoun:
      return NounText(payload, length, locals, out, 2);
    case kSlotFrenchNoun:
      return NounText(payload, length, locals, out, 3);
    case kSlotIf:
      return Conditional(payload, length, locals, out);
    case kSlotSwitch:
      return Selection(payload, length, locals, out);
    default:
      return MacroDecoder::Handle(slot, payload, length, locals, out);
  }
}

int TextModule::FormatInteger(const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
                              Utf8String& out, int slot) {
  const std::uint8_t* end = payload + length;
  std::int32_t value = 0;
  int used = DecodeInteger(payload, end, locals, &value, true);
  if (used == 0) return 0;
  Utf8String separator;
  std::int32_t base = kDecimal;
  if (slot == kSlotKilo || slot == kSlotTime) {
    const int n = DecodeString(payload + used, end, locals, separator, true);
    if (n == 0) return 0;
    used += n;
  } else if (slot == kSlotFloat) {
    const int n = DecodeInteger(payload + used, end, locals, &base, true);
    if (n == 0) return 0;
    used += n;
  }
  int kind = Yorb::Misc::kNumberPlain;
  switch (slot) {
    case kSlotHex:
      base = kHexadecimal;
      break;
    case kSlotKilo:
      kind = Yorb::Misc::kNumberThousands;
      break;
    case kSlotByte:
      kind = Yorb::Misc::kNumberBinaryUnits;
      break;
    case kSlotSecond:
      kind = Yorb::Misc::kNumberTwoDigits;
      break;
    case kSlotTime:
      kind = Yorb::Misc::kNumberClock;
      break;
    case kSlotFloat:
      kind = Yorb::Misc::kNumberFixedPoint;
      break;
    default:
      break;
  }
  out.Append(Yorb::Misc::FormatNumber(value, base, kind, separator));
  return used;
}

int TextModule::CaseString(const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
                           Utf8String& out, int slot) {
  Utf8String text;
  const int used = DecodeString(payload, payload + length, locals, text, true);
  if (used == 0) return 0;
  const bool french = sheets_ != nullptr && sheets_->GetLanguage() == kLanguageFrench;
  if (slot == kSlotCaps) text.ToUpper(false, false, false);
  if (slot == kSlotHead) text.ToUpper(true, true, french);
  if (slot == kSlotHeadAll) text.ToUpper(true, false, french);
  out.Append(text);
  return used;
}

int TextModule::Conditional(const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
                            Utf8String& out) {
  const std::uint8_t* end = payload + length;
  std::int32_t condition = 0;
  int used = DecodeInteger(payload, end, locals, &condition, true);
  if (used == 0) return 0;
  Utf8String chosen;
  for (int branch = 0; branch < 2; ++branch) {
    const bool take = (branch == 0) == (condition != 0);
    const int n = take ? DecodeString(payload + used, end, locals, chosen, true)
                       : SkipValue(payload + used, end, locals);
    if (n == 0) return 0;
    used += n;
  }
  if (static_cast<std::uint32_t>(used) != length) return 0;
  out.Append(chosen);
  return used;
}

int TextModule::Selection(const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
                          Utf8String& out) {
  const std::uint8_t* end = payload + length;
  std::int32_t choice = 0;
  int used = DecodeInteger(payload, end, locals, &choice, true);
  if (used == 0) return 0;
  if (choice < 1) choice = 1;
  for (std::int32_t i = 1; i < choice; ++i) {
    const int n = SkipValue(payload + used, end, locals);
    if (n == 0) return 0;
    used += n;
  }
  Utf8String chosen;
  const int n = DecodeString(payload + used, end, locals, chosen, true);
  if (n == 0) return 0;
  out.Append(chosen);
  return used + n;
}

int TextModule::SheetCell(const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
                          Utf8String& out) {
  const std::uint8_t* end = payload + length;
  Utf8String sheet;
  std::int32_t row = 0;
  std::int32_t column = 0;
  int used = DecodeString(payload, end, locals, sheet, true);
  if (used == 0) return 0;
  int n = DecodeInteger(payload + used, end, locals, &row, true);
  if (n == 0) return 0;
  used += n;
  n = DecodeInteger(payload + used, end, locals, &column, true);
  if (n == 0) return 0;
  used += n;
  TextParameterList arguments;
  used += ParseParameters(payload + used, length - static_cast<std::uint32_t>(used), locals, arguments);
  // A cell that cannot be had (its sheet or row not loaded yet, or its text
  // failing) is left empty; the text around it still shows.
  Utf8String cell;
  if (GetSheetText(sheet, row, column, arguments, cell)) out.Append(cell);
  return used;
}

int TextModule::Split(const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
                      Utf8String& out) {
  const std::uint8_t* end = payload + length;
  Utf8String text;
  Utf8String separator;
  std::int32_t piece = 0;
  int used = DecodeString(payload, end, locals, text, true);
  if (used == 0) return 0;
  int n = DecodeString(payload + used, end, locals, separator, true);
  if (n == 0) return 0;
  used += n;
  n = DecodeInteger(payload + used, end, locals, &piece, true);
  if (n == 0) return 0;
  used += n;
  const std::vector<Utf8String> pieces = Yorb::Misc::SplitAtSeparator(text, separator);
  if (piece >= 1 && static_cast<std::size_t>(piece) <= pieces.size()) out.Append(pieces[piece - 1]);
  return used;
}

int TextModule::NounText(const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
                         Utf8String& out, int language) {
  const std::uint8_t* end = payload + length;
  Localize::NounRequest request;
  int used = DecodeString(payload, end, locals, request.sheetName, true);
  if (used == 0) return 0;
  std::int32_t* integers[] = {&request.article, &request.row, &request.count, &request.grammaticalCase,
                              &request.entry};
  for (std::int32_t* target : integers) {
    if (target == &request.grammaticalCase && language != 2) continue;
    const int n = DecodeInteger(payload + used, end, locals, target, true);
    if (n == 0) return 0;
    used += n;
  }
  if (language == 2) request.grammaticalCase = ZeroBasedIndex(request.grammaticalCase);
  request.entry = ZeroBasedIndex(request.entry);
  TextParameterList arguments;
  used += ParseParameters(payload + used, length - static_cast<std::uint32_t>(used), locals, arguments);
  Utf8String text;
  bool ok;
  if (sheets_ != nullptr && language == sheets_->GetLanguage()) {
    Utf8String phrase;
    ok = localize_.GetNounText(request, phrase) && DecodeSheetText(phrase, arguments, text);
  } else {
    ok = GetSheetText(request.sheetName, request.row, kDefaultTextColumn, arguments, text);
  }
  if (!ok) return 0;
  out.Append(text);
  return used;
}

int TextModule::ExpandNounMacro(const std::uint8_t* payload, std::uint32_t length,
                                TextParameterList& arguments, Utf8String& out) {
  const std::uint8_t* end = payload + length;
  std::int32_t index = 0;
  std::int32_t row = 0;
  int used = 0;
  int n = 0;
  const bool read = nounList_ != nullptr && (n = DecodeInteger(payload, end, arguments, &index, true)) != 0 &&
                    (used = n, n = DecodeInteger(payload + used, end, arguments, &row, true)) != 0;
  if (!read || index < 0 || static_cast<std::size_t>(index) >= nounList_->size()) {
    CopyMacro(MC::kFixed, payload, length, out);
    return static_cast<int>(length) > 0 ? static_cast<int>(length) : 1;
  }
  // A local text: the phrase may itself hold fixed phrases.
  Utf8String phrase;
  switch (LookUpSheetText((*nounList_)[static_cast<std::size_t>(index)], row, -1, arguments, phrase)) {
    case SheetTextResult::kOk:
      out.Append(nounPrefix_);
      out.Append(phrase);
      out.Append(nounSuffix_);
      return static_cast<int>(length);
    case SheetTextResult::kNotFound:
      CopyMacro(MC::kFixed, payload, length, out);
      return static_cast<int>(length) > 0 ? static_cast<int>(length) : 1;
    default:
      return 0;
  }
}

}  // namespace Component::Text
