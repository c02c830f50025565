#pragma once

// The bundled scenes' effects as effect resource files: fire, sparks, smoke,
// fireflies and candle flames, the common resources they share (the quad
// model and four particle textures) and one leaf table per scene that plays
// them. Every particle is a unit of its effect: the root's child schedule is
// the emission (one birth per particle, spread over the emission time), each
// particle unit lives its own length, and its A players carry position,
// colour and size over its life; its own one-particle emitter and billboard
// draw it as a camera-facing quad with the effect's particle texture. So an
// effect's live unit count rises while it emits and falls to nothing once it
// has stopped.
//
// Files are named by file id (data/00/1B/01/NN.DAT in the data set) and
// carry their 16-byte resource id and type tag inside; references between
// them are by id and tag.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "tools/EffectData/EffectRecordWriter.h"

namespace Corvane::Tools::EffectKit {

using Bytes = std::vector<std::uint8_t>;

enum class KitKind { kModel, kTexture, kEffect, kLeafTable };

// One row of the kit: its file id, resource id, type tag and kind.
struct KitRow {
  std::uint32_t fileId;
  const char* id;
  const char* tag;
  KitKind kind;
};

// File ids: 0x001B01NN (NN 01-0F common resources, 10-1F effects, 20-2F
// the scenes' leaf tables).
inline constexpr std::uint32_t kQuadModelFile = 0x001B0101u;
inline constexpr std::uint32_t kFlameTextureFile = 0x001B0102u;
inline constexpr std::uint32_t kSmokeTextureFile = 0x001B0103u;
inline constexpr std::uint32_t kSparkTextureFile = 0x001B0104u;
inline constexpr std::uint32_t kGlowTextureFile = 0x001B0105u;
inline constexpr std::uint32_t kFireFile = 0x001B0110u;
inline constexpr std::uint32_t kSparksFile = 0x001B0111u;
inline constexpr std::uint32_t kSmokeFile = 0x001B0112u;
inline constexpr std::uint32_t kFirefliesFile = 0x001B0113u;
inline constexpr std::uint32_t kCandleFile = 0x001B0114u;
inline constexpr std::uint32_t kCampLeafFile = 0x001B0120u;
inline constexpr std::uint32_t kHallLeafFile = 0x001B0121u;

// Every file of the kit, in file-id order.
const std::vector<KitRow>& KitRows();
// The row of a file id or of a (tag, id) pair; null when the kit has none.
const KitRow* FindRow(std::uint32_t fileId);
const KitRow* FindRow(const std::string& tag, const std::string& id);

// The items of the scenes' leaf tables (item ids as LeafItemId(n)).
struct LeafItemRow {
  std::uint32_t leafFile;
  std::uint32_t item;  // n of LeafItemId(n)
  std::uint32_t effectFile;
};
const std::vector<LeafItemRow>& LeafItems();
// The particle texture file an effect file names; 0 for another file.
std::uint32_t TextureFileOf(std::uint32_t effectFile);

struct KitOptions {
  // Edge of the particle textures (texels, a power of two).
  std::uint32_t textureSize = 64;
  // How long the continuous effects emit (the sparks' bursts and the smoke
  // follow the same span), in seconds of effect time.
  std::uint32_t emitSeconds = 12;
};

// The seed of a file's generator (the data set seeds by the file's path).
using SeedOf = std::function<std::uint32_t(std::uint32_t fileId)>;

struct KitFile {
  std::uint32_t fileId = 0;
  Bytes bytes;
};

// Every file of the kit, in file-id order; the same options and seeds give
// the same bytes.
std::vector<KitFile> WriteEffectKit(const KitOptions& options, const SeedOf& seedOf);

// The description behind an effect file (for tests and the program).
EffectData::EffectDescription DescribeEffect(std::uint32_t effectFile, const KitOptions& options,
                                             std::uint32_t seed);

// Effect time: engine ticks, frames of 60 a second.
inline constexpr auto kTicksPerSecond =
    static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerSecond);
inline constexpr auto kTicksPerFrame =
    static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerEffectFrame);

}  // namespace Corvane::Tools::EffectKit
