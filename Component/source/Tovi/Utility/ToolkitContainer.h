#pragma once

// The "YORB" container of the toolkit's files: bytes 0-3 the mark, bytes 4-7
// not read, from byte 8 the content enciphered with Blowfish (electronic
// codebook, halves little-endian) keyed by the file's own name; a final
// partial block stays in the clear. The key travels with the file, so the
// container only hides the bytes from a casual look: it gives no secrecy and
// no integrity, and damaged content reaches the parser as garbage.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace Tovi::Utility {

inline constexpr std::string_view kContainerMark = "YORB";
inline constexpr std::size_t kContainerHeaderSize = 8;

// True when `bytes` begin with the mark.
bool IsContainer(std::span<const char> bytes);

// The key of the file at `path`: its name (after the last '\' or '/', the
// whole path without either), cut to as many bytes as the name has
// characters, so a name with multi-byte characters keys with its first bytes
// only.
std::string_view ContainerKey(std::string_view path);

// The content of the container `bytes` of the file at `path`: empty when
// there is no content after the header (also for a header cut short).
std::vector<char> DecipherContainer(std::string_view path, std::span<const char> bytes);

}  // namespace Tovi::Utility
