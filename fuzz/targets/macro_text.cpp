// Encoded text with macros: the decoder's walk over values, operators and
// nested macros; then the text module's handlers and the noun composers of
// every language over a small sheet set made from the input.
//
// The input up to its first NUL is the encoded text; it is decoded by the
// plain decoder and by the text module, and it is also the text of a sheet
// cell and of a noun, which fixed macros then expand (sheet cells, nouns of
// each language and fixed phrases). The bytes after the NUL, up to the next
// one, replace the noun sheet's "NOUN" header.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Component/source/Text/Localize/TableSheets.h"
#include "Component/source/Text/MacroDecoder.h"
#include "Component/source/Text/MacroEncoder.h"
#include "Component/source/Text/TextModule.h"
#include "Component/source/Text/TextParameter.h"

namespace {

using Component::Text::TextModule;
using Component::Text::TextParameterList;
using Component::Text::Localize::Testing::Cell;
using Component::Text::Localize::Testing::FillNounSheets;
using Component::Text::Localize::Testing::NumberCell;
using Component::Text::Localize::Testing::TableSheets;
using Component::Text::Localize::Testing::TextCell;
using Component::Text::Localize::Testing::TextRowOf;
using Yorb::Misc::Utf8String;

constexpr int kLanguages = 4;
constexpr int kCellRow = 7;
constexpr int kNounRow = 3;

// Texts that reach the cell, the nouns and the fixed phrases of the set.
const char* const kProbes[] = {
    "[<sheet(misc,7,255,5,word)>]",
    "<sheet(misc,7,1)>",
    "<janoun(item,1,3,2,1)>",
    "<ennoun(item,1,3,1,1)>",
    "<ennoun(item,2,3,4,1)>",
    "<denoun(item,2,3,1,2,1)>",
    "<denoun(item,1,3,3,1,1)>",
    "<frnoun(item,1,3,2,1)>",
    "<fixed(0,7)>",
    "<fixed(1,3)>",
    "<ennoun(item,1,3,1,1,lnum1)>",
};

void RunTextModule(const std::string& text, const std::string& header) {
  static const std::vector<Utf8String> nounList{Utf8String("misc"), Utf8String("item")};
  TableSheets sheets;
  TextModule module(&sheets);
  module.SetNounList(&nounList, Utf8String("{"), Utf8String("}"));
  std::vector<Utf8String> probes;
  Component::Text::MacroEncoder::SetEcho(false);
  for (const char* probe : kProbes) probes.push_back(module.Encode(Utf8String(probe)));
  for (int language = 0; language < kLanguages; ++language) {
    FillNounSheets(sheets, language);
    auto& item = sheets.sheets["item"];
    if (!header.empty()) item.params["NOUN"] = header;
    std::vector<Cell> noun = TextRowOf(kNounRow, {text, text});
    for (int flag : {1, 0, 1, 2}) noun.push_back(NumberCell(Component::Text::Localize::kColumnInt8, flag));
    item.rows[kNounRow] = noun;
    auto& misc = sheets.sheets["misc"];
    misc.defaultColumn = 1;
    misc.columnOfId = {{0, 1}};
    misc.rows[kCellRow] = {NumberCell(Component::Text::Localize::kColumnInt32, kCellRow), TextCell(text)};
    module.GetLocalize().OnLanguageChanged();

    TextParameterList locals;
    locals.AppendNumber(3);
    locals.AppendString(Utf8String("two"));
    Utf8String out;
    module.DecodeText(Utf8String(text), locals, out);
    for (const Utf8String& probe : probes) {
      TextParameterList arguments;
      arguments.AppendNumber(language);
      Utf8String expanded;
      module.DecodeText(probe, arguments, expanded);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 16) return 0;
  Component::Text::MacroDecoder decoder;
  Component::Text::TextParameterList locals;
  Yorb::Misc::Utf8String out;
  decoder.DecodeBytes(data, static_cast<std::uint32_t>(size), locals, out);
  std::uint32_t value = 0;
  Component::Text::DecodeMacroInteger(data, data + size, &value);

  const auto* bytes = reinterpret_cast<const char*>(data);
  const auto* nul = static_cast<const char*>(std::memchr(bytes, 0, size));
  const std::string text(bytes, nul != nullptr ? nul : bytes + size);
  std::string header;
  if (nul != nullptr) {
    const char* rest = nul + 1;
    const auto* next =
        static_cast<const char*>(std::memchr(rest, 0, static_cast<std::size_t>(bytes + size - rest)));
    header.assign(rest, next != nullptr ? next : bytes + size);
  }
  RunTextModule(text, header);
  return 0;
}
