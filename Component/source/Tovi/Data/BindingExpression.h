#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Tovi::Data {

// Binding modes: which way a change moves the value.
enum class BindingMode : std::uint8_t {
  kDefault = 0,         // source to target and target to source
  kOneWay = 1,          // source to target
  kTwoWay = 2,          // both ways
  kOneWayToSource = 3,  // target to source
};

// Where the source element of a parsed expression comes from.
enum class BindingSourceKind : std::uint8_t {
  kSelf,             // the element itself (the Path names one of its properties)
  kDeferred,         // found later: a resource key or an element name
  kTemplatedParent,  // the element's templated parent, at once
};

// A "{Binding ...}" text read into its keys. Tokens are separated by runs
// of '}', ' ', ',' and '='; after "{Binding" keys and values alternate,
// "Source" may be "{StaticResource" key and "RelativeSource" is
// "{RelativeSource" and a kind. A later key replaces an earlier one.
struct BindingExpression {
  static constexpr std::string_view kMarker = "{Binding";

  BindingSourceKind sourceKind = BindingSourceKind::kSelf;
  std::map<std::string, std::string, std::less<>> values;

  // The key's value, or the empty text when it was not given.
  std::string_view Get(std::string_view key) const;
  bool Has(std::string_view key) const { return values.find(key) != values.end(); }
};

// The expression, or nothing when the text is no binding (it does not
// start with '{' or its first token is not "{Binding").
std::optional<BindingExpression> ParseBindingExpression(std::string_view text);

// "OneWayToSource", "OneWay" and "TwoWay" in any case; anything else is
// the default mode.
BindingMode ParseBindingMode(std::string_view text);

}  // namespace Tovi::Data
