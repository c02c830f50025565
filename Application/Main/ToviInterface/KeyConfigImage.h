#pragma once

// The slot image of the key configuration: the groups of one slot as one
// zero-filled little-endian block of offset tables and fixed-size binding
// and command records.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Application/Main/ToviInterface/KeyConfigTable.h"

namespace Application::Main::ToviInterface {

// Field sizes of the records, the terminating NUL included.
inline constexpr std::size_t kKeyConfigKeyBytes = 32;
inline constexpr std::size_t kKeyConfigModifierBytes = 16;
inline constexpr std::size_t kKeyConfigCommandNameBytes = 64;
// Record sizes: a binding record without its commands, and one command.
inline constexpr std::size_t kKeyConfigBindingRecordBytes = 68;
inline constexpr std::size_t kKeyConfigCommandRecordBytes = 80;

// The image of `groups`. A text longer than its field keeps its first
// bytes up to the field less one, cut at a character boundary, so the field
// stays NUL-terminated and valid UTF-8.
std::vector<std::uint8_t> ExportKeyConfigImage(const KeyConfigGroups& groups);

// The groups of an image; none when a count, an offset or a record lies
// outside the image's bytes (the image may come from outside).
std::optional<KeyConfigGroups> ImportKeyConfigImage(std::span<const std::uint8_t> image);

}  // namespace Application::Main::ToviInterface
