// The markup writer's description: any bytes are read as a description;
// what is accepted is written, and the written document is plain UTF-8 with
// balanced tags (every "<" opens a tag, every "&" a reference).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/UiMarkup/MarkupDescription.h"
#include "tools/UiMarkup/MarkupWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 16) return 0;
  const std::string_view description(reinterpret_cast<const char*>(data), size);
  Tools::UiMarkup::MarkupElement root("Window");
  std::string error;
  if (!Tools::UiMarkup::ReadMarkupDescription(description, &root, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::string text;
  if (!Tools::UiMarkup::WriteMarkupDocument(root, &text, &error)) {
    // The reader checks names and nesting as the writer does; only the
    // namespace rules (a prefix without its declaration, an empty one, one
    // name under two prefixes) refuse a description it accepted.
    if (error.find("declared") == std::string::npos && error.find("repeats") == std::string::npos) {
      std::abort();
    }
    return 0;
  }
  // No byte XML cannot carry: C0 controls other than tab and line feed.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && byte != '\t' && byte != '\n') std::abort();
  }
  // As many start tags, closing tags and self-closing tags as elements open.
  long depth = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '<' || text[i + 1] == '?') continue;
    if (text[i + 1] == '/') {
      --depth;
    } else {
      const std::size_t close = text.find('>', i);
      if (close == std::string::npos) std::abort();
      if (text[close - 1] != '/') ++depth;
    }
    if (depth < 0) std::abort();
  }
  if (depth != 0) std::abort();
  return 0;
}
