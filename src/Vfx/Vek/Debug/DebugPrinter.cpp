#include "src/Vfx/Vek/Debug/DebugPrinter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

void Printer::Deleter::operator()(Printer* printer) const {
  if (printer == nullptr) return;
  printer->~Printer();
  Common::Memory::VfxFree(printer);
}

Printer::Owned Printer::Create() {
  void* block =
      Common::Memory::VfxAllocate(sizeof(Printer), kMemoryCategory, kAlignment,
                                  "YORB::Ulka::Engine::Vfx::Vek::Debug::Printer", __FILE__, __LINE__);
  if (block == nullptr) return nullptr;
  return Owned(new (block) Printer());
}

Printer* Printer::Instance() {
  static const Owned instance = Create();
  return instance.get();
}

Printer::Printer() {
  static constexpr const char* kNames[kPageCount] = {"Performance", "Scene", "DrawInfo"};
  for (int i = 0; i < kPageCount; ++i) {
    pages_[i].name = kNames[i];
    pages_[i].count = 0;
    pages_[i].lines[0][0] = '\0';
  }
}

void Printer::Store(std::int32_t page, const char* text) {
  TextPage& target = pages_[page];
  char* line = target.lines[target.count];
  const int blanks = std::clamp(indent, 0, kLineSize - 1);
  std::memset(line, ' ', static_cast<std::size_t>(blanks));
  const std::size_t room = static_cast<std::size_t>(kLineSize - 1 - blanks);
  const std::size_t length = std::min(std::strlen(text), room);
  std::memcpy(line + blanks, text, length);
  line[static_cast<std::size_t>(blanks) + length] = '\0';
  ++target.count;
}

void Printer::PrintToPage(std::int32_t page, const char* format, ...) {
  if (pagesEnabled == 0 || page < 0 || page >= kPageCount || pages_[page].count >= kPageLines) return;
  char buffer[kFormatBufferSize];
  va_list arguments;
  va_start(arguments, format);
  if (std::vsnprintf(buffer, sizeof buffer, format, arguments) < 0) buffer[0] = '\0';
  va_end(arguments);
  Store(page, buffer);
}

void Printer::PrintScene(const char* format, ...) {
  if (pagesEnabled == 0 || pages_[kScene].count >= kPageLines) return;
  char buffer[kFormatBufferSize];
  va_list arguments;
  va_start(arguments, format);
  if (std::vsnprintf(buffer, sizeof buffer, format, arguments) < 0) buffer[0] = '\0';
  va_end(arguments);
  Store(kScene, buffer);
}

void Printer::ShowPage() const {
  if (!lineSink || currentPage < 0 || currentPage >= kPageCount) return;
  const TextPage& page = pages_[currentPage];
  const std::int32_t first = std::max(0, scroll);
  for (std::int32_t i = first; i < page.count && i < first + kVisibleLines; ++i) lineSink(0, page.lines[i]);
}

void Printer::ClearPage(std::int32_t page) {
  if (page >= 0 && page < kPageCount) pages_[page].count = 0;
}

const char* Printer::PageName(std::int32_t page) const {
  return page >= 0 && page < kPageCount ? pages_[page].name : nullptr;
}

std::int32_t Printer::LineCount(std::int32_t page) const {
  return page >= 0 && page < kPageCount ? pages_[page].count : 0;
}

const char* Printer::Line(std::int32_t page, std::int32_t index) const {
  if (page < 0 || page >= kPageCount || index < 0 || index >= pages_[page].count) return nullptr;
  return pages_[page].lines[index];
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
