#include "tools/SampleData/SampleEffectsPhysics.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/EffectKit/EffectKit.h"
#include "tools/EffectKit/EffectKitCheck.h"
#include "tools/PhysicsKit/PhysicsKit.h"
#include "tools/PhysicsKit/PhysicsKitCheck.h"

namespace SampleData {

namespace {

namespace EK = Corvane::Tools::EffectKit;
namespace PK = Corvane::Tools::PhysicsKit;

// The particle textures are this fraction of the maps' kit textures.
constexpr std::uint32_t kParticleTextureDivisor = 4;
constexpr std::uint32_t kSmallestParticleTexture = 16;
// The effects go on emitting this long after the scene block's length.
constexpr std::uint32_t kEmitMarginSeconds = 2;

bool EffectFileOfPath(const std::string& path, std::uint32_t* fileId) {
  for (const EK::KitRow& row : EK::KitRows()) {
    if (DataFilePath(row.fileId) == path) {
      *fileId = row.fileId;
      return true;
    }
  }
  return false;
}

bool PhysicsFileOfPath(const std::string& path, std::uint32_t* fileId) {
  for (const PK::PhysicsFile& file : PK::WritePhysicsKit()) {
    if (DataFilePath(file.fileId) == path) {
      *fileId = file.fileId;
      return true;
    }
  }
  return false;
}

}  // namespace

void AddEffectAndPhysicsFiles(const Profile& profile, std::vector<SampleFile>* files) {
  EK::KitOptions options;
  options.textureSize = std::max(kSmallestParticleTexture, profile.kitTextureSize / kParticleTextureDivisor);
  options.emitSeconds = profile.sceneBlockTicks / kCutTicksPerSecond + kEmitMarginSeconds;
  const EK::SeedOf seedOf = [](std::uint32_t fileId) { return SeedOf(DataFilePath(fileId)); };
  for (EK::KitFile& made : EK::WriteEffectKit(options, seedOf)) {
    SampleFile file;
    file.path = DataFilePath(made.fileId);
    file.kind = FileKind::kEffectResource;
    file.bytes = std::move(made.bytes);
    files->push_back(std::move(file));
  }
  for (PK::PhysicsFile& made : PK::WritePhysicsKit()) {
    SampleFile file;
    file.path = DataFilePath(made.fileId);
    file.kind = FileKind::kPhysicsData;
    file.bytes = std::move(made.bytes);
    files->push_back(std::move(file));
  }
}

bool KindOfEffectOrPhysicsPath(const std::string& path, FileKind* kind) {
  std::uint32_t fileId = 0;
  if (EffectFileOfPath(path, &fileId)) {
    *kind = FileKind::kEffectResource;
    return true;
  }
  if (PhysicsFileOfPath(path, &fileId)) {
    *kind = FileKind::kPhysicsData;
    return true;
  }
  return false;
}

std::string CheckEffectResource(const std::string& path, const std::string& root,
                                std::vector<std::uint8_t>* textureImage) {
  std::uint32_t fileId = 0;
  if (!EffectFileOfPath(path, &fileId)) return "is not a file of the effect kit";
  const EK::ReadKitFile read = [&root](std::uint32_t id, std::vector<std::uint8_t>* bytes) {
    std::ifstream in(std::filesystem::path(root) / DataFilePath(id), std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  };
  return EK::CheckKitFile(fileId, read, textureImage);
}

std::string CheckPhysicsData(const std::string& path, const Bytes& bytes) {
  std::uint32_t fileId = 0;
  if (!PhysicsFileOfPath(path, &fileId)) return "is not a file of the physics kit";
  return PK::CheckPhysicsFile(fileId, bytes);
}

}  // namespace SampleData
