#pragma once

// Names and type codes of the scene's resource nodes. A node's id is made
// from its name: the last 15 characters, padded with NUL bytes to 16.

#include <cstddef>
#include <cstdint>

#include "src/Dw/SceneGraph/ResourceUid.h"

namespace Application::Scene {

namespace ResourceType {
using YORB::Ulka::Engine::Dw::SceneGraph::Resource::MakeTypeCode;
inline constexpr std::uint32_t kResourceRoot = MakeTypeCode("rsrt");
inline constexpr std::uint32_t kFileRoot = MakeTypeCode("firt");
inline constexpr std::uint32_t kTextureBlock = MakeTypeCode("txb");
// Effect nodes: their factories come with the effects adapter.
inline constexpr std::uint32_t kEffectTexture = MakeTypeCode("vtex");
inline constexpr std::uint32_t kEffectModel = MakeTypeCode("vmdl");
inline constexpr std::uint32_t kEffect = MakeTypeCode("veff");
inline constexpr std::uint32_t kEffectLeaf = MakeTypeCode("leaf");
inline constexpr std::uint32_t kEffectLeafInstance = MakeTypeCode("vins");
// Packed resources inside an effect file.
inline constexpr std::uint32_t kPackedEffect = MakeTypeCode("rpve");
inline constexpr std::uint32_t kPackedLeaf = MakeTypeCode("rple");
inline constexpr std::uint32_t kPackedLeafInstance = MakeTypeCode("rpvi");
}  // namespace ResourceType

inline constexpr std::size_t kNodeNameSize = 16;

// Copies `text` into an `n`-byte field: only its last n - 1 characters when
// it is longer, NUL bytes after it, and always a NUL in the last byte. A null
// text gives a field of NUL bytes; nothing is written when n is 0.
void CopyNodeName(char* destination, const char* text, std::size_t n);

// The 16-byte id of a node named `text`.
YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid NodeIdFromName(const char* text);

}  // namespace Application::Scene
