#pragma once

#include <cstdint>

#include "Component/source/Log/LogModule.h"

namespace Application::Misc {

// The program's message log: lines carry their category and source.
class TalmereLogModule : public Component::Log::LogModule {
 public:
  TalmereLogModule(Component::Resource::ResourceModuleInterface* resources, std::uint32_t userId);

  // Appends "%04X:source:text" (the category's low 16 bits); the entry's index.
  std::int32_t AddLine(std::uint32_t category, const Yorb::Misc::Utf8String& source,
                       const Yorb::Misc::Utf8String& text);
  // Smallest index still readable, -1 when the log is empty.
  std::int32_t GetOldestIndex() const;
};

}  // namespace Application::Misc
