#include "Component/source/Text/Localize/Noun.h"

#include <algorithm>
#include <limits>

#include "yorb/Misc/NumberText.h"
#include "yorb/Misc/SplitAtSeparator.h"

namespace Component::Text::Localize {

using Yorb::Misc::Utf8String;

namespace {

constexpr const char* kHeaderName = "NOUN";
// More sets than this in a header is taken as a broken header.
constexpr std::int32_t kMaxSets = 64;

constexpr const char* kKeywords[] = {"SET", "SGL", "SGG", "PLR", "PLG", "GEN", "VOW", "CNT", "DEF"};

NounField FieldOf(int keyword) {
  switch (keyword) {
    case kKeywordSgl:
      return kSgl;
    case kKeywordSgg:
      return kSgg;
    case kKeywordPlr:
      return kPlr;
    case kKeywordPlg:
      return kPlg;
    case kKeywordGen:
      return kGen;
    case kKeywordVow:
      return kVow;
    case kKeywordCnt:
      return kCnt;
    default:
      return kDef;
  }
}

// Article columns used by the composers.
constexpr int kJaSingularColumn = 1;
constexpr int kJaCounterColumn = 2;
constexpr int kEnArticleBase = 4;
constexpr int kFrArticleBase = 28;
constexpr int kDeCaseBase = 11;
constexpr int kDeEndingRowBase = 26;
constexpr int kDePluralGender = 3;
constexpr int kDeDeclensionRows[] = {24, 25, 26};
constexpr int kDeDefiniteArticle = 2;

// Article columns are worked out in 64 bits from flags and cases that may lie
// anywhere in the int range; a column outside it names nothing (-1).
int ArticleColumn(std::int64_t value) {
  return value >= 0 && value <= std::numeric_limits<std::int32_t>::max() ? static_cast<int>(value) : -1;
}

}  // namespace

Noun::Noun(Sheet* nouns, Sheet* articles) : nouns_(nouns), articles_(articles) {}
Noun::~Noun() = default;

int Noun::ParseAttribute(const Utf8String& item, std::int32_t* value, std::int32_t* set) {
  std::vector<Utf8String> pieces;
  Yorb::Misc::SplitAtSeparator(item, Utf8String(";"), pieces);
  std::vector<Utf8String> fields;
  for (Utf8String& p : pieces) {
    if (!p.IsEmpty()) fields.push_back(p);
  }
  if (fields.size() != 2 && fields.size() != 3) return -2;
  int keyword = -1;
  for (int i = 0; i < static_cast<int>(std::size(kKeywords)); ++i) {
    if (fields[0].Equals(kKeywords[i])) keyword = i;
  }
  if (keyword < 0) return -1;
  const std::int32_t number = Yorb::Misc::StringToInt(fields[1], 10);
  *value = fields[1].GetByteAt(0) == '=' ? -1 - number : number;
  *set = fields.size() == 3 ? Yorb::Misc::StringToInt(fields[2], 10) - 1 : 0;
  return keyword;
}

std::int32_t Noun::ReadFlag(const SheetRow& row, std::int32_t source) {
  if (source < 0) return -1 - source;
  std::int64_t v = 0;
  if (!row.GetInteger(source, &v)) return 0;
  return static_cast<std::int8_t>(v);
}

void Noun::ParseHeader(std::initializer_list<NounField> used) {
  Utf8String header;
  if (nouns_ == nullptr || !nouns_->GetParam(kHeaderName, &header)) return;
  ColumnSet blank;
  blank.fill(kUnset);
  for (const Utf8String& item : Yorb::Misc::SplitAtSeparator(header, Utf8String("/"))) {
    std::int32_t value = 0;
    std::int32_t set = 0;
    const int keyword = ParseAttribute(item, &value, &set);
    if (keyword < 0) continue;
    if (keyword == kKeywordSet) {
      // A later "SET" replaces the sets made so far.
      if (value > 0 && value <= kMaxSets) sets_.assign(static_cast<std::size_t>(value), blank);
      continue;
    }
    if (sets_.empty()) sets_.push_back(blank);
    if (set < 0 || static_cast<std::size_t>(set) >= sets_.size()) continue;
    const NounField field = FieldOf(keyword);
    if (std::find(used.begin(), used.end(), field) == used.end()) continue;
    sets_[static_cast<std::size_t>(set)][field] = value;
  }
}

const Noun::ColumnSet* Noun::SetOf(const NounRequest& request) const {
  if (request.entry < 0 || static_cast<std::size_t>(request.entry) >= sets_.size()) return nullptr;
  return &sets_[static_cast<std::size_t>(request.entry)];
}

bool Noun::ReadText(const SheetRow& row, std::int32_t column, Utf8String* out) {
  if (column < 0 || column == kUnset) return false;
  return row.GetText(column, out);
}

bool Noun::ArticleText(const SheetRow& article, int column, Utf8String* out) {
  return column >= 0 && article.GetText(column, out);
}

void Noun::ReplaceCount(Utf8String& text, std::int32_t count) {
  text.ReplaceAll(Utf8String("[n]"), Utf8String::Format("%d", count));
}

NounJa::NounJa(Sheet* nouns, Sheet* articles) : Noun(nouns, articles) {
  ParseHeader({kSgl});
  if (sets_.empty()) {
    ColumnSet set;
    set.fill(kUnset);
    set[kSgl] = nouns_ != nullptr ? nouns_->GetDefaultColumn() : kUnset;
    sets_.push_back(set);
  }
}

bool NounJa::Compose(const NounRequest& request, Utf8String& out) {
  const ColumnSet* set = SetOf(request);
  if (set == nullptr) return false;
  std::unique_ptr<SheetRow> noun = nouns_->GetRow(request.row);
  std::unique_ptr<SheetRow> article = articles_->GetRow(request.article);
  if (noun == nullptr || article == nullptr) return false;
  Utf8String result;
  Utf8String text;
  if (!ArticleText(*article, request.count > 1 ? kJaCounterColumn : kJaSingularColumn, &result)) return false;
  if (request.count > 1) ReplaceCount(result, request.count);
  if (!ReadText(*noun, (*set)[kSgl], &text)) return false;
  result.Append(text);
  out = result;
  return true;
}

NounEn::NounEn(Sheet* nouns, Sheet* articles) : Noun(nouns, articles) {
  ParseHeader({kSgl, kPlr, kVow, kCnt, kDef});
}

bool NounEn::Compose(const NounRequest& request, Utf8String& out) {
  const ColumnSet* set = SetOf(request);
  if (set == nullptr) return false;
  std::unique_ptr<SheetRow> noun = nouns_->GetRow(request.row);
  std::unique_ptr<SheetRow> article = articles_->GetRow(request.article);
  if (noun == nullptr || article == nullptr) return false;
  const std::int32_t vow = ReadFlag(*noun, (*set)[kVow]);
  const std::int32_t cnt = ReadFlag(*noun, (*set)[kCnt]);
  Utf8String result;
  Utf8String text;
  if (cnt != 0) {
    if (!ReadText(*noun, (*set)[kSgl], &result)) return false;
  } else {
    const int column =
        ArticleColumn(kEnArticleBase + 3 * static_cast<std::int64_t>(vow) + (request.count != 1 ? 1 : 0));
    if (!ArticleText(*article, column, &result)) return false;
    if (!ReadText(*noun, (*set)[request.count == 1 ? kSgl : kPlr], &text)) return false;
    result.Append(text);
  }
  ReplaceCount(result, request.count);
  out = result;
  return true;
}

NounFr::NounFr(Sheet* nouns, Sheet* articles) : Noun(nouns, articles) {
  ParseHeader({kSgl, kPlr, kVow, kGen, kCnt, kDef});
}

bool NounFr::Compose(const NounRequest& request, Utf8String& out) {
  const ColumnSet* set = SetOf(request);
  if (set == nullptr) return false;
  std::unique_ptr<SheetRow> noun = nouns_->GetRow(request.row);
  std::unique_ptr<SheetRow> article = articles_->GetRow(request.article);
  if (noun == nullptr || article == nullptr) return false;
  const std::int32_t vow = ReadFlag(*noun, (*set)[kVow]);
  const std::int32_t gen = ReadFlag(*noun, (*set)[kGen]);
  const std::int32_t cnt = ReadFlag(*noun, (*set)[kCnt]);
  const std::int32_t def = ReadFlag(*noun, (*set)[kDef]);
  const std::int64_t base = kFrArticleBase + 4 * (vow + 2 * static_cast<std::int64_t>(gen));
  std::int64_t column = base + 1;
  NounField textField = kSgl;
  if (def != 0) {
    column = base;
  } else if (cnt == 0) {
    column = base + 3;
  } else if (request.count > 1) {
    column = base + 2;
    textField = kPlr;
  }
  Utf8String result;
  Utf8String text;
  if (!ArticleText(*article, ArticleColumn(column), &result)) return false;
  if (!ReadText(*noun, (*set)[textField], &text)) return false;
  result.Append(text);
  ReplaceCount(result, request.count);
  out = result;
  return true;
}

NounDe::NounDe(Sheet* nouns, Sheet* articles) : Noun(nouns, articles) {
  ParseHeader({kSgl, kPlr, kGen, kSgg, kPlg, kCnt, kDef});
}

bool NounDe::Compose(const NounRequest& request, Utf8String& out) {
  const ColumnSet* set = SetOf(request);
  if (set == nullptr) return false;
  std::unique_ptr<SheetRow> noun = nouns_->GetRow(request.row);
  std::unique_ptr<SheetRow> article = articles_->GetRow(request.article);
  if (noun == nullptr || article == nullptr) return false;
  std::int32_t gen = ReadFlag(*noun, (*set)[kGen]);
  const std::int32_t def = ReadFlag(*noun, (*set)[kDef]);
  const std::int64_t column = kDeCaseBase + 4 * static_cast<std::int64_t>(request.grammaticalCase);
  Utf8String nounText;
  std::int32_t declensionClass = 0;
  if (request.count == 1) {
    if (!ReadText(*noun, (*set)[kSgl], &nounText)) return false;
    declensionClass = ReadFlag(*noun, (*set)[kSgg]);
  } else {
    if (!ReadText(*noun, (*set)[kPlr], &nounText)) return false;
    declensionClass = ReadFlag(*noun, (*set)[kPlg]);
    gen = kDePluralGender;
  }
  const int genderColumn = ArticleColumn(gen + column);
  Utf8String result;
  const std::int64_t endingRow = static_cast<std::int64_t>(declensionClass) + kDeEndingRowBase;
  std::unique_ptr<SheetRow> ending = endingRow <= std::numeric_limits<std::int32_t>::max()
                                         ? articles_->GetRow(static_cast<int>(endingRow))
                                         : nullptr;
  if (ending != nullptr) {
    if (def == 0 && !ArticleText(*article, genderColumn, &result)) return false;
    result.Append(nounText);
    Utf8String suffix;
    if (!ArticleText(*ending, genderColumn, &suffix)) return false;
    if (result.Find(Utf8String("[p]")) >= 0) {
      result.ReplaceAll(Utf8String("[p]"), suffix);
    } else {
      result.Append(suffix);
    }
  }
  if (!declensionFetched_) {
    for (std::size_t i = 0; i < declension_.size(); ++i)
      declension_[i] = articles_->GetRow(kDeDeclensionRows[i]);
    declensionFetched_ = true;
  }
  bool complete = declension_[0] != nullptr && declension_[1] != nullptr && declension_[2] != nullptr;
  if (complete) {
    Utf8String pa;
    Utf8String a;
    const SheetRow& aRow = request.article == kDeDefiniteArticle ? *declension_[1] : *declension_[2];
    complete = ArticleText(*declension_[0], genderColumn, &pa) && ArticleText(aRow, genderColumn, &a);
    if (complete) {
      result.ReplaceAll(Utf8String("[pa]"), pa);
      result.ReplaceAll(Utf8String("[a]"), a);
    }
  }
  ReplaceCount(result, request.count);
  out = result;
  return complete;
}

}  // namespace Component::Text::Localize
