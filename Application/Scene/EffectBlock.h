#pragma once

// Preparation of the three in-memory blocks of an effect resource (model
// instances, animations, models) before the effect engine reads them: a block
// written in the other byte order has every multi-byte value the engine reads
// reversed, and the pointer fields some elements carry are filled in.
//
// The pointer fields are 32-bit slots of the file image. A 64-bit address does
// not fit there, so a prepared field holds the block offset of its target;
// ResolveEffectPointer turns it into an address through the block view.
// Every table entry, count, offset and stride is checked against the block
// size first: a malformed block is refused whole and left unchanged.

#include <cstddef>
#include <cstdint>
#include <string>

#include "yorb/Misc/InPlace.h"

namespace Application::Scene {

// Header words: byte-order mark, word 1, format version, word 3.
constexpr std::size_t kEffectBlockHeaderSize = 16;
constexpr std::uint32_t kEffectBlockMark = 1;

// Section counts of the three block kinds.
constexpr std::uint32_t kEffectInstanceSections = 14;
constexpr std::uint32_t kEffectAnimationSections = 3;
constexpr std::uint32_t kEffectModelSections = 18;

// Reverses words 1 to 3 in place when word 0 does not read as the mark.
void NormalizeEffectBlockHeader(std::uint32_t* header);
// Copies the 16 header bytes and normalises the copy; the block is untouched.
void ReadEffectBlockHeader(std::uint32_t out[4], const std::uint32_t* header);

// Each answers false, with a message in `error` when given, for a block that
// cannot be prepared safely; the block is then left as it was.
bool PrepareEffectInstanceBlock(void* block, std::size_t size, std::string* error = nullptr);
bool PrepareEffectAnimationBlock(void* block, std::size_t size, std::string* error = nullptr);
bool PrepareEffectModelBlock(void* block, std::size_t size, std::string* error = nullptr);

// The target of a prepared pointer field at `fieldOffset`, or null when the
// field lies outside the block or names no place in it.
const void* ResolveEffectPointer(const Yorb::Misc::InPlace& block, std::uint32_t fieldOffset);

}  // namespace Application::Scene
