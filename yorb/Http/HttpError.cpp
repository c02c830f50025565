#include "yorb/Http/HttpError.h"

namespace Yorb::Http {

bool TranslateHttpError(std::int32_t* code) {
  return Misc::TranslateHttpErrorCode(code);
}

}  // namespace Yorb::Http
