#include "Application/Scene/Actor/Chara/Motion/CharaMotionNames.h"

#include <cstring>

namespace Application::Scene::Actor::Chara::Motion {

void CopyMotionName(MotionName& out, const char* name) {
  out.fill('\0');
  if (name == nullptr) return;
  const std::size_t length = ::strnlen(name, kMotionNameSize - 1);
  std::memcpy(out.data(), name, length);
}

MotionName MakeMotionName(const char* name) {
  MotionName out{};
  CopyMotionName(out, name);
  return out;
}

MotionName ReplaceMotionLetter(const char* name, std::size_t index, char letter) {
  MotionName out = MakeMotionName(name);
  if (index < kMotionNameSize - 1 && out[index] != '\0') out[index] = letter;
  return out;
}

void CharaNameOverrides::Set(std::int32_t table, const char* base, const char* replacement) {
  if (table < 0 || table >= kTableCount || base == nullptr || replacement == nullptr) return;
  tables_[static_cast<std::size_t>(table)].insert_or_assign(std::string(base), std::string(replacement));
}

void CharaNameOverrides::Remove(std::int32_t table, const char* base) {
  if (table < 0 || table >= kTableCount || base == nullptr) return;
  auto& map = tables_[static_cast<std::size_t>(table)];
  const auto it = map.find(std::string_view(base));
  if (it != map.end()) map.erase(it);
}

void CharaNameOverrides::Clear(std::int32_t table) {
  if (table < 0 || table >= kTableCount) return;
  tables_[static_cast<std::size_t>(table)].clear();
}

void CharaNameOverrides::ClearAll() {
  for (auto& table : tables_) table.clear();
}

void CharaNameOverrides::Resolve(const char* base, MotionName& out) const {
  if (base == nullptr) {
    CopyMotionName(out, nullptr);
    return;
  }
  for (const auto& table : tables_) {
    const auto it = table.find(std::string_view(base));
    if (it != table.end()) {
      CopyMotionName(out, it->second.c_str());
      return;
    }
  }
  CopyMotionName(out, base);
}

}  // namespace Application::Scene::Actor::Chara::Motion
