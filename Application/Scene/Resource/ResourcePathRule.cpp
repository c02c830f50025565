#include "Application/Scene/Resource/ResourcePathRule.h"

namespace Application::Scene {

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

char FoldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string NormaliseResourcePath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    if (IsSeparator(c)) {
      if (out.empty() || out.back() != '/') out.push_back('/');
    } else {
      out.push_back(FoldCase(c));
    }
  }
  return out;
}

bool SameResourcePath(std::string_view a, std::string_view b) {
  return NormaliseResourcePath(a) == NormaliseResourcePath(b);
}

}  // namespace Application::Scene
