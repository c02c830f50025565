// Version-check replies: the first line is the reply's Content-Type, the rest
// its body. The delimiter is taken from the type, the body split into parts
// with their header blocks, and every "Content-Location" judged as a file
// name. Whatever the bytes, the parts lie inside the body in order, a split
// that succeeds found the closing delimiter, and a name judged plain can name
// nothing outside the download directory.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Component/source/Patch/VersionReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = input.find('\n');
  if (lineEnd == std::string_view::npos) return 0;
  const std::string contentType(input.substr(0, lineEnd));
  const std::string_view body = input.substr(lineEnd + 1);

  std::string delimiter;
  if (!Component::Patch::MultipartDelimiter(contentType, delimiter)) return 0;
  if (delimiter.size() < 3 || delimiter.compare(0, 2, "--") != 0) std::abort();

  std::vector<Component::Patch::ReplyPart> parts;
  if (!Component::Patch::SplitMultipartBody(body.data(), body.size(), delimiter, parts)) return 0;
  if (parts.empty()) std::abort();
  std::size_t previousEnd = 0;
  for (const Component::Patch::ReplyPart& part : parts) {
    if (part.contentOffset < previousEnd || part.contentOffset + part.contentLength > body.size())
      std::abort();
    previousEnd = part.contentOffset + part.contentLength;
    // The content ends where a delimiter starts.
    if (body.compare(previousEnd, delimiter.size(), delimiter) != 0) std::abort();
    std::string location;
    if (part.header.Find("Content-Location", location) && Component::Patch::IsPlainFileName(location)) {
      if (location.find_first_of("/\\") != std::string::npos || location == "." || location == "..")
        std::abort();
    }
    Component::Patch::ParseProtocolScheme(location);
  }
  if (body.compare(previousEnd + delimiter.size(), 2, "--") != 0) std::abort();
  return 0;
}
