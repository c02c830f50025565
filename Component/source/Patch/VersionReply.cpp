#include "Component/source/Patch/VersionReply.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace Component::Patch {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBlockEnd = "\r\n\r\n";
constexpr std::string_view kCloseMark = "--";
constexpr std::string_view kMultipartMixed = "multipart/mixed";
constexpr std::string_view kBoundary = "boundary";
// Longest boundary RFC 2046 allows.
constexpr std::size_t kMaxBoundary = 70;

std::size_t FindIn(std::string_view text, std::string_view what, std::size_t from) {
  if (from > text.size()) return std::string_view::npos;
  return text.find(what, from);
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

bool SplitMultipartBody(const char* body, std::size_t size, const std::string& delimiter,
                        std::vector<ReplyPart>& parts) {
  parts.clear();
  if (body == nullptr || delimiter.empty()) return false;
  const std::string_view text(body, size);
  std::size_t cursor = 0;
  for (;;) {
    if (text.compare(cursor, delimiter.size(), delimiter) != 0) return false;
    const std::size_t lineEnd = cursor + delimiter.size();
    if (text.compare(lineEnd, kLineEnd.size(), kLineEnd) != 0) return false;
    const std::size_t headerStart = lineEnd + kLineEnd.size();
    // A part without a single header field has no header block.
    if (text.compare(headerStart, kLineEnd.size(), kLineEnd) == 0) return false;
    const std::size_t blockEnd = FindIn(text, kBlockEnd, headerStart);
    if (blockEnd == std::string_view::npos) return false;
    const std::size_t contentStart = blockEnd + kBlockEnd.size();
    ReplyPart part;
    const std::string block(text.substr(headerStart, contentStart - headerStart));
    if (block.find('\0') != std::string::npos || !part.header.Parse(block.c_str())) return false;
    const std::size_t next = FindIn(text, delimiter, contentStart);
    if (next == std::string_view::npos) return false;
    part.contentOffset = contentStart;
    part.contentLength = next - contentStart;
    parts.push_back(std::move(part));
    if (text.compare(next + delimiter.size(), kCloseMark.size(), kCloseMark) == 0) return true;
    cursor = next;
  }
}

bool MultipartDelimiter(const std::string& contentType, std::string& delimiter) {
  const std::string lower = LowerAscii(contentType);
  if (lower.find(kMultipartMixed) == std::string::npos) return false;
  const std::size_t found = lower.find(kBoundary);
  if (found == std::string::npos) return false;
  std::size_t start = found + kBoundary.size();
  while (start < contentType.size() &&
         (contentType[start] == ' ' || contentType[start] == '=' || contentType[start] == '\t'))
    ++start;
  if (start >= contentType.size()) return false;
  std::size_t end = contentType.find(kLineEnd, start);
  if (end == std::string::npos) end = contentType.size();
  std::string boundary = contentType.substr(start, end - start);
  if (boundary.size() >= 2 && boundary.front() == '"') {
    const std::size_t close = boundary.find('"', 1);
    if (close == std::string::npos) return false;
    boundary = boundary.substr(1, close - 1);
  } else {
    // An unquoted boundary ends at the next parameter.
    boundary = boundary.substr(0, boundary.find(';'));
    while (!boundary.empty() && (boundary.back() == ' ' || boundary.back() == '\t')) boundary.pop_back();
  }
  if (boundary.empty() || boundary.size() > kMaxBoundary) return false;
  delimiter = "--" + boundary;
  return true;
}

std::int32_t ParseProtocolScheme(const std::string& text) {
  const std::size_t dot = text.rfind('.');
  const std::string scheme = LowerAscii(dot == std::string::npos ? text : text.substr(dot + 1));
  if (scheme == "torrent") return 0;
  if (scheme == "http") return 1;
  return -1;
}

std::int32_t ParsePatchModule(const std::string& text) {
  if (text == "ZuDudez") return 0;
  if (text == "RTPatch") return 1;
  if (text == "VcdPatch") return 2;
  return -1;
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F;
  });
}

}  // namespace Component::Patch
