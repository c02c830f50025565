#include "src/Vfx/Common/Io/Printer.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/Kernel/Debug.h"
#include "src/Vfx/Common/Io/LogFileSink.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Common::Io {

namespace {

constexpr std::int32_t kProcessLineSize = 128;
constexpr std::int32_t kProcessLines = 512;
constexpr int kMaxPathLength = 511;
constexpr int kIndentWidth = 2;
// Ring r holds kRingShares[r] sixteenths of the lines and starts after the
// shares of the rings before it.
constexpr std::int32_t kRingShares[Printer::kRingCount] = {1, 2, 3, 4, 6};

// The 16 indentation prefixes: 2 x i spaces.
const char* IndentPrefix(int indent) {
  static constexpr char kSpaces[] = "                              ";  // 30
  return kSpaces + (sizeof(kSpaces) - 1) - kIndentWidth * indent;
}

void DebugOutput(const char* text) {
  Platform::OutputDebugStringA(text);
}

}  // namespace

Printer::Printer(std::int32_t lineSize, std::int32_t lines) {
  SetLimit(lineSize, lines);
}

Printer::~Printer() {
  FreeBuffers();
}

void Printer::FreeBuffers() {
  Memory::VfxFree(lineBuffer_);
  Memory::VfxFree(lineInfo_);
  lineBuffer_ = nullptr;
  lineInfo_ = nullptr;
  lineSize_ = 0;
  for (Ring& ring : rings_) ring = Ring{};
  CloseLogFile();
}

void Printer::ReleaseBuffers() {
  FreeBuffers();
}

bool Printer::SetLimit(std::int32_t lineSize, std::int32_t lines) {
  if (lineSize <= 0 || lines < kMinLines) return false;
  const auto bufferBytes = static_cast<std::size_t>(lineSize) * static_cast<std::size_t>(lines);
  auto* buffer = static_cast<char*>(
      Memory::VfxAllocate(bufferBytes, Memory::kVfxCategoryCommon, Memory::kVfxDefaultAlignment,
                          "YORB::Ulka::Engine::Vfx::Common::Io::Printer::SetLimit", __FILE__, __LINE__));
  auto* info = static_cast<LineInfo*>(
      Memory::VfxAllocate(static_cast<std::size_t>(lines) * sizeof(LineInfo), Memory::kVfxCategoryCommon,
                          Memory::kVfxDefaultAlignment,
                          "YORB::Ulka::Engine::Vfx::Common::Io::Printer::SetLimit", __FILE__, __LINE__));
  if (buffer == nullptr || info == nullptr) {
    // The old rings stay as they were.
    Memory::VfxFree(buffer);
    Memory::VfxFree(info);
    return false;
  }
  FreeBuffers();
  std::memset(buffer, 0, bufferBytes);
  std::memset(static_cast<void*>(info), 0, static_cast<std::size_t>(lines) * sizeof(LineInfo));
  lineBuffer_ = buffer;
  lineInfo_ = info;
  lineSize_ = lineSize;
  const std::int32_t share = lines / 16;
  std::int32_t start = 0;
  for (int r = 0; r < kRingCount; ++r) {
    rings_[r] = Ring{lineBuffer_ + static_cast<std::size_t>(start) * lineSize_, lineInfo_ + start, 0, 0,
                     share * kRingShares[r]};
    start += share * kRingShares[r];
  }
  return true;
}

void Printer::SetThreshold(std::int32_t level) {
  thresholds_[depth_] = static_cast<std::uint8_t>(std::clamp<std::int32_t>(level, 0, kMaxThreshold));
}

bool Printer::PushThreshold() {
  if (depth_ >= kMaxDepth) return false;
  thresholds_[++depth_] = kMaxThreshold;
  return true;
}

void Printer::PopThreshold() {
  if (depth_ > 0) --depth_;
}

void Printer::Indent() {
  if (indent_ < kMaxIndent) ++indent_;
}

void Printer::Unindent() {
  if (indent_ > 0) --indent_;
}

bool Printer::OpenLogFile(const char* directory, const char* name, std::int32_t sinkLevel) {
  CloseLogFile();
  char path[kMaxPathLength + 1];
  std::snprintf(path, sizeof(path), "%s/%s", directory != nullptr ? directory : "",
                name != nullptr ? name : "");
  void* block =
      Memory::VfxAllocate(sizeof(LogFileSink), Memory::kVfxCategoryCommon, Memory::kVfxDefaultAlignment);
  if (block == nullptr) return false;
  sink_ = new (block) LogFileSink();
  sinkLevel_ = static_cast<std::uint8_t>(std::clamp<std::int32_t>(sinkLevel, 0, 255));
  return sink_->Open(path, LogFileSink::kOpenMode);
}

void Printer::CloseLogFile() {
  if (sink_ == nullptr) return;
  sink_->~LogFileSink();
  Memory::VfxFree(sink_);
  sink_ = nullptr;
}

std::int32_t Printer::ClampRing(std::int32_t ring) {
  return std::clamp(ring, 0, kRingCount - 1);
}

std::int32_t Printer::GetLineCount(std::int32_t ring) const {
  return rings_[ClampRing(ring)].count;
}

std::int32_t Printer::GetRingCapacity(std::int32_t ring) const {
  return rings_[ClampRing(ring)].capacity;
}

const char* Printer::GetLine(std::int32_t ring, std::int32_t index) const {
  const Ring& r = rings_[ClampRing(ring)];
  if (index < 0 || index >= r.count) return nullptr;
  const std::int32_t slot = (r.head + index) % r.capacity;
  return r.firstLine + static_cast<std::size_t>(slot) * lineSize_;
}

void Printer::PrintAll(std::int32_t ring) const {
  char header[kFormatBufferSize];
  std::snprintf(header, sizeof(header),
                "[vfx] print all level(0 - %d) start. --------------------------------\n", ClampRing(ring));
  DebugOutput(header);
  for (std::int32_t i = 0; i < GetLineCount(ring); ++i) DebugOutput(GetLine(ring, i));
}

void Printer::FormatLine(char (&out)[kFormatBufferSize], std::int32_t kind, std::int32_t level,
                         const char* text, bool forceLineFeed) const {
  const char* prefix = IndentPrefix(indent_);
  // The prefix and tag first, then as much of the text as fits: longer lines
  // are cut (and a compiler that sees a whole message buffer's text go into
  // one format call does not take the cut for a fault).
  int used;
  if (kind == kWarning) {
    used = std::snprintf(out, sizeof(out), "%s[vfx.w%d] ", prefix, level);
  } else if (kind == kAssertion) {
    used = std::snprintf(out, sizeof(out), "%s[vfx.assert] ", prefix);
  } else {
    used = std::snprintf(out, sizeof(out), "%s[vfx] ", prefix);
  }
  if (used < 0) {
    out[0] = '\0';
  } else {
    const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(used), kFormatBufferSize - 1);
    const std::size_t room = kFormatBufferSize - 1 - start;
    const std::size_t length = text != nullptr ? strnlen(text, room) : 0;
    if (length > 0) std::memcpy(out + start, text, length);
    out[start + length] = '\0';
  }
  if (kind != kWarning && kind != kAssertion && forceLineFeed) {
    std::size_t length = std::strlen(out);
    if (length == 0 || out[length - 1] != '\n') {
      length = std::min<std::size_t>(length, kFormatBufferSize - 2);
      out[length] = '\n';
      out[length + 1] = '\0';
    }
  }
}

void Printer::Store(std::int32_t ringIndex, std::int32_t kind, const char* text) {
  Ring& ring = rings_[ringIndex];
  if (ring.capacity == 0) return;
  std::int32_t slot;
  if (ring.count < ring.capacity) {
    slot = (ring.head + ring.count) % ring.capacity;
    ++ring.count;
  } else {
    slot = ring.head;
    ring.head = (ring.head + 1) % ring.capacity;
  }
  char* line = ring.firstLine + static_cast<std::size_t>(slot) * lineSize_;
  std::size_t length = ::strnlen(text, static_cast<std::size_t>(lineSize_ - 2));
  std::memcpy(line, text, length);
  if (length == 0 || line[length - 1] != '\n') line[length++] = '\n';
  line[length] = '\0';
  ring.firstInfo[slot] = LineInfo{kind, static_cast<std::uint8_t>(ringIndex)};
}

void Printer::Record(std::int32_t kind, std::int32_t level, const char* text) {
  if (!recording_ || lineBuffer_ == nullptr || level > thresholds_[depth_]) return;
  char line[kFormatBufferSize];
  FormatLine(line, kind, level, text, false);
  for (std::int32_t ring = std::clamp(level, 0, kRingCount - 1); ring < kRingCount; ++ring)
    Store(ring, kind, line);
}

void Printer::VWarning(std::int32_t level, const char* format, va_list arguments) {
  if (!enabled_ || level > thresholds_[depth_]) return;
  char message[kFormatBufferSize];
  std::vsnprintf(message, sizeof(message), format, arguments);
  Record(kWarning, level, message);
  char line[kFormatBufferSize];
  FormatLine(line, kWarning, level, message, false);
  if (sink_ != nullptr && level <= sinkLevel_) sink_->Write(line);
}

void Printer::VAssert(const char* format, va_list arguments) {
  char message[kFormatBufferSize];
  std::vsnprintf(message, sizeof(message), format, arguments);
  Record(kAssertion, 0, message);
  char line[kFormatBufferSize];
  FormatLine(line, kAssertion, 0, message, false);
  if (sink_ != nullptr) sink_->Write(line);
}

void Printer::VPrint(bool forceLineFeed, const char* format, va_list arguments) {
  if (!enabled_) return;
  char message[kFormatBufferSize];
  std::vsnprintf(message, sizeof(message), format, arguments);
  char line[kFormatBufferSize];
  FormatLine(line, kPlain, 0, message, forceLineFeed);
  DebugOutput(line);
}

namespace {

// The process-wide printer once made (it lives for the process).
std::atomic<Printer*>& ProcessPrinter() {
  static std::atomic<Printer*> printer{nullptr};
  return printer;
}

}  // namespace

Printer* GetPrinter() {
  static Printer* const printer = [] {
    void* block =
        Memory::VfxAllocate(sizeof(Printer), Memory::kVfxCategoryCommon, Memory::kVfxDefaultAlignment);
    Printer* made = block != nullptr ? new (block) Printer(kProcessLineSize, kProcessLines) : nullptr;
    ProcessPrinter().store(made, std::memory_order_release);
    return made;
  }();
  return printer;
}

void ReleasePrinterBuffers() {
  if (Printer* printer = ProcessPrinter().load(std::memory_order_acquire)) printer->ReleaseBuffers();
}

void Print(Printer* printer, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  printer->VPrint(false, format, arguments);
  va_end(arguments);
}

void PrintLine(Printer* printer, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  printer->VPrint(true, format, arguments);
  va_end(arguments);
}

void Warning(Printer* printer, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  printer->VWarning(Printer::kMaxThreshold, format, arguments);
  va_end(arguments);
}

void WarningLevel(Printer* printer, std::int32_t level, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  printer->VWarning(level, format, arguments);
  va_end(arguments);
}

void Assert(Printer* printer, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  printer->VAssert(format, arguments);
  va_end(arguments);
}

char* ToForwardSlashes(char* text) {
  for (char* p = text; p != nullptr && *p != '\0'; ++p)
    if (*p == '\\') *p = '/';
  return text;
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Io
