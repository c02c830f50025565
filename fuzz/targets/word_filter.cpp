// The word filter's dictionary image: every query over a few texts.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "yorb/Misc/WordFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Yorb::Misc;
  if (size > 1u << 20) return 0;
  // The filter writes its settings into the image: work on a copy.
  std::vector<std::uint8_t> image(data, data + size);
  image.shrink_to_fit();
  void* at = image.empty() ? nullptr : image.data();
  const auto length = static_cast<std::uint32_t>(image.size());
  const char* texts[] = {"so bad a day", "evil one", "the end", "forbidden",
                         // Split so that the hex escape ends before "ad".
                         ("b.a.d \xEF\xBD\x82"
                          "ad"),
                         // Overlong forms of U+0000 and '/', in two, three and four bytes.
                         "so \xC0\x80 bad \xE0\x80\x80 \xF0\x80\x80\x80 \xC0\xAF bat", ""};
  // The input's own bytes as a user's text too: whatever they hold, the
  // masked text ends at the length the filter answers (no NUL inside it).
  const std::string own(reinterpret_cast<const char*>(data), size);
  std::vector<const char*> all(std::begin(texts), std::end(texts));
  all.push_back(own.c_str());
  for (const char* text : all) {
    std::string masked(text);
    masked.resize(WordFilterMaskUtf8Capacity(text) + 1, '\0');
    const std::uint32_t written =
        WordFilterMaskUtf8(at, length, masked.data(), static_cast<std::uint32_t>(masked.size()));
    if (std::strlen(masked.c_str()) != written) __builtin_trap();
    WordFilterIsBlockedUtf8(at, length, text);
    WordFilterContains(at, length, text);
    WordFilterStartsWith(at, length, text);
    WordFilterEndsWith(at, length, text);
    WordFilterIsWholeWord(at, length, text);
  }
  std::u16string units = u"worse bat x q badge";
  WordFilterMaskUtf16(at, length, units.data(), static_cast<std::uint32_t>(units.size()));
  WordFilterSetSettings(at, length, WordFilterSettings{kWordMaskOne, u'#'});
  WordFilterMaskUtf16(at, length, units.data(), static_cast<std::uint32_t>(units.size()));
  return 0;
}
