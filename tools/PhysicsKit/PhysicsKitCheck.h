#pragma once

// The physics kit's files read back through the physics library: a chain
// file attached to a physics instance over the sample character's skeleton
// at rest (its entry, chains and colliders as written, every joint finite and
// the strands hanging after a second of 60-Hz steps); a collision box file
// made into a rigid body's box of the written half extents, its top where a
// ray cast down onto it finds it.

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::Tools::PhysicsKit {

// Empty when the file of `fileId` (a kit file) reads back as written, else
// what failed. The image is worked on in place (a foreign-order one is
// converted), so it is taken by value.
std::string CheckPhysicsFile(std::uint32_t fileId, std::vector<std::uint8_t> image);

// Empty when a terrain block's ground (`TerrainGroundDescription`) gives a
// rigid body a triangle mesh that a ray cast down near the block's middle
// meets at a finite height, else what failed. Worked on in place.
std::string CheckGroundFile(std::vector<std::uint8_t> image);

// True for the file ids of the kit.
bool IsPhysicsKitFile(std::uint32_t fileId);

}  // namespace Corvane::Tools::PhysicsKit
