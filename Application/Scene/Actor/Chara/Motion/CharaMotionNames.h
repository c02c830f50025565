#pragma once

// Character motion names: at most 15 characters in 16-byte buffers, copied
// with truncation, and the two name-override tables through which other
// parts of the character replace the base names the status modes play.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace Application::Scene::Actor::Chara::Motion {

constexpr std::size_t kMotionNameSize = 16;
using MotionName = std::array<char, kMotionNameSize>;

// Copies `name` (null = empty) into `out`, keeping at most 15 characters.
void CopyMotionName(MotionName& out, const char* name);
MotionName MakeMotionName(const char* name);

// The same name with the character at `index` (1 = part letter, 2 = stance
// letter) replaced by `letter`; names shorter than that stay as they are.
MotionName ReplaceMotionLetter(const char* name, std::size_t index, char letter);

// Resource type codes of the character's resource list.
inline constexpr const char* kTypeMotion = "bcm";
inline constexpr const char* kTypeTargetMotion = "btm";
inline constexpr const char* kTypeMotionSettings = "cibt";
inline constexpr const char* kTypeSchedule = "bcs";

class CharaNameOverrides {
 public:
  static constexpr std::int32_t kTableCount = 2;

  void Set(std::int32_t table, const char* base, const char* replacement);
  void Remove(std::int32_t table, const char* base);
  void Clear(std::int32_t table);
  void ClearAll();
  // Table 0 first, then table 1; without an entry, the base itself.
  void Resolve(const char* base, MotionName& out) const;

 private:
  std::array<std::map<std::string, std::string, std::less<>>, kTableCount> tables_;
};

}  // namespace Application::Scene::Actor::Chara::Motion
