#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "Component/source/Resource/ResourceEvent.h"
#include "yorb/Data/CacheInterface.h"
#include "yorb/Misc/NonCopyable.h"

namespace Component::Resource {
class ResourceModuleInterface;
}

namespace Component::Xml {
class DOM_Node;
}

namespace Component::Excel {

// Keeps the data sheets of one owner thread: reads a sheet list (XML,
// optionally scrambled with the shuffle codec) through the resource module,
// follows its includes and makes one sheet per "sheet" element that applies
// to the current language and mode. Owner thread only.
class ExcelModule : public ExcelModuleInterface, public Resource::ResourceEvent, public Yorb::Misc::NonCopyable {
 public:
  // Modes: a client skips sheets marked "server", a server those marked
  // "client".
  static constexpr std::int32_t kClientMode = 0;
  static constexpr std::int32_t kServerMode = 1;

  explicit ExcelModule(Resource::ResourceModuleInterface* resources,
                       Yorb::Data::CacheClock clock = &Yorb::Data::CacheSystemClock);
  ~ExcelModule() override;

  ExcelSheet* GetSheet(const Yorb::Misc::Utf8String& name) override;
  bool AddSheetListByPath(const Yorb::Misc::Utf8String& path) override;
  bool AddSheetListById(std::uint32_t fileId) override;
  bool RemoveSheet(const Yorb::Misc::Utf8String& name) override;
  bool SetLanguage(const std::int32_t* language) override;
  std::int32_t* GetLanguage() override { return &language_; }
  bool AddLanguageEvent(ExcelLanguageEvent* listener) override;
  bool RemoveLanguageEvent(ExcelLanguageEvent* listener) override;
  // True while a list request is outstanding or a sheet is still waiting for
  // its enabled ranges (a sheet whose enable files failed no longer counts).
  bool IsLoading() override;
  bool HasSheet(const Yorb::Misc::Utf8String& name, bool whenMissing) override;

  bool OnRead(bool success, Resource::Resource* resource, std::int32_t argument) override;

  bool LoadById(std::uint32_t fileId, std::int32_t mode, const std::int32_t* language);
  bool LoadByPath(const Yorb::Misc::Utf8String& path, std::int32_t mode, const std::int32_t* language);
  void Update();
  void UnloadAll();

  // Language number of a "lang" code; -1 for anything else.
  static std::int32_t LanguageFromCode(const Yorb::Misc::Utf8String& code);

  std::size_t GetSheetCount() const { return sheets_.size(); }
  // The sheet whatever its state (GetSheet hides sheets still loading).
  ExcelSheet* FindSheet(const Yorb::Misc::Utf8String& name) const;
  std::int32_t GetPending() const { return pending_; }

 private:
  void RequestList(bool byPath, const Yorb::Misc::Utf8String& path, std::uint32_t fileId);
  void AddSheetEntry(const Xml::DOM_Node* element);
  void Forget(Resource::Resource* resource);

  Resource::ResourceModuleInterface* resources_;
  Yorb::Data::CacheClock clock_;
  std::uint32_t listId_ = 0;
  std::unique_ptr<Yorb::Misc::Utf8String> listPath_;
  std::int32_t language_ = kNoLanguage;
  std::deque<ExcelLanguageEvent*> languageListeners_;
  std::map<Yorb::Misc::Utf8String, std::unique_ptr<ExcelSheet>, ExcelSheet::TextLess> sheets_;
  std::int32_t mode_ = kClientMode;
  std::int32_t pending_ = 0;
  // List requests not answered yet, given back if the module goes first.
  std::vector<Resource::Resource*> lists_;
};

}  // namespace Component::Excel
