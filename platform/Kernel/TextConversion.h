#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

// Code pages. The system ("ANSI") code page is UTF-8 on Linux, so CP_ACP,
// CP_OEMCP and CP_THREAD_ACP convert UTF-8. Other numbers (932 Shift-JIS,
// 1252, ...) go through iconv as "CP<number>"; an unknown one fails with
// ERROR_INVALID_PARAMETER.
inline constexpr std::uint32_t CP_ACP = 0;
inline constexpr std::uint32_t CP_OEMCP = 1;
inline constexpr std::uint32_t CP_THREAD_ACP = 3;
inline constexpr std::uint32_t CP_SHIFT_JIS = 932;
inline constexpr std::uint32_t CP_UTF8 = 65001;

inline constexpr std::uint32_t MB_PRECOMPOSED = 0x1;
inline constexpr std::uint32_t MB_ERR_INVALID_CHARS = 0x8;
inline constexpr std::uint32_t WC_ERR_INVALID_CHARS = 0x80;

// Both follow the Win32 calls:
// - sourceLength -1: the source is NUL-terminated and the terminator is
//   converted and counted too; 0 fails (ERROR_INVALID_PARAMETER);
// - destinationSize 0: nothing is written, the result is the size needed;
// - a destination that is too small: 0 and ERROR_INSUFFICIENT_BUFFER;
// - invalid input: with MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS the call
//   fails with ERROR_NO_UNICODE_TRANSLATION; without, each bad sequence
//   becomes U+FFFD (UTF-8) or the code page's default character (932: U+30FB
//   in, '?' out, with *usedDefaultChar set).
// Results count units (char16_t or bytes). Other flags are accepted and ignored.
int MultiByteToWideChar(std::uint32_t codePage, std::uint32_t flags, const char* source, int sourceLength,
                        char16_t* destination, int destinationSize);
int WideCharToMultiByte(std::uint32_t codePage, std::uint32_t flags, const char16_t* source, int sourceLength,
                        char* destination, int destinationSize, const char* defaultChar = nullptr,
                        bool* usedDefaultChar = nullptr);

std::uint32_t GetACP();  // CP_UTF8
// Lead bytes of double-byte code pages (932: 0x81-0x9F, 0xE0-0xFC); false for UTF-8.
bool IsDBCSLeadByteEx(std::uint32_t codePage, std::uint8_t byte);
bool IsDBCSLeadByte(std::uint8_t byte);

// Whole-string helpers for our own code; bad sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Through a code page as above; empty on failure.
std::u16string CodePageToUtf16(std::uint32_t codePage, std::string_view text);
std::string Utf16ToCodePage(std::uint32_t codePage, std::u16string_view text);

}  // namespace Platform
