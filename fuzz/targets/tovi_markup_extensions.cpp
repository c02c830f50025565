// Markup extension texts: any bytes read as a "{Binding" and as a
// "{StaticResource" extension by a markup object of a small form whose root
// stands for a templated control.
//
// Checks: a text is an extension only when it starts with '{' and its first
// word is the keyword (any case); no key is empty and no key or value holds
// a delimiter ('}', blank, ',', '='); the source is left as it was, null,
// an element of the form's name table, or the templated control; a text
// that is no extension leaves the source and the map as they were.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"

namespace {

using Tovi::FrameworkElement;
using Tovi::Markup::ExtensionMap;
using Tovi::Markup::MarkupObject;
using Tovi::Markup::XamlControlContainer;
using Yorb::Misc::Utf8String;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

std::string_view Bytes(const Utf8String& text) {
  return {text.GetBuffer(), text.GetByteLength()};
}

// A template's root: the control being templated is its element.
class TemplateRoot final : public MarkupObject {
 public:
  TemplateRoot(XamlControlContainer& container, FrameworkElement& templated)
      : MarkupObject(nullptr, container, Utf8String()) {
    SetElement(&templated);
  }
};

struct Form {
  Form() : root(container, templated) {
    for (const char* name : {"Box", "box", "Main"}) {
      Utf8String text(name);
      container.RegisterName(text, &named.emplace_back());
    }
  }
  FrameworkElement templated;
  // Stands for "no source written".
  FrameworkElement untouched;
  std::deque<FrameworkElement> named;
  XamlControlContainer container;
  TemplateRoot root;
  MarkupObject child{root, nullptr, nullptr, nullptr, Utf8String()};
};

// Made once and kept for the process: the walk's objects only read here.
Form& GetForm() {
  static Form* form = new Form();
  return *form;
}

bool IsNamed(const Form& form, const FrameworkElement* element) {
  for (const FrameworkElement& named : form.named) {
    if (&named == element) {
      return true;
    }
  }
  return false;
}

void CheckExtension(Form& form, const char* keyword, const Utf8String& text) {
  FrameworkElement* const untouched = &form.untouched;
  FrameworkElement* source = untouched;
  ExtensionMap map;
  const bool read = form.child.ParseExtension(keyword, text, source, map);
  const std::string_view bytes = Bytes(text);
  if (!read) {
    Check(source == untouched && map.empty());
    return;
  }
  Check(!bytes.empty() && bytes.front() == '{');
  const std::size_t end = bytes.find_first_of("}, =");
  const std::string first(bytes.substr(0, end));
  Check(Tovi::EqualsNoCase(first.c_str(), keyword));
  for (const auto& [key, value] : map) {
    Check(!key.IsEmpty());
    Check(Bytes(key).find_first_of("}, =") == std::string_view::npos);
    Check(Bytes(value).find_first_of("}, =") == std::string_view::npos);
  }
  Check(source == untouched || source == nullptr || source == &form.templated || IsNamed(form, source));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Form& form = GetForm();
  const Utf8String text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  CheckExtension(form, "{Binding", text);
  CheckExtension(form, "{StaticResource", text);
  return 0;
}
