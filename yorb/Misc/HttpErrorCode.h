#pragma once

#include <cstdint>

namespace Yorb::Misc {

// HTTP transport failures the rest of the system knows by the library's own codes.
constexpr std::int32_t kHttpErrorInvalidUrl = 10018;
constexpr std::int32_t kHttpErrorTimeout = 10019;
constexpr std::int32_t kHttpErrorNameNotResolved = 10020;

// Replaces the operating system's HTTP codes for a time-out (12002), an invalid
// URL (12005) and a name that could not be resolved (12007) by the library's
// codes and answers true; any other code is left as it is and the answer is false.
// The error stack offers every system code to it, so it lives beside the stack.
bool TranslateHttpErrorCode(std::int32_t* code);

}  // namespace Yorb::Misc
