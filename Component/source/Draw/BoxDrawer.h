#pragma once

// The invisible box of the occlusion boundaries: a unit cube in a vertex
// buffer and an index buffer, drawn as one indexed triangle strip scaled and
// moved onto an axis-aligned box under an optional matrix. The caller binds
// programs, render states and the query; the box drawer sets only the world
// transform, the vertex stream, the declaration and the index buffer. Created
// by the batcher's initialisation, released by its shutdown; scene thread only.

#include <cstdint>

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class IndexBuffer;
class VertexBuffer;
class VertexDeclaration;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace Component::Draw {

// Two opposite corners as the occlusion boundaries hold them.
struct BoxRecord {
  YORB::Ulka::Engine::Math::Vector corner1;
  YORB::Ulka::Engine::Math::Vector corner2;
};

namespace BoxDrawer {

inline constexpr std::uint32_t kIndexCount = 21;
extern const std::uint16_t kStripIndices[kIndexCount];

// Does nothing while created; true in every case.
bool Create();
void Destroy();
bool IsCreated();

void DrawBox(const YORB::Ulka::Engine::Math::Vector& corner1, const YORB::Ulka::Engine::Math::Vector& corner2,
             const YORB::Ulka::Engine::Math::Matrix& matrix);
void DrawBoxIdentity(const YORB::Ulka::Engine::Math::Vector& corner1,
                     const YORB::Ulka::Engine::Math::Vector& corner2);
void DrawBoxRecord(const BoxRecord& box, const YORB::Ulka::Engine::Math::Matrix& matrix);
void DrawBoxRecordIdentity(const BoxRecord& box);

YORB::Ulka::Engine::Dw::RenderInterface::VertexBuffer* GetVertexBuffer();
YORB::Ulka::Engine::Dw::RenderInterface::IndexBuffer* GetIndexBuffer();
YORB::Ulka::Engine::Dw::RenderInterface::VertexDeclaration* GetDeclaration();

}  // namespace BoxDrawer

}  // namespace Component::Draw
