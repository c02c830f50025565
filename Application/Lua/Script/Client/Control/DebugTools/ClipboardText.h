#pragma once

#include <string>

#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Control {

// Puts the text on the system clipboard as UTF-16 with its terminating
// zero. The system calls' answers are not acted on: a clipboard another
// thread holds simply keeps its contents.
void CopyToClipboard(const Yorb::Misc::Utf8String& text);

// The clipboard's UTF-16 text (without its terminator); empty without one.
std::u16string ReadClipboardText();

}  // namespace Application::Lua::Script::Client::Control
