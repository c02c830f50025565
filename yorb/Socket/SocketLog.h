#pragma once

// Failure lines of the socket library: a fixed text, the decimal number, a
// newline, then a flush, on the standard error stream.

namespace Yorb::Socket {

void LogSocketFailure(const char* text, long long number);
void LogSocketText(const char* text);

}  // namespace Yorb::Socket
