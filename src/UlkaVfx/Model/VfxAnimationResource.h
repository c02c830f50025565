#pragma once

// The animation and instance resources of an effect model: the model's
// animation and instance sections, indexed by their section loaders and
// kept with their own copy of the section bytes. What their records mean
// for the drawing is not known to this renderer: the animation keeps the
// frame it is set to, the instance resource hands out its records.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Math/Vector.h"
#include "src/Vfx/ResourceLoader/AnimationLoader.h"
#include "src/Vfx/ResourceLoader/InstanceLoader.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

class VfxAnimationResource {
 public:
  // Indexes a copy of an animation section; false (and nothing kept) for a
  // damaged one, with the loader's reason in `error`.
  bool LoadFromSection(const std::uint8_t* section, std::size_t size, std::string* error = nullptr);

  std::uint32_t GetNameCount() const;
  std::uint32_t GetTrackCount() const;
  std::uint32_t GetChannelCount() const;
  void SetFrame(float frame) { frame_ = frame; }
  float GetFrame() const { return frame_; }

 private:
  std::vector<std::uint8_t> image_;
  std::unique_ptr<Vfx::ResourceLoader::Animation::AnimationBlock> block_;
  float frame_ = 0.0f;
};

class VfxModelInstanceResource {
 public:
  // As the animation resource, for an instance section.
  bool LoadFromSection(const std::uint8_t* section, std::size_t size, std::string* error = nullptr);

  // The instances' centre: the origin (the records carry no position this
  // renderer knows).
  Math::Vector GetCenter() const { return Math::Vector{0.0f, 0.0f, 0.0f, 1.0f}; }
  std::uint32_t GetInstanceCount() const;
  // The bytes of instance record `index` (a kind 8 record); null beyond the
  // section's records.
  const std::uint8_t* CreateInstanceObject(std::int32_t index) const;

 private:
  std::vector<std::uint8_t> image_;
  std::unique_ptr<Vfx::ResourceLoader::Instance::InstanceBlock> block_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
