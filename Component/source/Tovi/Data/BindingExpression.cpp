#include "Component/source/Tovi/Data/BindingExpression.h"

#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace Tovi::Data {

namespace {

constexpr std::string_view kDelimiters = "} ,=";
constexpr std::string_view kSourceKey = "Source";
constexpr std::string_view kElementNameKey = "ElementName";
constexpr std::string_view kRelativeSourceKey = "RelativeSource";
constexpr std::string_view kStaticResource = "{StaticResource";
constexpr std::string_view kRelativeSource = "{RelativeSource";
constexpr std::string_view kTemplatedParent = "TemplatedParent";

// Runs of delimiters separate tokens; no token is empty.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t start = text.find_first_not_of(kDelimiters, position);
    if (start == std::string_view::npos) {
      break;
    }
    const std::size_t end = std::min(text.find_first_of(kDelimiters, start), text.size());
    tokens.push_back(text.substr(start, end - start));
    position = end;
  }
  return tokens;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string_view BindingExpression::Get(std::string_view key) const {
  const auto it = values.find(key);
  return it != values.end() ? std::string_view(it->second) : std::string_view();
}

std::optional<BindingExpression> ParseBindingExpression(std::string_view text) {
  if (!text.starts_with('{')) {
    return std::nullopt;
  }
  const std::vector<std::string_view> tokens = Tokens(text);
  if (tokens.empty() || tokens.front() != BindingExpression::kMarker) {
    return std::nullopt;
  }
  BindingExpression expression;
  const auto store = [&expression](std::string_view key, std::string_view value) {
    expression.values.insert_or_assign(std::string(key), std::string(value));
  };
  const std::size_t count = tokens.size();
  std::size_t i = 1;
  // A trailing key without a value stores nothing.
  while (i + 1 < count) {
    const std::string_view key = tokens[i];
    const std::string_view value = tokens[i + 1];
    if (key == kSourceKey) {
      expression.sourceKind = BindingSourceKind::kDeferred;
      if (value == kStaticResource) {
        // "{StaticResource" without a key names no resource.
        store(key, i + 2 < count ? tokens[i + 2] : std::string_view());
        i += 3;
      } else {
        store(key, value);
        i += 2;
      }
    } else if (key == kElementNameKey) {
      expression.sourceKind = BindingSourceKind::kDeferred;
      store(key, value);
      i += 2;
    } else if (key == kRelativeSourceKey) {
      if (value != kRelativeSource) {
        // Not a relative source: the value token is read as the next key.
        i += 1;
        continue;
      }
      if (i + 2 < count && tokens[i + 2] == kTemplatedParent) {
        expression.sourceKind = BindingSourceKind::kTemplatedParent;
      }
      store(key, kRelativeSource);
      i += 3;
    } else {
      store(key, value);
      i += 2;
    }
  }
  return expression;
}

BindingMode ParseBindingMode(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, BindingMode>, 3> kModes = {{
      {"OneWayToSource", BindingMode::kOneWayToSource},
      {"OneWay", BindingMode::kOneWay},
      {"TwoWay", BindingMode::kTwoWay},
  }};
  for (const auto& [name, mode] : kModes) {
    if (EqualsIgnoringCase(text, name)) {
      return mode;
    }
  }
  return BindingMode::kDefault;
}

}  // namespace Tovi::Data
