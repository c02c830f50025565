#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectKit/EffectKit.h"
#include "tools/EffectKit/EffectKitCheck.h"
#include "tools/EffectKit/KitPlayback.h"

namespace {

namespace K = Corvane::Tools::EffectKit;

// Two seconds of emission keep the runs short; the data set emits longer.
K::KitOptions ShortOptions() {
  K::KitOptions options;
  options.textureSize = 16;
  options.emitSeconds = 2;
  return options;
}

// The order resources are named in: textures, models, effects, leaf tables.
int Rank(K::KitKind kind) {
  switch (kind) {
    case K::KitKind::kTexture:
      return 0;
    case K::KitKind::kModel:
      return 1;
    case K::KitKind::kEffect:
      return 2;
    case K::KitKind::kLeafTable:
      return 3;
  }
  return 4;
}

void LoadAll(K::KitPlayback& playback, const std::vector<K::KitFile>& files) {
  std::vector<const K::KitFile*> order;
  for (const K::KitFile& f : files) order.push_back(&f);
  std::stable_sort(order.begin(), order.end(), [](const K::KitFile* a, const K::KitFile* b) {
    return Rank(K::FindRow(a->fileId)->kind) < Rank(K::FindRow(b->fileId)->kind);
  });
  for (const K::KitFile* f : order)
    EXPECT_EQ(playback.Load(f->fileId, f->bytes.data(), f->bytes.size()), "") << std::hex << f->fileId;
}

TEST(EffectKit, EveryFileIsBuiltWithWhatItNames) {
  const auto files = K::WriteEffectKit(ShortOptions(), nullptr);
  ASSERT_EQ(files.size(), K::KitRows().size());
  K::KitPlayback playback;
  LoadAll(playback, files);
  for (const K::KitRow& row : K::KitRows()) EXPECT_EQ(playback.CheckBuilt(row.fileId), "") << row.id;
  // The textures are 16-texel DDS images.
  const std::vector<std::uint8_t> image = playback.TextureImage(K::kFlameTextureFile);
  ASSERT_GT(image.size(), 128u);
  EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "DDS ");
  EXPECT_EQ(image.size(), 128u + 16u * 16u * 4u);
}

// A particle is a unit: while an effect emits its live unit count rises
// from none to many, and once the emission stops the particles die out. The
// effect itself lives on (its life control keeps it) until its owner ends it,
// as the cut's effect clip does at the clip's end. Each particle unit's
// emitter holds its one drawn particle: the particle count follows the unit
// count (the root, while it lives, and a unit in its first steps hold
// none), no unit ever holds two, and every particle is born at its unit's start point, above
// the effect's lowest start height (not at the placement's origin).
TEST(EffectKit, ParticleCountRisesAndFallsOverTheEffectsLife) {
  const K::KitOptions options = ShortOptions();
  const auto files = K::WriteEffectKit(options, nullptr);
  K::KitPlayback playback;
  LoadAll(playback, files);
  struct Case {
    const char* name;
    std::uint32_t file;
    std::uint32_t atLeast;  // the peak's live units (the root included)
    float lowest;           // the lowest start height: centre less the spread
  } cases[] = {
      {"fire", K::kFireFile, 12, 0.05f},   {"sparks", K::kSparksFile, 10, 0.25f},
      {"smoke", K::kSmokeFile, 15, 1.1f},  {"fireflies", K::kFirefliesFile, 8, 0.2f},
      {"candle", K::kCandleFile, 5, 0.0f},
  };
  constexpr int kFrames = 60 * 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const K::KitPlayback::Trace trace = playback.PlayEffectFile(c.file, kFrames);
    ASSERT_EQ(trace.error, "");
    ASSERT_FALSE(trace.units.empty());
    EXPECT_EQ(trace.units.size(), static_cast<std::size_t>(kFrames));
    const auto peak = std::max_element(trace.units.begin(), trace.units.end());
    EXPECT_LE(trace.units.front(), c.file == K::kSparksFile ? 10u : 2u);  // sparks start with a burst
    EXPECT_GE(*peak, c.atLeast);
    // The peak comes while emitting (the first two seconds), then the count
    // falls to the last particles.
    const auto peakFrame = peak - trace.units.begin();
    EXPECT_LE(peakFrame, 60 * static_cast<int>(options.emitSeconds) + 60);
    EXPECT_EQ(trace.units.back(), 0u);
    // After the last birth the count never rises again.
    const std::size_t quiet = 60u * (options.emitSeconds + 1);
    for (std::size_t f = quiet + 1; f < trace.units.size(); ++f)
      EXPECT_LE(trace.units[f], trace.units[f - 1]) << "frame " << f;
    // The particles: as many as the particle units, less those just born.
    ASSERT_EQ(trace.particles.size(), trace.units.size());
    EXPECT_EQ(trace.crowdedUnits, 0u);
    const auto particlePeak = std::max_element(trace.particles.begin(), trace.particles.end());
    EXPECT_GE(*particlePeak + 1 + c.atLeast / 3, c.atLeast) << "particles at the peak";
    EXPECT_EQ(trace.particles.back(), 0u);
    for (std::size_t f = 0; f < trace.units.size(); ++f)
      EXPECT_LE(trace.particles[f], trace.units[f]) << "frame " << f;
    EXPECT_GE(trace.lowestParticle, c.lowest - 0.001f);
  }
}

// The scenes' leaf tables make every item's effect, as the cut's effect leaf
// asks for them, and an unknown item makes none.
TEST(EffectKit, LeafTablesMakeTheScenesEffects) {
  const auto files = K::WriteEffectKit(ShortOptions(), nullptr);
  K::KitPlayback playback;
  LoadAll(playback, files);
  for (const K::LeafItemRow& item : K::LeafItems()) {
    SCOPED_TRACE(K::FindRow(item.effectFile)->id);
    const K::KitPlayback::Trace trace = playback.PlayLeafItem(item.leafFile, item.item, 30);
    ASSERT_EQ(trace.error, "");
    ASSERT_EQ(trace.units.size(), 30u);
    EXPECT_GT(trace.units.back(), 1u);
  }
  EXPECT_NE(playback.PlayLeafItem(K::kCampLeafFile, 77, 10).error, "");
}

// What the check reports: a file alone misses what it names; the same
// options and seeds give the same bytes, other seeds other effects.
TEST(EffectKit, MissingReferencesAndDeterminism) {
  const auto files = K::WriteEffectKit(ShortOptions(), nullptr);
  {
    K::KitPlayback playback;
    const auto& fire = *std::find_if(files.begin(), files.end(),
                                     [](const K::KitFile& f) { return f.fileId == K::kFireFile; });
    ASSERT_EQ(playback.Load(fire.fileId, fire.bytes.data(), fire.bytes.size()), "");
    EXPECT_EQ(playback.CheckBuilt(K::kFireFile), "names mdl_fx_quad, which is not loaded");
    EXPECT_EQ(playback.CheckBuilt(K::kCampLeafFile), "is not loaded");
    EXPECT_NE(playback.Load(0x001B01FFu, fire.bytes.data(), fire.bytes.size()), "");
  }
  const auto again = K::WriteEffectKit(ShortOptions(), nullptr);
  const auto reseeded = K::WriteEffectKit(ShortOptions(), [](std::uint32_t id) { return id * 2654435761u; });
  ASSERT_EQ(again.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(again[i].bytes, files[i].bytes) << std::hex << files[i].fileId;
    if (K::FindRow(files[i].fileId)->kind == K::KitKind::kEffect)
      EXPECT_NE(reseeded[i].bytes, files[i].bytes) << std::hex << files[i].fileId;
  }
}

}  // namespace

namespace {

// The data set's check of single files: every file of the kit passes with
// what it needs, a missing needed file and a damaged file are named.
TEST(EffectKit, CheckOfSingleFiles) {
  const auto files = K::WriteEffectKit(ShortOptions(), nullptr);
  std::vector<std::uint32_t> unreadable;
  std::vector<std::uint8_t> damaged;
  const K::ReadKitFile read = [&](std::uint32_t id, std::vector<std::uint8_t>* bytes) {
    if (std::find(unreadable.begin(), unreadable.end(), id) != unreadable.end()) return false;
    for (const K::KitFile& f : files)
      if (f.fileId == id) *bytes = !damaged.empty() && id == K::kSmokeFile ? damaged : f.bytes;
    return true;
  };
  for (const K::KitRow& row : K::KitRows()) {
    std::vector<std::uint8_t> image;
    EXPECT_EQ(K::CheckKitFile(row.fileId, read, &image), "") << row.id;
    EXPECT_EQ(!image.empty(), row.kind == K::KitKind::kTexture) << row.id;
  }
  EXPECT_EQ(K::TextureFileOf(K::kFirefliesFile), K::kGlowTextureFile);
  EXPECT_EQ(K::TextureFileOf(K::kCampLeafFile), 0u);
  EXPECT_EQ(K::NeededFiles(K::kFireFile),
            (std::vector<std::uint32_t>{K::kGlowTextureFile, K::kFlameTextureFile, K::kQuadModelFile}));
  unreadable = {K::kFlameTextureFile};
  EXPECT_EQ(K::CheckKitFile(K::kCampLeafFile, read),
            "needs tex_fx_flame (file 0x001B0102), which cannot be read");
  unreadable.clear();
  const K::KitFile& smoke = *std::find_if(files.begin(), files.end(),
                                          [](const K::KitFile& f) { return f.fileId == K::kSmokeFile; });
  damaged.assign(smoke.bytes.begin(), smoke.bytes.begin() + 40);
  EXPECT_NE(K::CheckKitFile(K::kSmokeFile, read), "");
  EXPECT_NE(K::CheckKitFile(K::kHallLeafFile, read).find("needs fx_smoke"), std::string::npos);
  EXPECT_EQ(K::CheckKitFile(0x001B01FFu, read), "is not a file of the effect kit");
}

}  // namespace
