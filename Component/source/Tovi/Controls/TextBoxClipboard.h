#pragma once

#include <string>

#include "yorb/Misc/Utf8String.h"

namespace Tovi::Controls {

// The text boxes' clipboard: Unicode text (UTF-16) on the system clipboard,
// UTF-8 in the toolkit.

// The clipboard's text; empty when it holds none or cannot be opened. The
// clipboard is closed again on every path.
Yorb::Misc::Utf8String ReadClipboardText();
// Puts `text` on the clipboard; false when the clipboard could not be
// opened or did not take it (the memory is then freed again).
bool WriteClipboardText(const Yorb::Misc::Utf8String& text);
// The dump form of a clipboard text: each UTF-8 byte as "0x%02x,".
std::string DumpClipboardText(const Yorb::Misc::Utf8String& text);

}  // namespace Tovi::Controls
