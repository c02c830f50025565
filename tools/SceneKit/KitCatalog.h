#pragma once

// The models of the sample scenes, made by the kit's mesh builders: terrain
// blocks over a scene's height function, trees, rocks, houses, market props,
// tents, columns, the hall's floor and walls, the sky dome and the distant
// hills of a low layout.

#include <cstdint>
#include <string>

#include "tools/SceneKit/KitPackage.h"

namespace SceneKit {

// Ground height of an outdoor scene (0 meadow, 2 forest; the others are flat).
float GroundHeight(int scene, float x, float z);

// The terrain of one block [x0, x0 + size] x [z0, z0 + size] of a scene, in
// the block's own coordinates (placed at (x0, 0, z0)).
KitModel TerrainBlock(const std::string& name, int scene, float x0, float z0, float size, int cells);

KitModel Tree(const std::string& name, int variant);   // 0 round, 1 tall, 2 conifer
KitModel Rock(const std::string& name, int variant);   // 0 boulder, 1 flat
KitModel House(const std::string& name, int variant);  // 0-3: sizes and storeys
KitModel Prop(const std::string& name, int variant);   // 0 crate, 1 barrel, 2 stall, 3 lamp post
KitModel Tent(const std::string& name);
KitModel Campfire(const std::string& name);
KitModel Column(const std::string& name);
KitModel HallFloor(const std::string& name, float width, float length);
KitModel HallWalls(const std::string& name, float width, float length, float height);
KitModel Plaza(const std::string& name, float size);
// A dome of the given radius seen from inside, drawn unlit in its texture
// (the day's sky, or the night's).
KitModel SkyDome(const std::string& name, float radius, TextureStyle style = TextureStyle::kSky);

// The distant hills of a low layout: a ring about the origin from `inner` to
// `outer`, first a trough kLowHillsTrough deep (under a map's ground, which
// the ring starts inside), rising halfway out to hills kLowHillsTop high
// (give or take kLowHillsRoll). The low layout draws before the ground, so
// the ground covers the ring wherever it lies; past the ground's edge every
// line of sight below the horizon meets the trough or the hills' slope, and
// meets it well beyond the edge (the deeper the trough, the farther).
inline constexpr float kLowHillsTrough = -30.0f;
inline constexpr float kLowHillsTop = 30.0f;
inline constexpr float kLowHillsRoll = 12.0f;
inline constexpr int kLowHillsSegments = 48;
KitModel LowHills(const std::string& name, float inner, float outer);

}  // namespace SceneKit
