#include "Application/Scene/Actor/Chara/Visual/CharaCutList.h"

namespace Application::Scene::Actor::Chara::Visual {

namespace {

constexpr char kSeparator = ' ';
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

}  // namespace

std::vector<std::string> DecodeCutList(std::span<const std::uint8_t> bytes) {
  std::vector<std::string> names;
  std::string current;
  bool tooLong = false;
  for (const std::uint8_t stored : bytes) {
    const char c = static_cast<char>(static_cast<std::uint8_t>(stored - kCutListShift));
    if (c != kSeparator) {
      if (current.size() < kCutListNameMax) {
        current.push_back(c);
      } else {
        tooLong = true;
      }
      continue;
    }
    if (!tooLong) names.push_back(current);
    current.clear();
    tooLong = false;
  }
  return names;
}

std::vector<std::uint8_t> EncodeCutList(const std::vector<std::string>& names) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& name : names) {
    for (const char c : name)
      bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) + kCutListShift));
    bytes.push_back(static_cast<std::uint8_t>(kSeparator + kCutListShift));
  }
  return bytes;
}

bool IsSafeCutName(const std::string& name) {
  if (name.size() > kCutListNameMax) return false;
  if (name.find("..") != std::string::npos) return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || u < kFirstPrintable || u == kDelete) return false;
  }
  return true;
}

}  // namespace Application::Scene::Actor::Chara::Visual
