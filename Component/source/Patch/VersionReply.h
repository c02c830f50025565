#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "yorb/Http/HttpHeader.h"

namespace Component::Patch {

// One part of a version-check reply body: its own header block and where its
// content lies in the body.
struct ReplyPart {
  Yorb::Http::HttpHeader header;
  std::size_t contentOffset = 0;
  std::size_t contentLength = 0;
};

// Splits a multipart body. Each part is the delimiter line ("--" boundary,
// CR LF), a header block of at least one field ending in an empty line, and
// its content up to the next delimiter; the body ends with the delimiter and
// "--". Unlike RFC 2046 the CR LF before a delimiter belongs to the content
// before it, as the patch server writes its bodies so. False when the body is
// not so shaped.
bool SplitMultipartBody(const char* body, std::size_t size, const std::string& delimiter,
                        std::vector<ReplyPart>& parts);

// The delimiter ("--" and the boundary) of a "multipart/mixed" content type.
// A quoted boundary is unquoted. False when the type is not multipart/mixed
// or names no boundary.
bool MultipartDelimiter(const std::string& contentType, std::string& delimiter);

// "torrent" 0, "http" 1, else -1: the text after the last ".", or the whole
// text without one, compared without regard to ASCII case.
std::int32_t ParseProtocolScheme(const std::string& text);
// "ZuDudez" 0, "RTPatch" 1, "VcdPatch" 2, else -1 (exact).
std::int32_t ParsePatchModule(const std::string& text);

// A name the server may give a stored file: one plain file name, never a path
// ("/", "\", ".", "..", empty, control bytes and a drive form are refused).
bool IsPlainFileName(const std::string& name);

}  // namespace Component::Patch
