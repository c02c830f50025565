#pragma once

// Resolves text references in user-interface markup. A property text that
// starts with "@" and a digit names a text of a data-sheet string table:
//   "@" id ["/i" integer | "/s" string | "/d" suffix]* ["/@" sheet]
// The control shows the empty text until it is ready and the text module can
// provide the text; then the control's property is set to the result.
// Main thread only.

#include <cstdint>
#include <map>

#include "Component/source/Text/TextParameter.h"
#include "Component/source/Tovi/StringTableControl.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Misc {

// The toolkit object whose property receives a text; every dependency
// object of the toolkit is one.
using StringTableControl = Tovi::StringTableControl;

// The text module's lookup of a sheet text with parameters.
class StringTableTextService {
 public:
  virtual ~StringTableTextService() = default;
  virtual bool GetText(const Yorb::Misc::Utf8String& sheet, std::int32_t id, std::int32_t language,
                       const Component::Text::TextParameterList& parameters, Yorb::Misc::Utf8String& out) = 0;
};

class TalmereStringTable {
 public:
  static constexpr const char kDefaultSheet[] = "xtx/_text_ui";

  struct TextReference {
    std::int32_t id = 0;
    Yorb::Misc::Utf8String property;
    Component::Text::TextParameterList parameters;
    Yorb::Misc::Utf8String suffix;
    Yorb::Misc::Utf8String sheet;  // empty: the default sheet
  };

  TalmereStringTable(StringTableTextService* service, std::int32_t language);

  // The text to show now: the text itself when it is no reference, else
  // the empty text while the reference waits.
  Yorb::Misc::Utf8String RequestText(const Yorb::Misc::Utf8String& text,
                                     const Yorb::Misc::Utf8String& property, StringTableControl* control);
  void CancelText(StringTableControl* control, const Yorb::Misc::Utf8String& property);
  void CancelAll(StringTableControl* control);
  // Once per main tick.
  void Update();

  static bool IsReference(const Yorb::Misc::Utf8String& text);
  // Parses the text after "@".
  static TextReference Parse(const Yorb::Misc::Utf8String& text);
  // Digits, optionally after one "-"; anything else reads as 0.
  static std::int32_t ReadNumber(const char* begin, const char* end);

  std::size_t GetPendingCount() const { return pending_.size(); }
  std::int32_t GetLanguage() const { return language_; }

 private:
  Yorb::Misc::Utf8String defaultSheet_;
  Yorb::Misc::Utf8String result_;
  Yorb::Misc::Utf8String property_;
  bool changed_ = false;
  StringTableTextService* service_;
  std::multimap<StringTableControl*, TextReference> pending_;
  std::int32_t language_;
};

}  // namespace Application::Misc
