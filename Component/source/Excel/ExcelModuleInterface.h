#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Component::Excel {

class ExcelLanguageEvent;
class ExcelSheet;

// The program's data sheets, described by sheet-list files.
class ExcelModuleInterface {
 public:
  // Language numbers of the sheet list's "lang" codes.
  enum Language : std::int32_t {
    kNoLanguage = -1,
    kJapanese = 0,
    kEnglish = 1,
    kGerman = 2,
    kFrench = 3,
  };

  virtual ~ExcelModuleInterface() = default;

  // Null when unknown, while its enabled ranges are empty, or when it failed.
  virtual ExcelSheet* GetSheet(const Yorb::Misc::Utf8String& name) = 0;
  virtual bool AddSheetListByPath(const Yorb::Misc::Utf8String& path) = 0;
  virtual bool AddSheetListById(std::uint32_t fileId) = 0;
  virtual bool RemoveSheet(const Yorb::Misc::Utf8String& name) = 0;
  virtual bool SetLanguage(const std::int32_t* language) = 0;
  virtual std::int32_t* GetLanguage() = 0;
  virtual bool AddLanguageEvent(ExcelLanguageEvent* listener) = 0;
  virtual bool RemoveLanguageEvent(ExcelLanguageEvent* listener) = 0;
  virtual bool IsLoading() = 0;
  virtual bool HasSheet(const Yorb::Misc::Utf8String& name, bool whenMissing) = 0;
};

}  // namespace Component::Excel
