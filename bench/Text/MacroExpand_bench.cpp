// Expansion of a typical message text of the game: encoded macro text with a
// noun from the item sheet (English article and vowel rule) and a number
// variable, expanded by the text module as the message windows do every
// frame they show it; against building the same text with std::string from
// the same rows kept in plain containers. The sheets are written with the
// sheet writer and read through the data-sheet module before timing. Ends
// with a summary of ratios; run with --benchmark_repetitions=N (medians are
// used).
//
// First measurement (one core of a shared machine, medians of 3): 418 ns a
// message against 41 ns (10.3). perf: spread over the decoder (integers,
// ranges), the string's growth and appends, number formatting through
// vsnprintf and the noun's article search.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "Component/source/Text/Localize/ExcelSheetSource.h"
#include "Component/source/Text/MacroEncoder.h"
#include "Component/source/Text/TextModule.h"
#include "Component/source/Text/TextParameter.h"
#include "bench/Misc/RatioSummary.h"
#include "support/ServeFileThread.h"
#include "tools/Sheet/SheetWriter.h"
#include "yorb/File/DataPath.h"

namespace {

using Tools::Sheet::SheetValue;
using Yorb::Misc::Utf8String;

constexpr std::int32_t kEnglish = 1;
constexpr std::int32_t kCount = 42;
constexpr int kArticleColumns = 48;
// Source of the message (stored encoded, as the text sheets hold it).
constexpr const char kMessage[] = "You got <ennoun(item,1,2,1,1)>! You now carry <num(lnum1)> of them.";
constexpr const char kExpected[] = "You got an apple! You now carry 42 of them.";

// The article row of an English noun: id, then texts by column (4 and 5 a
// counted noun without and with a number, 7 and 8 the same before a vowel).
std::string ArticleRow(std::uint32_t id, const std::vector<std::pair<int, std::string>>& texts) {
  std::vector<std::string> types(kArticleColumns, "str");
  types[0] = "u32";
  std::vector<SheetValue> values(kArticleColumns, SheetValue::Bytes(""));
  values[0] = SheetValue::Int(id);
  for (const auto& [column, text] : texts) values[static_cast<std::size_t>(column)] = SheetValue::Bytes(text);
  return Tools::Sheet::EncodeRow(types, values);
}

// The item sheet and the article sheet on a temporary data root, read by a
// data-sheet module over a resource module whose file thread is served on
// this thread; a text module over them in English.
class TextSetUp {
 public:
  TextSetUp()
      : root_(std::filesystem::temp_directory_path() / ("corvane_bench_text_" + std::to_string(::getpid()))),
        thread_(100, 1000),
        resources_(&thread_, 1000),
        excel_(&resources_),
        source_(&excel_),
        text_(&source_) {
    Yorb::File::SetDataRoot(Utf8String(root_.string().c_str()));
    const std::vector<std::string> itemTypes = {"u32", "str", "str", "s8"};
    Tools::Sheet::SheetDefinition item = Definition("item", itemTypes);
    item.param = "[SHEET|DEF;1][NOUN|SGL;1/PLR;2/VOW;3/CNT;=0]";
    Write(item, {Tools::Sheet::EncodeRow(itemTypes, {SheetValue::Int(1), SheetValue::Bytes("sword"),
                                                     SheetValue::Bytes("swords"), SheetValue::Int(0)}),
                 Tools::Sheet::EncodeRow(itemTypes, {SheetValue::Int(2), SheetValue::Bytes("apple"),
                                                     SheetValue::Bytes("apples"), SheetValue::Int(1)})});
    std::vector<std::string> articleTypes(kArticleColumns, "str");
    articleTypes[0] = "u32";
    Write(Definition("xtx/attributive", articleTypes),
          {ArticleRow(1, {{4, "a "}, {5, "[n] "}, {7, "an "}, {8, "[n] "}}),
           ArticleRow(2, {{4, "the "}, {5, "the [n] "}, {7, "the "}, {8, "the [n] "}})});
    Tools::Sheet::WriteFileBytes(root_.string() + "/list.xml", Tools::Sheet::BuildSheetList(definitions_));
    excel_.SetLanguage(&kEnglish);
    excel_.AddSheetListByPath(Utf8String("/list.xml"));
    Pump();
    Component::Text::MacroEncoder::SetEcho(false);
    encoded_ = text_.Encode(Utf8String(kMessage));
    locals_.AppendNumber(kCount);
    // Rows come on demand: expand until they are all there.
    for (int round = 0; round < 10 && !Expand().Equals(kExpected); ++round) Pump();
  }
  // The members go in reverse order: the text module and the sheets let go of
  // their rows before the resource module goes.
  ~TextSetUp() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  Utf8String Expand() {
    Utf8String out;
    text_.DecodeText(encoded_, locals_, out);
    return out;
  }
  bool Ready() { return Expand().Equals(kExpected); }

 private:
  static Tools::Sheet::SheetDefinition Definition(const std::string& name,
                                                  const std::vector<std::string>& types) {
    Tools::Sheet::SheetDefinition definition;
    definition.name = name;
    definition.types = types;
    for (std::size_t i = 0; i < types.size(); ++i) definition.indexes.push_back(std::to_string(i));
    definition.columnCount = std::to_string(types.size());
    definition.columnMax = std::to_string(types.size());
    definition.cache = "10";
    return definition;
  }
  void Write(Tools::Sheet::SheetDefinition definition, const std::vector<std::string>& rows) {
    const Tools::Sheet::BlockFiles files = Tools::Sheet::BuildBlock(rows);
    std::string base = definition.name;
    for (char& c : base) {
      if (c == '/') c = '_';
    }
    Tools::Sheet::WriteFileBytes(root_.string() + "/" + base + ".dat", files.data);
    Tools::Sheet::WriteFileBytes(root_.string() + "/" + base + ".off", files.offsets);
    Tools::Sheet::WriteFileBytes(root_.string() + "/" + base + ".enable",
                                 Tools::Sheet::BuildEnable({{1, static_cast<std::uint32_t>(rows.size())}}));
    definition.blocks.push_back(Tools::Sheet::BlockDefinition{
        "/" + base + ".dat", "1", std::to_string(rows.size()), "/" + base + ".off", "/" + base + ".enable"});
    definitions_.push_back(definition);
  }
  void Pump() {
    ResourceTest::ServeUntilSettled(thread_, resources_, 50, [this] { excel_.Update(); });
  }

  std::filesystem::path root_;
  Component::Resource::FileThread thread_;
  Component::Resource::ResourceModule resources_;
  Component::Excel::ExcelModule excel_;
  Component::Text::Localize::ExcelSheetSource source_;
  Component::Text::TextModule text_;
  std::vector<Tools::Sheet::SheetDefinition> definitions_;
  Utf8String encoded_;
  Component::Text::TextParameterList locals_;
};

void BM_TextModule_Expand(benchmark::State& state) {
  TextSetUp setUp;
  if (!setUp.Ready()) {
    state.SkipWithError(("the text expanded to \"" + setUp.Expand().ToStdString() + "\"").c_str());
    return;
  }
  for (auto _ : state) {
    Utf8String out = setUp.Expand();
    benchmark::DoNotOptimize(out.GetBuffer());
  }
}

// The same message built by hand: the noun's row and the article's texts
// looked up in hash maps, the count formatted, the pieces appended.
void BM_StdString_Build(benchmark::State& state) {
  struct Noun {
    std::string singular;
    std::string plural;
    bool vowel;
  };
  const std::unordered_map<std::uint32_t, Noun> items = {{1, {"sword", "swords", false}},
                                                         {2, {"apple", "apples", true}}};
  const std::unordered_map<std::uint32_t, std::vector<std::string>> articles = {
      {1, {"", "", "", "", "a ", "[n] ", "", "an ", "[n] "}},
      {2, {"", "", "", "", "the ", "the [n] ", "", "the ", "the [n] "}}};
  const std::int32_t count = kCount;
  for (auto _ : state) {
    const Noun& noun = items.at(2);
    const std::string& article = articles.at(1)[noun.vowel ? 7 : 4];
    std::string out = "You got ";
    out += article;
    out += noun.singular;
    out += "! You now carry ";
    out += std::to_string(count);
    out += " of them.";
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(BM_TextModule_Expand);
BENCHMARK(BM_StdString_Build);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Message text with a noun and a number variable");
  summary.PrintRatio("text module expansion / std::string building", "BM_TextModule_Expand",
                     "BM_StdString_Build");
  benchmark::Shutdown();
  return 0;
}
