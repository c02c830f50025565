#pragma once

// The key under which a resource loaded by path is known to caches: the
// base64url text of the MD5 digest of the path's last five components.

#include <cstddef>

namespace Application::Scene {

// Digest input: the text after the (count - 5)-th '/' when the path has more
// than five, else the whole path; the terminating NUL is part of the digest.
inline constexpr int kResourceKeySeparators = 5;
// 16 digest bytes in base64url with '=' padding.
inline constexpr std::size_t kResourceKeyLength = 24;

// Writes the key into `buffer` (at most `size` bytes, the last byte always
// NUL, so a key needs 25 bytes whole) and answers the number of characters
// written before the NUL. Nothing is written for a null buffer or size 0; a
// null path counts as the empty text.
std::size_t MakeResourceKey(const char* path, char* buffer, std::size_t size);

}  // namespace Application::Scene
