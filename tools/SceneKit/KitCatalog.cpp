#include "tools/SceneKit/KitCatalog.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "tools/SceneKit/KitNoise.h"

namespace SceneKit {

namespace {

constexpr std::uint32_t kGroundSeed = 0x5EED0000u;

KitPart PartOf(const char* name, KitMesh mesh, TextureStyle colour) {
  KitPart part;
  part.name = name;
  part.mesh = std::move(mesh);
  part.colour = colour;
  return part;
}

}  // namespace

float GroundHeight(int scene, float x, float z) {
  switch (scene) {
    case 0:
      return 8.0f * Fbm(x / 90.0f, z / 90.0f, kGroundSeed, 5) +
             1.5f * Fbm(x / 12.0f, z / 12.0f, kGroundSeed + 1, 2);
    case 2:
      return 5.0f * Fbm(x / 60.0f, z / 60.0f, kGroundSeed + 2, 5);
    default:
      return 0.0f;
  }
}

KitModel TerrainBlock(const std::string& name, int scene, float x0, float z0, float size, int cells) {
  KitModel model{name, {}};
  model.parts.push_back(
      PartOf("ground",
             Heightfield(
                 0.0f, 0.0f, size, cells,
                 [scene, x0, z0](float x, float z) { return GroundHeight(scene, x0 + x, z0 + z); }, 8.0f),
             scene == 2 ? TextureStyle::kDirt : TextureStyle::kGrass));
  return model;
}

KitModel Tree(const std::string& name, int variant) {
  KitModel model{name, {}};
  const float height = variant == 1 ? 9.0f : variant == 2 ? 11.0f : 6.0f;
  const float radius = variant == 1 ? 0.25f : 0.35f;
  model.parts.push_back(
      PartOf("trunk",
             Lathe({{radius * 1.4f, 0.0f}, {radius, 1.0f}, {radius * 0.6f, height * 0.7f}, {0.05f, height}},
                   8, 2.0f),
             TextureStyle::kBark));
  KitMesh crown;
  if (variant == 2) {
    // Stacked cones of a conifer.
    for (int k = 0; k < 4; ++k) {
      const float base = 2.5f + 2.0f * static_cast<float>(k);
      const float r = 2.6f - 0.55f * static_cast<float>(k);
      const float offset[3] = {0, base, 0};
      crown.Append(Lathe({{0.2f, 0.0f}, {r, 0.4f}, {0.05f, 3.0f}}, 10, 2.0f), offset);
    }
  } else {
    const int clusters = variant == 1 ? 4 : 5;
    Random random(static_cast<std::uint32_t>(variant) + 101u);
    for (int k = 0; k < clusters; ++k) {
      const float angle = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(clusters);
      const float spread = variant == 1 ? 0.9f : 1.4f;
      const float offset[3] = {spread * std::cos(angle), height * 0.72f + random.Range(-0.6f, 0.8f),
                               spread * std::sin(angle)};
      const float r = random.Range(1.4f, 2.0f);
      crown.Append(Blob(r, r * 0.85f, r, 6, 10, 0.25f, static_cast<std::uint32_t>(k * 31 + variant)), offset);
    }
  }
  ComputeNormals(crown);
  model.parts.push_back(PartOf("crown", std::move(crown), TextureStyle::kLeaves));
  return model;
}

KitModel Rock(const std::string& name, int variant) {
  KitModel model{name, {}};
  KitMesh mesh =
      variant == 0 ? Blob(1.2f, 0.9f, 1.0f, 8, 12, 0.35f, 7u) : Blob(1.6f, 0.45f, 1.2f, 6, 12, 0.3f, 11u);
  model.parts.push_back(PartOf("stone", std::move(mesh), TextureStyle::kRock));
  return model;
}

KitModel House(const std::string& name, int variant) {
  KitModel model{name, {}};
  const float width = 6.0f + 1.5f * static_cast<float>(variant % 2);
  const float depth = 5.0f + static_cast<float>(variant);
  const float height = variant >= 2 ? 6.5f : 3.8f;
  const float lo[3] = {-width / 2, 0, -depth / 2}, hi[3] = {width / 2, height, depth / 2};
  model.parts.push_back(PartOf("walls", Box(lo, hi, 3.0f), TextureStyle::kPlaster));
  model.parts.push_back(PartOf("roof",
                               Prism(-width / 2 - 0.4f, width / 2 + 0.4f, -depth / 2 - 0.5f, depth / 2 + 0.5f,
                                     height, height + 2.5f, 3.0f),
                               TextureStyle::kRoofTiles));
  const float doorLo[3] = {-0.6f, 0, depth / 2}, doorHi[3] = {0.6f, 2.1f, depth / 2 + 0.08f};
  model.parts.push_back(PartOf("door", Box(doorLo, doorHi, 1.0f), TextureStyle::kWood));
  return model;
}

KitModel Prop(const std::string& name, int variant) {
  KitModel model{name, {}};
  switch (variant) {
    case 0: {
      const float lo[3] = {-0.5f, 0, -0.5f}, hi[3] = {0.5f, 1.0f, 0.5f};
      model.parts.push_back(PartOf("box", Box(lo, hi, 1.0f), TextureStyle::kWood));
      break;
    }
    case 1:
      model.parts.push_back(PartOf(
          "staves",
          Lathe({{0.38f, 0.0f}, {0.46f, 0.3f}, {0.5f, 0.6f}, {0.46f, 0.9f}, {0.38f, 1.2f}, {0.0f, 1.2f}}, 12,
                1.2f),
          TextureStyle::kWood));
      break;
    case 2: {
      const float lo[3] = {-1.5f, 0, -0.8f}, hi[3] = {1.5f, 0.9f, 0.8f};
      model.parts.push_back(PartOf("counter", Box(lo, hi, 1.5f), TextureStyle::kWood));
      model.parts.push_back(
          PartOf("awning", Prism(-1.7f, 1.7f, -1.1f, 1.1f, 2.2f, 2.8f, 1.0f), TextureStyle::kCloth));
      break;
    }
    default:
      model.parts.push_back(PartOf(
          "post",
          Lathe({{0.12f, 0.0f}, {0.07f, 0.3f}, {0.05f, 3.2f}, {0.18f, 3.3f}, {0.15f, 3.7f}, {0.0f, 3.8f}}, 8,
                1.0f),
          TextureStyle::kRock));
      break;
  }
  return model;
}

KitModel Tent(const std::string& name) {
  KitModel model{name, {}};
  model.parts.push_back(
      PartOf("canvas", Prism(-1.6f, 1.6f, -1.3f, 1.3f, 0.0f, 1.9f, 1.5f), TextureStyle::kCloth));
  return model;
}

KitModel Campfire(const std::string& name) {
  KitModel model{name, {}};
  KitMesh stones;
  for (int k = 0; k < 8; ++k) {
    const float angle = 2.0f * kPi * static_cast<float>(k) / 8.0f;
    const float offset[3] = {0.8f * std::cos(angle), 0.05f, 0.8f * std::sin(angle)};
    stones.Append(Blob(0.22f, 0.15f, 0.2f, 4, 6, 0.2f, static_cast<std::uint32_t>(k)), offset);
  }
  ComputeNormals(stones);
  model.parts.push_back(PartOf("stones", std::move(stones), TextureStyle::kRock));
  KitMesh logs;
  for (int k = 0; k < 3; ++k) {
    const float angle = 2.0f * kPi * static_cast<float>(k) / 3.0f;
    const float lo[3] = {-0.6f, 0.0f, -0.08f}, hi[3] = {0.6f, 0.16f, 0.08f};
    KitMesh log = Box(lo, hi, 1.0f);
    for (std::size_t v = 0; v < log.positions.size(); v += 3) {
      const float x = log.positions[v], z = log.positions[v + 2];
      log.positions[v] = x * std::cos(angle) - z * std::sin(angle);
      log.positions[v + 2] = x * std::sin(angle) + z * std::cos(angle);
      log.positions[v + 1] += 0.1f * static_cast<float>(k);
    }
    const float none[3] = {0, 0, 0};
    logs.Append(log, none);
  }
  ComputeNormals(logs);
  model.parts.push_back(PartOf("logs", std::move(logs), TextureStyle::kBark));
  return model;
}

KitModel Column(const std::string& name) {
  KitModel model{name, {}};
  std::vector<std::pair<float, float>> profile = {{0.9f, 0.0f}, {0.9f, 0.5f}, {0.6f, 0.6f}};
  // A slightly swelling shaft.
  for (int k = 0; k <= 6; ++k) {
    const float t = static_cast<float>(k) / 6.0f;
    profile.emplace_back(0.55f + 0.04f * std::sin(t * kPi), 0.8f + t * 9.0f);
  }
  profile.insert(profile.end(), {{0.85f, 10.2f}, {0.85f, 10.6f}, {0.0f, 10.6f}});
  model.parts.push_back(PartOf("shaft", Lathe(profile, 16, 2.0f), TextureStyle::kMarble));
  return model;
}

KitModel HallFloor(const std::string& name, float width, float length) {
  KitModel model{name, {}};
  KitMesh floor = Heightfield(
      -width / 2, -length / 2, std::max(width, length), 16, [](float, float) { return 0.0f; }, 4.0f);
  KitPart part = PartOf("tiles", std::move(floor), TextureStyle::kFloorTiles);
  part.normalMapped = true;
  model.parts.push_back(std::move(part));
  return model;
}

KitModel HallWalls(const std::string& name, float width, float length, float height) {
  KitModel model{name, {}};
  KitMesh walls;
  const float none[3] = {0, 0, 0};
  const float t = 1.0f;
  const float boxes[4][2][3] = {
      {{-width / 2 - t, 0, -length / 2 - t}, {width / 2 + t, height, -length / 2}},
      {{-width / 2 - t, 0, length / 2}, {width / 2 + t, height, length / 2 + t}},
      {{-width / 2 - t, 0, -length / 2}, {-width / 2, height, length / 2}},
      {{width / 2, 0, -length / 2}, {width / 2 + t, height, length / 2}},
  };
  for (const auto& box : boxes) walls.Append(Box(box[0], box[1], 4.0f), none);
  ComputeNormals(walls);
  model.parts.push_back(PartOf("stone", std::move(walls), TextureStyle::kPlaster));
  const float lo[3] = {-width / 2 - t, height, -length / 2 - t},
              hi[3] = {width / 2 + t, height + 0.6f, length / 2 + t};
  model.parts.push_back(PartOf("ceiling", Box(lo, hi, 4.0f), TextureStyle::kWood));
  // The shell stands between the low window light and the whole floor: it
  // casts no shadow, so that the columns and the people inside do.
  model.castsShadows = false;
  return model;
}

KitModel Plaza(const std::string& name, float size) {
  KitModel model{name, {}};
  model.parts.push_back(PartOf("paving",
                               Heightfield(
                                   -size / 2, -size / 2, size, 16, [](float, float) { return 0.0f; }, 6.0f),
                               TextureStyle::kCobbles));
  return model;
}

KitModel SkyDome(const std::string& name, float radius, TextureStyle style) {
  KitModel model{name, {}};
  KitMesh dome = Blob(radius, radius * 0.6f, radius, 8, 16, 0.0f, 0u);
  // Seen from inside: turn every triangle and the normals.
  for (std::size_t t = 0; t + 2 < dome.indices.size(); t += 3)
    std::swap(dome.indices[t + 1], dome.indices[t + 2]);
  ComputeNormals(dome);
  model.parts.push_back(PartOf("dome", std::move(dome), style));
  return model;
}

KitModel LowHills(const std::string& name, float inner, float outer) {
  KitModel model{name, {}};
  KitMesh ring;
  // Ring radii as fractions of the way from `inner` to `outer`: dense over
  // the trough and the rise, sparse over the far hills.
  constexpr float kRings[] = {0.0f, 0.15f, 0.22f, 0.29f, 0.36f, 0.43f, 0.5f, 0.75f, 1.0f};
  constexpr int kRingCount = static_cast<int>(std::size(kRings));
  const int segments = kLowHillsSegments;
  for (int r = 0; r < kRingCount; ++r) {
    const float t = kRings[r];
    const float radius = inner + (outer - inner) * t;
    // 0 over the trough, rising smoothly to 1 halfway out.
    const float rise = std::clamp((t - kRings[1]) / (kRings[6] - kRings[1]), 0.0f, 1.0f);
    const float share = rise * rise * (3.0f - 2.0f * rise);
    for (int s = 0; s <= segments; ++s) {
      const float angle = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float x = radius * std::cos(angle), z = radius * std::sin(angle);
      const float top = kLowHillsTop + kLowHillsRoll * Fbm(x / 200.0f, z / 200.0f, kGroundSeed + 9, 4);
      const float y = kLowHillsTrough + (top - kLowHillsTrough) * share;
      ring.positions.insert(ring.positions.end(), {x, y, z});
      ring.normals.insert(ring.normals.end(), {0, 1, 0});
      ring.uvs.insert(ring.uvs.end(), {x / 32.0f, z / 32.0f});
    }
  }
  for (int r = 0; r + 1 < kRingCount; ++r)
    for (int s = 0; s < segments; ++s) {
      const auto a = static_cast<std::uint16_t>(r * (segments + 1) + s);
      const auto b = static_cast<std::uint16_t>(a + segments + 1);
      ring.indices.insert(ring.indices.end(),
                          {a, static_cast<std::uint16_t>(a + 1), b, b, static_cast<std::uint16_t>(a + 1),
                           static_cast<std::uint16_t>(b + 1)});
    }
  ComputeNormals(ring);
  model.parts.push_back(PartOf("hills", std::move(ring), TextureStyle::kGrass));
  return model;
}

}  // namespace SceneKit
