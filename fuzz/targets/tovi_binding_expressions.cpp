// Binding expressions on a small form. The input's first line is an
// expression written to a property of one of three elements (the first
// byte picks the element and the property), the second line a text that is
// then written to every property of every element. Any parse gives a mode
// in range and keys that are never empty; whatever binds, the writes end
// (bounded updates), and once the elements are gone the thread keeps no
// binding entry for them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Component/source/Tovi/Data/BindingExpression.h"
#include "Component/source/Tovi/Data/BindingFactory.h"
#include "Component/source/Tovi/Data/BindingMaps.h"
#include "Component/source/Tovi/Data/BindingTestElements.h"
#include "Component/source/Tovi/Data/DefalutConverter.h"

namespace {

using Tovi::Data::Test::BoundElement;
using Yorb::Misc::Utf8String;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

constexpr const char* kProperties[] = {"Text",      "Title",       "Value",       "XPath",
                                       "XPathNode", "DataContext", "Canvas.Left", "Name"};
constexpr std::size_t kPropertyCount = sizeof kProperties / sizeof kProperties[0];
constexpr std::size_t kElementCount = 3;

void CheckParse(std::string_view text) {
  const auto parsed = Tovi::Data::ParseBindingExpression(text);
  if (!parsed) {
    return;
  }
  for (const auto& [key, value] : parsed->values) {
    Check(!key.empty());
    Check(key.find_first_of("} ,=") == std::string::npos);
    Check(value.find_first_of("} ,=") == std::string::npos);
  }
  Check(static_cast<int>(Tovi::Data::ParseBindingMode(parsed->Get("Mode"))) <= 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = input.find('\n');
  const std::string expression(
      input.substr(1, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - 1));
  const std::string text(lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1));
  CheckParse(expression);

  Tovi::Data::InstallBindings();
  static Tovi::Data::DefaultConverters converters;
  {
    // Named so that element names, resource keys and the templated parent
    // all find something.
    auto form = std::make_unique<BoundElement>("form");
    auto first = std::make_unique<BoundElement>("a");
    auto second = std::make_unique<BoundElement>("b");
    form->AddLogicalChild(*first);
    form->AddLogicalChild(*second);
    form->resources["data"] = second.get();
    first->templatedParent = form.get();
    BoundElement* elements[kElementCount] = {form.get(), first.get(), second.get()};

    const auto pick = static_cast<unsigned char>(input[0]);
    BoundElement& bound = *elements[pick % kElementCount];
    bound.Write(kProperties[(pick / kElementCount) % kPropertyCount], expression.c_str());
    Tovi::DependencyObject::RunInitializeQueue();
    for (BoundElement* element : elements) {
      for (const char* property : kProperties) {
        element->Write(property, text.c_str());
        element->Write(property, expression.c_str());
      }
    }
    Tovi::DependencyObject::RunInitializeQueue();
    // The order the elements go in follows the input.
    if ((pick & 0x80) != 0) {
      form->RemoveLogicalChild(*first);
      first.reset();
    }
  }
  const Tovi::Data::BindingMaps* maps = Tovi::Data::BindingMaps::Find();
  Check(maps == nullptr || maps->GetElementCount() == 0);
  return 0;
}
