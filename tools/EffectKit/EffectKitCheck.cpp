#include "tools/EffectKit/EffectKitCheck.h"

#include <algorithm>
#include <cstdio>

#include "tools/EffectKit/EffectKit.h"
#include "tools/EffectKit/KitPlayback.h"

namespace Corvane::Tools::EffectKit {

namespace {

// Long enough for the longest emission the data set writes and the last
// particles' lives; the check stops once the particles are gone.
constexpr int kMaxFrames = 60 * 120;
// Frames a leaf table's items are played.
constexpr int kLeafFrames = 30;
// What the quad model names (its one material's texture).
constexpr std::uint32_t kModelTexture = kGlowTextureFile;

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

int Rank(std::uint32_t fileId) {
  const KitRow* row = FindRow(fileId);
  if (row == nullptr) return 4;
  switch (row->kind) {
    case KitKind::kTexture:
      return 0;
    case KitKind::kModel:
      return 1;
    case KitKind::kEffect:
      return 2;
    case KitKind::kLeafTable:
      return 3;
  }
  return 4;
}

void AddNeeded(std::uint32_t fileId, std::vector<std::uint32_t>* out) {
  const KitRow* row = FindRow(fileId);
  if (row == nullptr) return;
  auto add = [out](std::uint32_t id) {
    if (std::find(out->begin(), out->end(), id) == out->end()) out->push_back(id);
  };
  switch (row->kind) {
    case KitKind::kTexture:
      break;
    case KitKind::kModel:
      add(kModelTexture);
      break;
    case KitKind::kEffect: {
      add(kQuadModelFile);
      AddNeeded(kQuadModelFile, out);
      if (const std::uint32_t texture = TextureFileOf(fileId)) add(texture);
      break;
    }
    case KitKind::kLeafTable:
      for (const LeafItemRow& item : LeafItems()) {
        if (item.leafFile != fileId) continue;
        add(item.effectFile);
        AddNeeded(item.effectFile, out);
      }
      break;
  }
}

}  // namespace

std::vector<std::uint32_t> NeededFiles(std::uint32_t fileId) {
  std::vector<std::uint32_t> needed;
  AddNeeded(fileId, &needed);
  std::stable_sort(needed.begin(), needed.end(),
                   [](std::uint32_t a, std::uint32_t b) { return Rank(a) < Rank(b); });
  return needed;
}

std::string CheckKitFile(std::uint32_t fileId, const ReadKitFile& read,
                         std::vector<std::uint8_t>* textureImage) {
  const KitRow* row = FindRow(fileId);
  if (row == nullptr) return "is not a file of the effect kit";
  KitPlayback playback;
  std::vector<std::uint32_t> order = NeededFiles(fileId);
  order.push_back(fileId);
  for (std::uint32_t id : order) {
    std::vector<std::uint8_t> bytes;
    if (!read(id, &bytes))
      return std::string("needs ") + FindRow(id)->id + " (file " + Hex(id) + "), which cannot be read";
    const std::string refused = playback.Load(id, bytes.data(), bytes.size());
    if (!refused.empty())
      return id == fileId ? refused : std::string("needs ") + FindRow(id)->id + ", which " + refused;
  }
  const std::string built = playback.CheckBuilt(fileId);
  if (!built.empty()) return built;
  switch (row->kind) {
    case KitKind::kTexture:
      if (textureImage != nullptr) *textureImage = playback.TextureImage(fileId);
      break;
    case KitKind::kModel:
      break;
    case KitKind::kEffect: {
      const KitPlayback::Trace trace = playback.PlayEffectFile(fileId, kMaxFrames, true);
      if (!trace.error.empty()) return trace.error;
      const std::uint32_t peak =
          trace.units.empty() ? 0 : *std::max_element(trace.units.begin(), trace.units.end());
      if (peak < 2) return "the effect's particles never rise above " + std::to_string(peak);
      if (trace.units.back() != 0)
        return "the effect still has " + std::to_string(trace.units.back()) + " particles after " +
               std::to_string(trace.units.size()) + " frames";
      break;
    }
    case KitKind::kLeafTable:
      for (const LeafItemRow& item : LeafItems()) {
        if (item.leafFile != fileId) continue;
        const KitPlayback::Trace trace = playback.PlayLeafItem(fileId, item.item, kLeafFrames);
        if (!trace.error.empty()) return trace.error;
        if (trace.units.empty() || trace.units.back() == 0)
          return "leaf item " + std::to_string(item.item) + " (" + FindRow(item.effectFile)->id +
                 ") emits nothing";
      }
      break;
  }
  return std::string();
}

}  // namespace Corvane::Tools::EffectKit
