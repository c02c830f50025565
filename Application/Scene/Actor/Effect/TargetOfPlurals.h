#pragma once

// A ring of eight target ids: adding an id already held answers its slot;
// a new id takes the slot at the write position, which then moves on,
// wrapping from 7 to 0.

#include <array>
#include <cstdint>

namespace Application::Scene::Actor::Effect {

class TargetOfPlurals {
 public:
  static constexpr std::size_t kSlots = 8;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

  TargetOfPlurals() { Init(); }
  virtual ~TargetOfPlurals() = default;

  // Every slot empty, write position 0.
  void Init();
  // The slot that holds the id afterwards.
  std::size_t AddTarget(std::uint32_t id);

  std::uint32_t GetTarget(std::size_t slot) const { return slot < kSlots ? ids_[slot] : kEmpty; }
  std::size_t GetWritePosition() const { return position_; }

 private:
  std::array<std::uint32_t, kSlots> ids_{};
  std::size_t position_ = 0;
};

}  // namespace Application::Scene::Actor::Effect
