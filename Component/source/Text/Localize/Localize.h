#pragma once

#include <map>
#include <memory>

#include "Component/source/Text/Localize/Noun.h"
#include "Component/source/Text/Localize/SheetSource.h"

namespace Component::Text::Localize {

// Composes localised noun phrases ("the 3 swords", "des Schwertes", ...)
// with a composer per noun sheet for the current language. The result is
// still encoded text, expanded further by the text module.
class Localize {
 public:
  static constexpr const char* kArticleSheet = "xtx/attributive";

  explicit Localize(SheetSource* sheets);
  virtual ~Localize();
  Localize(const Localize&) = delete;
  Localize& operator=(const Localize&) = delete;

  bool GetNounText(const NounRequest& request, Yorb::Misc::Utf8String& out);
  bool TransformNoun(const NounRequest& request, Yorb::Misc::Utf8String& out) {
    return GetNounText(request, out);
  }
  // The data-sheet language changed: every composer is rebuilt on next use.
  virtual void OnLanguageChanged();

 private:
  SheetSource* sheets_;
  Sheet* articles_ = nullptr;
  std::map<Yorb::Misc::Utf8String, std::unique_ptr<Noun>> cache_;
};

}  // namespace Component::Text::Localize
