#pragma once

// What the windows drew in the last frames: per named texture the alpha it
// reached the screen with (its window's opacity times its fades, lowered by
// any plain fill at least as large drawn over it later in the frame, such as
// the fade window), and for how many frames in a row it was drawn fully
// opaque. A picture of a screen is due once the screen's texture has been
// seen that way for a few frames, whatever the clocks of its opening, its
// fades and its animations did meanwhile. It logs only while watched: the
// run's windows draw every frame, and only a picture waiting on a screen
// needs the log.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Application::Scene::World {

class DrawnTextures {
 public:
  // Drawn at or above this alpha counts as fully opaque.
  static constexpr float kOpaqueAlpha = 0.99f;

  // While not watched, nothing is logged and every run of frames ends.
  void SetWatching(bool watching);
  bool IsWatching() const { return watching_; }

  // A texture drawn this frame at `alpha` over `area` square pixels.
  void Drawn(std::string_view name, float alpha, float area);
  // A plain fill at `alpha` over `area` square pixels: what was drawn before
  // it this frame over no more than that area shows through only by the
  // rest.
  void Covered(float alpha, float area);
  // Closes the frame: each texture's run of opaque frames grows or ends.
  void EndFrame();

  // Frames in a row, up to the last closed one, with the texture opaque.
  // Textures are told apart by file name (any folder, any case).
  std::uint32_t OpaqueFrames(std::string_view name) const;
  // Frames closed while watched.
  std::uint64_t GetFrames() const { return frames_; }

 private:
  struct Draw {
    std::string name;
    float alpha = 0.0f;
    float area = 0.0f;
  };
  std::vector<Draw> frame_;
  std::unordered_map<std::string, std::uint32_t> runs_;
  std::uint64_t frames_ = 0;
  bool watching_ = false;
};

}  // namespace Application::Scene::World
