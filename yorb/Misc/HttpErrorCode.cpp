#include "yorb/Misc/HttpErrorCode.h"

namespace Yorb::Misc {

bool TranslateHttpErrorCode(std::int32_t* code) {
  if (code == nullptr) return false;
  switch (*code) {
    case 12002:
      *code = kHttpErrorTimeout;
      return true;
    case 12005:
      *code = kHttpErrorInvalidUrl;
      return true;
    case 12007:
      *code = kHttpErrorNameNotResolved;
      return true;
    default:
      return false;
  }
}

}  // namespace Yorb::Misc
