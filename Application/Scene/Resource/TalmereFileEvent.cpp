#include "Application/Scene/Resource/TalmereFileEvent.h"

namespace Application::Misc {

bool TalmereFileEvent::ReadFile(Yorb::File::LocalFile& /*file*/, std::int32_t /*user*/,
                                std::uint8_t** /*dataOut*/, bool* handledOut) {
  if (handledOut != nullptr) *handledOut = false;
  return false;
}

}  // namespace Application::Misc
