#pragma once

// The data set's check of one effect kit file: the file and every kit file
// it needs (what it names, and what those name) read through `read`, made
// into the effects engine's resources and built; a texture's image handed
// back for the caller's device; an effect played until its particles have
// risen and died out again; every item of a leaf table made and played.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Corvane::Tools::EffectKit {

// Reads a kit file's bytes; false when it cannot be read.
using ReadKitFile = std::function<bool(std::uint32_t fileId, std::vector<std::uint8_t>* bytes)>;

// Empty when the file reads back as written, else what failed (naming the
// file id of a needed file that is missing). `textureImage`, when given,
// receives the image of a texture file.
std::string CheckKitFile(std::uint32_t fileId, const ReadKitFile& read,
                         std::vector<std::uint8_t>* textureImage = nullptr);

// The kit files `fileId` needs besides itself, in the order to load them
// (textures, models, effects); empty for a file outside the kit.
std::vector<std::uint32_t> NeededFiles(std::uint32_t fileId);

}  // namespace Corvane::Tools::EffectKit
