#pragma once

// Records of the character status modes: a mode's block of four 64-bit
// words, kept inside the record and read through its view, and the record
// that ties a mode to its character with two counters.

#include <array>
#include <cstdint>

namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
}

namespace Application::Scene::Shared {

class StatusModeBlock {
 public:
  using Words = std::array<std::uint64_t, 4>;

  explicit StatusModeBlock(const Words& words) : buffer_(words), view_(buffer_.data()) {}
  // A copy reads its own buffer, never the one it was copied from.
  StatusModeBlock(const StatusModeBlock& other) : buffer_(other.buffer_), view_(buffer_.data()) {}
  StatusModeBlock& operator=(const StatusModeBlock& other) {
    buffer_ = other.buffer_;
    view_ = buffer_.data();
    return *this;
  }
  ~StatusModeBlock() = default;

  const std::uint64_t* GetView() const { return view_; }
  std::uint64_t Get(std::size_t index) const { return view_[index]; }

 private:
  Words buffer_;
  const std::uint64_t* view_;
};

struct StatusModeOwner {
  YORB::Ulka::Engine::Fw::SceneObject::Actor* owner = nullptr;
  std::int32_t firstCount = 0;
  std::int32_t secondCount = 0;
};

// Stores the character and clears both counters.
void InitStatusModeOwner(StatusModeOwner& record, YORB::Ulka::Engine::Fw::SceneObject::Actor* owner);

}  // namespace Application::Scene::Shared
