#pragma once

#include <cstdint>

#include "yorb/Misc/HttpErrorCode.h"

namespace Yorb::Http {

// HTTP transport failures the rest of the system knows by the library's own codes.
constexpr std::int32_t kErrorInvalidUrl = Misc::kHttpErrorInvalidUrl;
constexpr std::int32_t kErrorTimeout = Misc::kHttpErrorTimeout;
constexpr std::int32_t kErrorNameNotResolved = Misc::kHttpErrorNameNotResolved;

// Replaces the operating system's HTTP codes for a time-out (12002), an invalid
// URL (12005) and a name that could not be resolved (12007) by the library's
// codes and answers true; any other code is left as it is and the answer is false.
bool TranslateHttpError(std::int32_t* code);

}  // namespace Yorb::Http
