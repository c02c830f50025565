#include "yorb/Misc/SplitAtSeparator.h"

#include <string_view>

namespace Yorb::Misc {

int SplitAtSeparator(const Utf8String& text, const Utf8String& separator, std::vector<Utf8String>& pieces) {
  const std::string_view whole(text.GetBuffer(), text.GetByteLength());
  const std::string_view sep(separator.GetBuffer(), separator.GetByteLength());
  if (whole.empty()) return 0;
  if (sep.empty()) {
    pieces.push_back(text);
    return 1;
  }
  int count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t found = whole.find(sep, start);
    const std::size_t end = found == std::string_view::npos ? whole.size() : found;
    pieces.emplace_back(whole.data() + start, static_cast<int>(end - start));
    ++count;
    if (found == std::string_view::npos) break;
    start = found + sep.size();
  }
  return count;
}

std::vector<Utf8String> SplitAtSeparator(const Utf8String& text, const Utf8String& separator) {
  std::vector<Utf8String> pieces;
  SplitAtSeparator(text, separator, pieces);
  return pieces;
}

}  // namespace Yorb::Misc
