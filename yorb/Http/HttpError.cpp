#include "yorb/Http/HttpError.h"

namespace Yorb::Http {

bool TranslateHttpError(std::int32_t* code) {
  if (code == nullptr) return false;
  switch (*code) {
    case 12002:
      *code = kErrorTimeout;
      return true;
    case 12005:
      *code = kErrorInvalidUrl;
      return true;
    case 12007:
      *code = kErrorNameNotResolved;
      return true;
    default:
      return false;
  }
}

}  // namespace Yorb::Http
