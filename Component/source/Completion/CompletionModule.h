#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "Component/source/Completion/CategoryData.h"
#include "Component/source/Text/Localize/SheetSource.h"
#include "Component/source/Text/TextModule.h"
#include "yorb/Misc/NonCopyable.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Completion {

class CompletionModuleInterface {
 public:
  virtual ~CompletionModuleInterface() = default;
  virtual void AddPhrase(std::int32_t category, const Yorb::Misc::Utf8String& text,
                         std::int32_t phraseIndex) = 0;
  virtual const std::vector<const Yorb::Misc::Utf8String*>& GetCategory(
      std::int32_t category, std::span<const std::uint32_t>* codes) = 0;
  virtual const std::vector<const Yorb::Misc::Utf8String*>& Query(const Yorb::Misc::Utf8String& text,
                                                                  std::span<const std::uint32_t>* codes) = 0;
  virtual std::int32_t GetCodeText(std::span<const std::uint32_t> codes, std::int32_t position,
                                   Yorb::Misc::Utf8String& out) = 0;
  virtual std::int32_t GetCodeCount(std::uint32_t code) = 0;
  virtual void Wrap(const Yorb::Misc::Utf8String& text, Yorb::Misc::Utf8String& out) = 0;
};

// Prefix completion over the fixed phrases the data sheets define: a sorted
// index of every phrase text (case and accents folded), queries by prefix,
// and a chosen phrase turned into an encoded "<fixed(kind,number)>"
// reference the text module expands later. Main thread only.
class CompletionModule : public CompletionModuleInterface, private Yorb::Misc::NonCopyable {
 public:
  enum CodeKind : std::uint32_t { kKindFreeText = 253, kKindCategory = 255 };
  // More categories than this in a sheet is taken as broken data.
  static constexpr std::int32_t kMaxCategories = 4096;

  CompletionModule(Text::Localize::SheetSource* sheets, Text::TextModuleInterface* text);
  ~CompletionModule() override;

  bool Load(const Yorb::Misc::Utf8String& sheetName);

  void AddPhrase(std::int32_t category, const Yorb::Misc::Utf8String& text,
                 std::int32_t phraseIndex) override;
  const std::vector<const Yorb::Misc::Utf8String*>& GetCategory(
      std::int32_t category, std::span<const std::uint32_t>* codes) override;
  const std::vector<const Yorb::Misc::Utf8String*>& Query(const Yorb::Misc::Utf8String& text,
                                                          std::span<const std::uint32_t>* codes) override;
  // Category header: its number; free text: -2 and the text; fixed phrase:
  // -1 and its encoded reference. -3 for a position outside the codes.
  std::int32_t GetCodeText(std::span<const std::uint32_t> codes, std::int32_t position,
                           Yorb::Misc::Utf8String& out) override;
  std::int32_t GetCodeCount(std::uint32_t code) override;
  void Wrap(const Yorb::Misc::Utf8String& text, Yorb::Misc::Utf8String& out) override;

  bool IsLoaded() const { return loaded_; }
  CategoryData* GetCategoryData(std::int32_t category) const;
  const std::vector<Yorb::Misc::Utf8String>& GetSheetNames() const { return sheetNames_; }

 private:
  struct CollatedLess {
    bool operator()(const Yorb::Misc::Utf8String& a, const Yorb::Misc::Utf8String& b) const;
  };
  struct IndexEntry {
    const Yorb::Misc::Utf8String* display;
    std::uint32_t code;
  };

  const Yorb::Misc::Utf8String* Keep(const Yorb::Misc::Utf8String& text);
  void DefineCategory(std::int32_t number, std::unique_ptr<CategoryData> category,
                      const Yorb::Misc::Utf8String& display, const Yorb::Misc::Utf8String& completion);
  void AddEntry(std::int32_t number, const Yorb::Misc::Utf8String& display,
                const Yorb::Misc::Utf8String& completion, std::int32_t id);
  std::int32_t RecordSheetName(const Yorb::Misc::Utf8String& name);

  Text::Localize::SheetSource* sheets_;
  Text::TextModuleInterface* text_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<CategoryData>> categories_;
  std::vector<const Yorb::Misc::Utf8String*> names_;
  std::vector<std::uint32_t> codes_;
  std::multimap<Yorb::Misc::Utf8String, IndexEntry, CollatedLess> index_;
  std::vector<Yorb::Misc::Utf8String> sheetNames_;
  std::set<Yorb::Misc::Utf8String> loadedSheets_;
  std::deque<Yorb::Misc::Utf8String> texts_;  // stable storage of every text handed out
  std::vector<const Yorb::Misc::Utf8String*> resultTexts_;
  std::vector<std::uint32_t> resultCodes_;
  Yorb::Misc::Utf8String lastQuery_;
  bool queried_ = false;
  std::vector<const Yorb::Misc::Utf8String*> empty_;
};

}  // namespace Component::Completion
