#pragma once

// The model a version-2 model section describes: its vertex streams expanded
// into the renderer's vertices, its primitives' indices gathered by material,
// its materials' draw states and first texture slots, its bounds.

#include <cstdint>
#include <string>

#include "src/UlkaVfx/Model/VfxModelResource.h"

namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Model {
struct ModelBlock;
}

namespace YORB::Ulka::Engine::UlkaVfx::Model {

// Fills `out` from an indexed section. `textureReferences` is the model
// file's texture reference count (material slots index it). False, with a
// one-line reason, when the records do not make a drawable model: a stream
// without float positions, a primitive that is not a triangle list or names
// a stream, material or vertex that does not exist, a texture slot past the
// references, more than 65536 vertices in all.
bool DescribeModelSection(const Vfx::ResourceLoader::Model::ModelBlock& block,
                          std::uint32_t textureReferences, ModelDescription& out,
                          std::string* error = nullptr);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
