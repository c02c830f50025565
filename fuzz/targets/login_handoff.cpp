// The login hand-off block on a command line.

#include <cstdint>
#include <string>

#include "yorb/Login/HandOffParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Yorb::Login::HandOffParser;
  if (size > 1u << 16) return 0;
  const std::string line(reinterpret_cast<const char*>(data), size);
  HandOffParser parser(HandOffParser::kDefaultCipherKey, [] { return 1000u; });
  if (parser.Parse(line)) {
    (void)parser.IsFresh();
    (void)parser.Get("LANG");
  }
  // With the marker in front, every input reaches the decoder.
  HandOffParser marked(HandOffParser::kDefaultCipherKey, [] { return 1000u; });
  marked.Parse(std::string(HandOffParser::kMarker) + line);
  return 0;
}
