#pragma once

// The interface scale every window's scene-side twin draws with: one pair
// for the whole toolkit, set by any context and sent once by the next
// window whose values go out.

#include <array>

namespace Application::Main::ToviInterface {

class SharedUiScale {
 public:
  void Set(float x, float y) {
    values_ = {x, y};
    pending_ = true;
  }
  bool IsPending() const { return pending_; }
  void MarkSent() { pending_ = false; }
  const std::array<float, 2>& GetValues() const { return values_; }

 private:
  std::array<float, 2> values_{1.0f, 1.0f};
  bool pending_ = false;
};

}  // namespace Application::Main::ToviInterface
