#include "src/Vfx/VekControl/Controls/ParticleArrays.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

// Position and velocity (3 each), size, angle, colour (4).
constexpr std::size_t kFloatFields = 12;
// Each field's run is a multiple of 16 floats long, so that every run starts
// as aligned as the block.
constexpr std::size_t kRunFloats = 16;

std::size_t RunLength(std::size_t capacity) {
  return (capacity + kRunFloats - 1) / kRunFloats * kRunFloats;
}

}  // namespace

ParticleArrays ParticleArrays::From(std::size_t first) const {
  if (Empty()) return {};
  ParticleArrays out = *this;
  for (int c = 0; c < 3; ++c) {
    out.position[c] += first;
    out.velocity[c] += first;
  }
  out.size += first;
  out.angle += first;
  for (float*& c : out.color) c += first;
  out.frame += first;
  return out;
}

BillboardParticle ParticleArrays::Get(std::size_t i) const {
  BillboardParticle p;
  for (int c = 0; c < 3; ++c) {
    p.position[c] = position[c][i];
    p.velocity[c] = velocity[c][i];
  }
  p.size = size[i];
  p.angle = angle[i];
  for (int c = 0; c < 4; ++c) p.color[c] = color[c][i];
  p.frame = frame[i];
  return p;
}

void ParticleArrays::Set(std::size_t i, const BillboardParticle& p) const {
  for (int c = 0; c < 3; ++c) {
    position[c][i] = p.position[c];
    velocity[c][i] = p.velocity[c];
  }
  size[i] = p.size;
  angle[i] = p.angle;
  for (int c = 0; c < 4; ++c) color[c][i] = p.color[c];
  frame[i] = p.frame;
}

void ParticleArrays::Move(std::size_t to, std::size_t from) const {
  for (int c = 0; c < 3; ++c) {
    position[c][to] = position[c][from];
    velocity[c][to] = velocity[c][from];
  }
  size[to] = size[from];
  angle[to] = angle[from];
  for (int c = 0; c < 4; ++c) color[c][to] = color[c][from];
  frame[to] = frame[from];
}

void ParticleArrays::MoveAllButColorAndSize(std::size_t to, std::size_t from) const {
  for (int c = 0; c < 3; ++c) {
    position[c][to] = position[c][from];
    velocity[c][to] = velocity[c][from];
  }
  angle[to] = angle[from];
  frame[to] = frame[from];
}

void GatherParticles(const ParticleArrays& arrays, std::size_t count, std::vector<BillboardParticle>& out) {
  out.resize(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = arrays.Get(i);
}

ParticleBuffer::ParticleBuffer(std::size_t capacity) : capacity_(capacity) {
  if (capacity == 0) return;
  const std::size_t length = RunLength(capacity);
  // Default-initialised: nothing is written until a particle is.
  floats_.reset(new float[kFloatFields * length]);
  frames_.reset(new std::uint32_t[capacity]);
  float* run = floats_.get();
  const auto next = [&] {
    float* at = run;
    run += length;
    return at;
  };
  for (float*& p : arrays_.position) p = next();
  for (float*& v : arrays_.velocity) v = next();
  arrays_.size = next();
  arrays_.angle = next();
  for (float*& c : arrays_.color) c = next();
  arrays_.frame = frames_.get();
}

ParticleBuffer::ParticleBuffer(const std::vector<BillboardParticle>& particles)
    : ParticleBuffer(particles.size()) {
  for (std::size_t i = 0; i < particles.size(); ++i) arrays_.Set(i, particles[i]);
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
