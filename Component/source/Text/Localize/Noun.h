#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Text/Localize/SheetSource.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Text::Localize {

// What the text module asks to compose.
struct NounRequest {
  Yorb::Misc::Utf8String sheetName;
  std::int32_t entry = 0;  // column set, zero-based
  std::int32_t row = 0;
  std::int32_t count = 0;
  std::int32_t article = 0;          // row of "xtx/attributive"
  std::int32_t grammaticalCase = 0;  // German, zero-based
};

// Fields of a column set; not every language uses every field.
enum NounField : int { kSgl = 0, kPlr, kVow, kCnt, kDef, kGen, kSgg, kPlg, kFieldCount };

// Header keywords of the "NOUN" parameter, in parser order.
enum NounKeyword : int {
  kKeywordSet = 0,
  kKeywordSgl = 1,
  kKeywordSgg = 2,
  kKeywordPlr = 3,
  kKeywordPlg = 4,
  kKeywordGen = 5,
  kKeywordVow = 6,
  kKeywordCnt = 7,
  kKeywordDef = 8,
};

// A language's composer of noun phrases over one noun sheet and the article
// sheet. The sheet's "NOUN" header says which columns hold what.
class Noun {
 public:
  static constexpr std::int32_t kUnset = 268435455;
  using ColumnSet = std::array<std::int32_t, kFieldCount>;

  Noun(Sheet* nouns, Sheet* articles);
  virtual ~Noun();
  Noun(const Noun&) = delete;
  Noun& operator=(const Noun&) = delete;

  virtual bool Compose(const NounRequest& request, Yorb::Misc::Utf8String& out) = 0;

  // One "keyword;value[;set]" item: the keyword index, -1 unknown, -2 a
  // wrong number of fields. Values written "=N" are stored as -1 - N.
  static int ParseAttribute(const Yorb::Misc::Utf8String& item, std::int32_t* value, std::int32_t* set);
  // A field's constant (negative source) or the signed byte in that column.
  static std::int32_t ReadFlag(const SheetRow& row, std::int32_t source);

  const std::vector<ColumnSet>& GetSets() const { return sets_; }

 protected:
  // Parses the header; only fields in `used` are stored.
  void ParseHeader(std::initializer_list<NounField> used);
  // The request's column set, or null when out of range.
  const ColumnSet* SetOf(const NounRequest& request) const;
  static bool ReadText(const SheetRow& row, std::int32_t column, Yorb::Misc::Utf8String* out);
  static bool ArticleText(const SheetRow& article, int column, Yorb::Misc::Utf8String* out);
  static void ReplaceCount(Yorb::Misc::Utf8String& text, std::int32_t count);

  Sheet* nouns_;
  Sheet* articles_;
  std::vector<ColumnSet> sets_;
};

class NounJa : public Noun {
 public:
  NounJa(Sheet* nouns, Sheet* articles);
  bool Compose(const NounRequest& request, Yorb::Misc::Utf8String& out) override;
};

class NounEn : public Noun {
 public:
  NounEn(Sheet* nouns, Sheet* articles);
  bool Compose(const NounRequest& request, Yorb::Misc::Utf8String& out) override;
};

class NounDe : public Noun {
 public:
  NounDe(Sheet* nouns, Sheet* articles);
  bool Compose(const NounRequest& request, Yorb::Misc::Utf8String& out) override;

 private:
  // Article rows 24, 25 and 26, fetched once.
  std::array<std::unique_ptr<SheetRow>, 3> declension_;
  bool declensionFetched_ = false;
};

class NounFr : public Noun {
 public:
  NounFr(Sheet* nouns, Sheet* articles);
  bool Compose(const NounRequest& request, Yorb::Misc::Utf8String& out) override;
};

}  // namespace Component::Text::Localize
