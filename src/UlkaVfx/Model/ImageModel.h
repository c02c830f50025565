#pragma once

// The model a model's data describes, whichever form it has: below format
// version 3 indexed sections (the section loader, then
// `DescribeModelSection`), from version 3 on an in-place image
// (`DescribeModelImage`, src/Vfx/ResourceLoader/ModelImageLayout.h).

#include <cstddef>
#include <cstdint>
#include <string>

#include "src/UlkaVfx/Model/VfxModelResource.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

// Fills `out` from an in-place model image checked whole: the header
// (native order, model section kind, version 3), the attribute's byte size
// within the data, each array inside the attribute, every value finite,
// every index naming a vertex, every material's index range inside the
// indices and in whole triangles, its texture below the image's texture
// count and that count not above `textureReferences` (the model file's),
// cull modes 0 to 2, spare bytes 0. False, with a one-line reason, for
// anything else; `out` is then left as it was.
bool DescribeModelImage(const std::uint8_t* data, std::size_t size, std::uint32_t textureReferences,
                        ModelDescription& out, std::string* error = nullptr);

// Picks the form by the file header's version and describes the model.
bool DescribeModelData(const std::uint8_t* data, std::size_t size, std::uint32_t textureReferences,
                       ModelDescription& out, std::string* error = nullptr);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
