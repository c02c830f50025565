#include "Application/Misc/TalmereLogModule.h"

#include <algorithm>

namespace Application::Misc {

namespace {
constexpr std::uint32_t kCategoryMask = 0xFFFF;
}

TalmereLogModule::TalmereLogModule(Component::Resource::ResourceModuleInterface* resources,
                                   std::uint32_t userId)
    : LogModule(resources, userId) {}

std::int32_t TalmereLogModule::AddLine(std::uint32_t category, const Yorb::Misc::Utf8String& source,
                                       const Yorb::Misc::Utf8String& text) {
  Yorb::Misc::Utf8String line =
      Yorb::Misc::Utf8String::Format("%04X:%s:", category & kCategoryMask, source.GetBuffer());
  line.Append(text);
  return AddText(line);
}

std::int32_t TalmereLogModule::GetOldestIndex() const {
  const std::int32_t count = GetLastIndex() + 1;
  if (count == 0) return -1;
  return std::max(0, count - GetPendingCount() - kPageSlots * kEntriesPerPage);
}

}  // namespace Application::Misc
