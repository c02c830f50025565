// The text box's clipboard paste: the bytes after the first are UTF-16 units
// (little-endian, an odd last byte dropped, no terminating 0 required) put on
// the clipboard as its Unicode text; the first byte picks "AcceptsReturn"
// (bit 0), a selection over the box's text (bit 1) and "MaxLength" (bits 2-7,
// 0: none). The box holds "abc\ndef" with the caret at 2, then pastes.
//
// Checks: "Text" is the document's text; no control character but a line
// break got in; a box without "AcceptsReturn" holds no line break; a box with
// "MaxLength" never grows past it, and never by more characters than the
// clipboard holds; the caret stays within the document.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Media/FixedAdvanceFont.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "platform/Shell/Clipboard.h"
#include "platform/Shell/GlobalMemory.h"

namespace {

using Yorb::Misc::Utf8String;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

void EnsureRegistration() {
  static const auto registration = Tovi::Registration::RegisterToolkit({});
  static_cast<void>(registration);
}

class PasteCommand final : public Tovi::ElementCommand {
 public:
  std::string_view GetCommandName() const override { return "TextBoxBase.Paste"; }
  Utf8String GetParameterText() const override { return Utf8String(); }
  void SetParameterText(const Utf8String&) override {}
  std::int32_t GetFocusRequest() const override { return 0; }
  bool IsNoWrap() const override { return false; }
  void ExecuteFollowUp(std::string_view, std::int32_t, Tovi::InputElement&) override {}
};

// Puts the bytes on the clipboard as a block of exactly their size.
bool PutOnClipboard(const std::uint8_t* bytes, std::size_t size) {
  const Platform::HGLOBAL block = Platform::GlobalAlloc(Platform::GMEM_MOVEABLE, size);
  if (block == nullptr) {
    return false;
  }
  if (void* data = Platform::GlobalLock(block)) {
    std::memcpy(data, bytes, size);
    Platform::GlobalUnlock(block);
  }
  if (!Platform::OpenClipboard(nullptr)) {
    Platform::GlobalFree(block);
    return false;
  }
  Platform::EmptyClipboard();
  if (Platform::SetClipboardData(Platform::CF_UNICODETEXT, block) == nullptr) {
    Platform::GlobalFree(block);
  }
  Platform::CloseClipboard();
  return true;
}

std::int32_t Characters(const Utf8String& text) {
  return Tovi::Controls::Primitives::TextBoxBase::CountCharacters(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  EnsureRegistration();
  Platform::ResetClipboard();
  const bool acceptsReturn = (data[0] & 1) != 0;
  const bool select = (data[0] & 2) != 0;
  const std::int32_t maxLength = data[0] >> 2;
  const std::size_t units = (size - 1) / 2;
  if (!PutOnClipboard(data + 1, units * 2)) return 0;

  Tovi::Test::FixedAdvanceFontHost host;
  {
    Tovi::Controls::TextBox box;
    Tovi::DependencyObject::RunInitializeQueue();
    Tovi::DependencyObject::RunInitializedQueue();
    box.SetAcceptsReturn(true);
    box.SetText(Utf8String("abc\ndef"));
    box.SetAcceptsReturn(acceptsReturn);
    box.SetMaxLength(maxLength);
    box.SetCaretIndex(2);
    if (select) {
      box.Select(1, 3);
    }
    const std::int32_t before = Characters(box.GetText());
    const std::int32_t selected = select ? 3 : 0;

    PasteCommand command;
    Tovi::ElementExecutedEventArgs args(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::Executed));
    args.command = &command;
    args.source = &box;
    args.originalSource = &box;
    box.InvokeEvent(args);

    const Utf8String text = box.GetText();
    Check(text.Equals(box.GetDocumentText()));
    const std::string_view bytes(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()));
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      Check(byte >= 0x20 || byte == '\n' || byte == '\r');
    }
    const std::int32_t after = Characters(text);
    Check(after <= before - selected + static_cast<std::int32_t>(units));
    if (maxLength > 0 && after > before) {
      Check(after <= maxLength);
    }
    if (!acceptsReturn) {
      // The box's own line break came from its text; a paste adds none.
      Check(bytes.find('\r') == std::string_view::npos);
      Check(std::count(bytes.begin(), bytes.end(), '\n') <= 1);
    }
    Check(box.GetCaretIndex() >= 0 && box.GetCaretIndex() <= box.GetDocument()->GetLastPosition());
  }
  Platform::ResetClipboard();
  return 0;
}
