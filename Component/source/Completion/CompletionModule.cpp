#include "Component/source/Completion/CompletionModule.h"

#include "yorb/Misc/NumberText.h"
#include "yorb/Misc/StringFunctions.h"

namespace Component::Completion {

using Yorb::Misc::Utf8String;

namespace {

// Process-wide wrapping of completion texts (empty).
const Utf8String& Prefix() {
  static const Utf8String text;
  return text;
}
const Utf8String& Suffix() {
  static const Utf8String text;
  return text;
}

constexpr int kCategoryColumn = 0;
constexpr int kSourceColumn = 1;
constexpr int kDisplayColumnId = 0;
constexpr int kAlternativeColumnId = 1;
constexpr char kPlainMark = '@';
constexpr char kFixedMark = '#';
constexpr std::int32_t kPlainType = 0;

std::uint32_t KindOf(std::uint32_t code) {
  return code & 0xFF;
}
std::int32_t NumberOf(std::uint32_t code) {
  return static_cast<std::int32_t>(code >> 8);
}

bool ReadText(const Text::Localize::SheetRow& row, int column, Utf8String* out) {
  return column >= 0 && row.GetText(column, out);
}

}  // namespace

bool CompletionModule::CollatedLess::operator()(const Utf8String& a, const Utf8String& b) const {
  return Yorb::Misc::CompareCollatedStrings(a, b, true) < 0;
}

CompletionModule::CompletionModule(Text::Localize::SheetSource* sheets, Text::TextModuleInterface* text)
    : sheets_(sheets), text_(text) {}

CompletionModule::~CompletionModule() {
  if (text_ != nullptr && loaded_) text_->SetNounList(nullptr, Utf8String(), Utf8String());
}

const Utf8String* CompletionModule::Keep(const Utf8String& text) {
  texts_.push_back(text);
  return &texts_.back();
}

CategoryData* CompletionModule::GetCategoryData(std::int32_t category) const {
  if (category < 0 || static_cast<std::size_t>(category) >= categories_.size()) return nullptr;
  return categories_[static_cast<std::size_t>(category)].get();
}

std::int32_t CompletionModule::RecordSheetName(const Utf8String& name) {
  sheetNames_.push_back(name);
  loadedSheets_.insert(name);
  return static_cast<std::int32_t>(sheetNames_.size() - 1);
}

void CompletionModule::DefineCategory(std::int32_t number, std::unique_ptr<CategoryData> category,
                                      const Utf8String& display, const Utf8String& completion) {
  const std::size_t at = static_cast<std::size_t>(number);
  if (categories_.size() <= at) {
    categories_.resize(at + 1);
    names_.resize(at + 1, nullptr);
    codes_.resize(at + 1, kKindFreeText);
  }
  categories_[at] = std::move(category);
  names_[at] = Keep(display);
  codes_[at] = static_cast<std::uint32_t>(number) << 8 | kKindCategory;
  index_.emplace(completion, IndexEntry{names_[at], codes_[at]});
}

void CompletionModule::AddEntry(std::int32_t number, const Utf8String& display, const Utf8String& completion,
                                std::int32_t id) {
  CategoryData* category = GetCategoryData(number);
  if (category == nullptr) return;
  const Utf8String* kept = Keep(display);
  category->Add(kept, id);
  index_.emplace(completion, IndexEntry{kept, MakeCategoryKey(category->GetCategory(), id)});
  queried_ = false;
}

bool CompletionModule::Load(const Utf8String& sheetName) {
  if (loaded_) return true;
  Text::Localize::Sheet* sheet = sheets_ != nullptr ? sheets_->FindSheet(sheetName) : nullptr;
  if (sheet == nullptr) return false;
  const int displayColumn = sheet->GetColumnOfId(kDisplayColumnId);
  const int alternativeColumn = sheet->GetColumnOfId(kAlternativeColumnId);
  loadedSheets_.clear();
  loadedSheets_.insert(sheetName);
  for (int rowId : sheet->GetRowIds()) {
    std::unique_ptr<Text::Localize::SheetRow> row = sheet->GetRow(rowId);
    if (row == nullptr) continue;
    Utf8String source;
    Utf8String display;
    Utf8String alternative;
    std::int64_t categoryNumber = 0;
    row->GetText(kSourceColumn, &source);
    if (!row->GetInteger(kCategoryColumn, &categoryNumber)) continue;
    ReadText(*row, displayColumn, &display);
    ReadText(*row, alternativeColumn, &alternative);
    const Utf8String& completion = alternative.IsEmpty() ? display : alternative;
    // Categories are numbered from 1 in the sheet.
    if (categoryNumber < 1 || categoryNumber > kMaxCategories) continue;
    const std::int32_t number = static_cast<std::int32_t>(categoryNumber - 1);
    if (source.IsEmpty()) {
      AddEntry(number, display, completion, rowId);
      continue;
    }
    const int hash = source.ReverseFind(Utf8String("#"));
    const std::int32_t fixedValue = hash >= 0 ? Yorb::Misc::StringToInt(source.SubString(hash + 1), 10) : 0;
    const char mark = source.GetByteAt(0);
    if (mark == kPlainMark) {
      DefineCategory(number, std::make_unique<CategoryData>(kPlainType), display, completion);
    } else if (mark == kFixedMark) {
      DefineCategory(
          number, std::make_unique<CategoryDataCache>(kKindFreeText, static_cast<std::uint32_t>(fixedValue)),
          display, completion);
    } else if (fixedValue != 0) {
      const Utf8String backing = hash >= 0 ? source.SubString(0, hash) : source;
      const std::int32_t nameIndex = RecordSheetName(backing);
      DefineCategory(number,
                     std::make_unique<CategoryDataCache>(nameIndex, static_cast<std::uint32_t>(fixedValue)),
                     display, completion);
    } else {
      const std::int32_t nameIndex = RecordSheetName(source);
      DefineCategory(number, std::make_unique<CategoryData>(nameIndex), display, completion);
      Text::Localize::Sheet* phrases = sheets_->FindSheet(source);
      if (phrases == nullptr) continue;
      const int column = phrases->GetDefaultColumn();
      for (int phraseId : phrases->GetRowIds()) {
        std::unique_ptr<Text::Localize::SheetRow> phraseRow = phrases->GetRow(phraseId);
        Utf8String text;
        if (phraseRow != nullptr && phraseRow->GetText(column, &text)) AddEntry(number, text, text, phraseId);
      }
    }
  }
  bool any = false;
  for (const auto& c : categories_) any = any || c != nullptr;
  if (!any) return false;
  if (text_ != nullptr) text_->SetNounList(&sheetNames_, Prefix(), Suffix());
  loaded_ = true;
  return true;
}

void CompletionModule::AddPhrase(std::int32_t category, const Utf8String& text, std::int32_t phraseIndex) {
  CategoryData* data = GetCategoryData(category);
  if (data == nullptr) return;
  if (auto* cache = dynamic_cast<CategoryDataCache*>(data)) {
    CategoryDataCache::Entry* entry = cache->AddText(text, phraseIndex);
    if (entry == nullptr) return;
    // The entry may be a reused one: drop what the index held for it.
    for (auto it = index_.begin(); it != index_.end();) {
      it = it->second.display == &entry->text ? index_.erase(it) : std::next(it);
    }
    index_.emplace(entry->text, IndexEntry{&entry->text, entry->key});
  } else {
    const Utf8String* kept = Keep(text);
    data->Add(kept, phraseIndex);
    index_.emplace(text, IndexEntry{kept, MakeCategoryKey(data->GetCategory(), phraseIndex)});
  }
  queried_ = false;
}

const std::vector<const Utf8String*>& CompletionModule::GetCategory(std::int32_t category,
                                                                    std::span<const std::uint32_t>* codes) {
  CategoryData* data = GetCategoryData(category);
  if (data == nullptr) {
    if (codes != nullptr) *codes = {};
    return empty_;
  }
  const std::vector<const Utf8String*>& items = data->GetItems();
  if (codes != nullptr) {
    const std::uint32_t* first = data->GetKey(0);
    *codes = first != nullptr ? std::span<const std::uint32_t>(first, data->GetKeyCount())
                              : std::span<const std::uint32_t>();
  }
  return items;
}

const std::vector<const Utf8String*>& CompletionModule::Query(const Utf8String& text,
                                                              std::span<const std::uint32_t>* codes) {
  if (text.IsEmpty()) {
    if (codes != nullptr) *codes = std::span<const std::uint32_t>(codes_);
    return names_;
  }
  if (!queried_ || !text.Equals(lastQuery_)) {
    lastQuery_ = text;
    queried_ = true;
    resultTexts_.clear();
    resultCodes_.clear();
    const std::uint32_t n = text.GetByteLength();
    for (const auto& [completion, entry] : index_) {
      if (completion.GetByteLength() >= n &&
          Utf8String::CompareBytes(completion.GetBuffer(), text.GetBuffer(), n) == 0) {
        resultTexts_.push_back(entry.display);
        resultCodes_.push_back(entry.code);
      }
    }
  }
  if (codes != nullptr) {
    *codes = resultCodes_.empty() ? std::span<const std::uint32_t>()
                                  : std::span<const std::uint32_t>(resultCodes_);
  }
  return resultTexts_;
}

std::int32_t CompletionModule::GetCodeText(std::span<const std::uint32_t> codes, std::int32_t position,
                                           Utf8String& out) {
  if (position < 0 || static_cast<std::size_t>(position) >= codes.size()) return -3;
  const std::uint32_t code = codes[static_cast<std::size_t>(position)];
  if (KindOf(code) == kKindCategory) return NumberOf(code);
  if (KindOf(code) == kKindFreeText) {
    // The text at that position of the last results.
    if (codes.data() == resultCodes_.data() && static_cast<std::size_t>(position) < resultTexts_.size()) {
      out = *resultTexts_[static_cast<std::size_t>(position)];
    }
    return -2;
  }
  const Utf8String reference = Utf8String::Format("<fixed(%u,%d)>", KindOf(code), NumberOf(code));
  out = text_ != nullptr ? text_->EncodeBytes(reference.GetBuffer()) : reference;
  return -1;
}

std::int32_t CompletionModule::GetCodeCount(std::uint32_t code) {
  if (KindOf(code) == kKindCategory) {
    CategoryData* data = GetCategoryData(NumberOf(code));
    return data != nullptr ? static_cast<std::int32_t>(data->GetItems().size()) : 0;
  }
  return KindOf(code) == kKindFreeText ? -2 : -1;
}

void CompletionModule::Wrap(const Utf8String& text, Utf8String& out) {
  out = Prefix();
  out.Append(text);
  out.Append(Suffix());
}

}  // namespace Component::Completion
