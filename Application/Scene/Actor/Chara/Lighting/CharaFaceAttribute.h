#pragma once

// The per-face word a character reads from the collision mesh it stands on:
// the mesh's "TalmereAttribute" array of 16-bit words, one per face
// (surface kind in bits 0-6, draw-environment slot in bits 7-11, a flag in
// bit 12).

#include <cstdint>

namespace YORB::Ulka::Engine::Dramo::CollisionMesh {
struct MeshView;
}

namespace Application::Scene::Actor::Chara::Lighting {

inline constexpr const char* kTalmereAttribute = "TalmereAttribute";

// The word of `face`; false when the mesh has no such array of 2-byte
// values or the face lies outside it.
bool ReadTalmereAttribute(const YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView* mesh, std::uint32_t face,
                          std::uint16_t& out);

}  // namespace Application::Scene::Actor::Chara::Lighting
