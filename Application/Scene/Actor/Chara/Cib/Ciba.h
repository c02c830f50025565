#pragma once

#include <cstdint>

#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"

namespace Application::Scene::Actor::Chara::Cib {

// Where a weapon attaches to the character: the result of Ciba::FindAttach.
struct AttachParameter {
  std::uint16_t index = 0;  // attach point
  float scale = 0.0f;
  float position[3] = {};  // metres
  float rotation[3] = {};  // radians
};

// Weapon attach points ("ciba"): records of a 3-character name and eight
// attach entries (2 x slot + state) of an index, a scale, a position and a
// rotation. Preparation turns the six sign-magnitude transform values of
// every entry into two's complement and ends every name at byte 3.
class Ciba {
 public:
  static constexpr std::uint32_t kRecordSize = 132;
  static constexpr std::uint32_t kSlotCount = 4;
  static constexpr std::uint32_t kStateCount = 2;

  explicit Ciba(RecordNode* node);
  virtual ~Ciba() = default;

  std::uint32_t GetCount() const { return count_; }
  // The entry of (slot, state) of the first record whose name equals name
  // without regard to case. False for a slot outside 0-3, a state outside
  // 0-1, an unprepared record or a name not present.
  bool FindAttach(std::uint32_t slot, std::uint32_t state, const char* name, AttachParameter& out) const;

 private:
  RecordBytes bytes_;
  std::uint32_t count_ = 0;
};

}  // namespace Application::Scene::Actor::Chara::Cib
