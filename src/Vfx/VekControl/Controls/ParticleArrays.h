#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/Vfx/VekControl/Controls/Billboard.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

// The particles of an emitter, one array per field (a view: copies share
// the arrays, and the const members write through them): the walks over them
// (ageing, motion, colours, the box) stream the few arrays each needs, four
// particles a vector, where whole records would drag every field along.
// Position, velocity and colour are one array per component (x, y, z; red,
// green, blue, alpha). The arrays belong to whoever made the view (an
// emitter's store, a `ParticleBuffer`).
struct ParticleArrays {
  float* position[3] = {};
  float* velocity[3] = {};
  float* size = nullptr;   // edge length
  float* angle = nullptr;  // radians, in the screen plane, counter-clockwise
  float* color[4] = {};
  std::uint32_t* frame = nullptr;  // atlas cell

  bool Empty() const { return size == nullptr; }
  // The same arrays from particle `first` on.
  ParticleArrays From(std::size_t first) const;
  // One particle as a record (what the billboard builds its quads from).
  BillboardParticle Get(std::size_t i) const;
  void Set(std::size_t i, const BillboardParticle& particle) const;
  // Particle `from` copied over particle `to`, every field.
  void Move(std::size_t to, std::size_t from) const;
  // The same but for colour and size (for walks that write those again).
  void MoveAllButColorAndSize(std::size_t to, std::size_t from) const;
};

// Records of the first `count` particles, in order.
void GatherParticles(const ParticleArrays& arrays, std::size_t count, std::vector<BillboardParticle>& out);

// Owns the arrays of up to `capacity` particles, made once: the addresses a
// view holds never move. A particle's fields are unset until it is written
// (`Set`): the memory of a large capacity is only taken as it fills.
class ParticleBuffer {
 public:
  explicit ParticleBuffer(std::size_t capacity);
  // As many particles as `particles` holds, with their values.
  explicit ParticleBuffer(const std::vector<BillboardParticle>& particles);

  ParticleBuffer(const ParticleBuffer&) = delete;
  ParticleBuffer& operator=(const ParticleBuffer&) = delete;

  const ParticleArrays& Arrays() const { return arrays_; }
  std::size_t Capacity() const { return capacity_; }

 private:
  std::size_t capacity_;
  std::unique_ptr<float[]> floats_;  // the float fields, one run each (whole vectors long)
  std::unique_ptr<std::uint32_t[]> frames_;
  ParticleArrays arrays_;
};

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
