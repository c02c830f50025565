#include "Component/source/Text/Localize/Localize.h"

namespace Component::Text::Localize {

namespace {

enum Language : int { kJapanese = 0, kEnglish = 1, kGerman = 2, kFrench = 3 };

}  // namespace

Localize::Localize(SheetSource* sheets) : sheets_(sheets) {}
Localize::~Localize() = default;

void Localize::OnLanguageChanged() {
  cache_.clear();
  // The sheets are read again for the new language: the article sheet found
  // for the old one is gone with them.
  articles_ = nullptr;
}

bool Localize::GetNounText(const NounRequest& request, Yorb::Misc::Utf8String& out) {
  const auto it = cache_.find(request.sheetName);
  if (it != cache_.end()) return it->second->Compose(request, out);
  if (sheets_ == nullptr) return false;
  Sheet* nouns = sheets_->FindSheet(request.sheetName);
  if (nouns == nullptr) return false;
  if (articles_ == nullptr) articles_ = sheets_->FindSheet(Yorb::Misc::Utf8String(kArticleSheet));
  if (articles_ == nullptr) return false;
  std::unique_ptr<Noun> noun;
  switch (sheets_->GetLanguage()) {
    case kEnglish:
      noun = std::make_unique<NounEn>(nouns, articles_);
      break;
    case kGerman:
      noun = std::make_unique<NounDe>(nouns, articles_);
      break;
    case kFrench:
      noun = std::make_unique<NounFr>(nouns, articles_);
      break;
    default:
      noun = std::make_unique<NounJa>(nouns, articles_);
      break;
  }
  Noun* composer = noun.get();
  cache_.emplace(request.sheetName, std::move(noun));
  return composer->Compose(request, out);
}

}  // namespace Component::Text::Localize
