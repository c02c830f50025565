#pragma once

#include <cstdarg>
#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::Common::Io {

class LogFileSink;

// The effects engine's log. Lines carry a level, an indentation prefix and a
// tag ("[vfx]", "[vfx.w<level>]" or "[vfx.assert]"); recorded lines go into
// five rings of fixed-size lines so that rare important lines are not pushed
// out by frequent ones: a line of level l enters rings min(l, 4) to 4. Used
// from the scene thread; nothing here locks.
class Printer {
 public:
  static constexpr int kRingCount = 5;
  static constexpr int kMaxDepth = 15;
  static constexpr int kMaxIndent = 15;
  static constexpr std::uint8_t kMaxThreshold = 100;
  static constexpr int kFormatBufferSize = 1024;
  static constexpr int kMinLines = 16;
  enum LineKind : std::int32_t { kPlain = 0, kWarning = 1, kAssertion = 2 };

  Printer(std::int32_t lineSize, std::int32_t lines);
  virtual ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Rebuilds the rings empty with lines of lineSize bytes. False, changing
  // nothing, for a zero size, fewer than 16 lines, or when the new buffers
  // cannot be allocated. Also drops the sink.
  bool SetLimit(std::int32_t lineSize, std::int32_t lines);
  // Frees the buffers and the sink; records nothing until SetLimit.
  void ReleaseBuffers();

  void SetEnabled(bool enabled) { enabled_ = enabled; }
  void SetRecording(bool recording) { recording_ = recording; }
  bool IsEnabled() const { return enabled_; }
  bool IsRecording() const { return recording_; }
  // Levels above 100 are stored as 100, at the current depth.
  void SetThreshold(std::int32_t level);
  std::int32_t GetThreshold() const { return thresholds_[depth_]; }
  // False at depth 15; else a new level with threshold 100.
  bool PushThreshold();
  void PopThreshold();
  std::int32_t GetDepth() const { return depth_; }
  void Indent();
  void Unindent();
  std::int32_t GetIndent() const { return indent_; }

  // Drops the current sink and opens a new one on "<directory>/<name>";
  // answers what the sink's open answers.
  bool OpenLogFile(const char* directory, const char* name, std::int32_t sinkLevel);
  void CloseLogFile();
  bool HasSink() const { return sink_ != nullptr; }

  // Lines of a ring (rings above 4 read ring 4); the text of the index-th
  // oldest line, null when there is none.
  std::int32_t GetLineCount(std::int32_t ring) const;
  const char* GetLine(std::int32_t ring, std::int32_t index) const;
  std::int32_t GetRingCapacity(std::int32_t ring) const;
  std::int32_t GetLineSize() const { return lineSize_; }
  // Hands a header and every line of the ring, oldest first, to the
  // debugger output.
  void PrintAll(std::int32_t ring) const;

  void Record(std::int32_t kind, std::int32_t level, const char* text);
  void VWarning(std::int32_t level, const char* format, va_list arguments);
  void VAssert(const char* format, va_list arguments);
  void VPrint(bool forceLineFeed, const char* format, va_list arguments);

 private:
  struct LineInfo {
    std::int32_t kind;
    std::uint8_t ring;
  };
  struct Ring {
    char* firstLine;
    LineInfo* firstInfo;
    std::int32_t head;
    std::int32_t count;
    std::int32_t capacity;
  };

  void FormatLine(char (&out)[kFormatBufferSize], std::int32_t kind, std::int32_t level, const char* text,
                  bool forceLineFeed) const;
  void Store(std::int32_t ring, std::int32_t kind, const char* text);
  void FreeBuffers();
  static std::int32_t ClampRing(std::int32_t ring);

  bool enabled_ = true;
  bool recording_ = true;
  char* lineBuffer_ = nullptr;
  LineInfo* lineInfo_ = nullptr;
  std::int32_t lineSize_ = 0;
  Ring rings_[kRingCount] = {};
  std::int32_t depth_ = 0;
  LogFileSink* sink_ = nullptr;
  std::uint8_t indent_ = 0;
  std::uint8_t thresholds_[kMaxDepth + 1] = {kMaxThreshold};
  std::uint8_t sinkLevel_ = 0;
};

// The process-wide printer (128-byte lines, 512 of them), made on first use.
Printer* GetPrinter();
// Frees the process-wide printer's buffers and sink, when it exists.
void ReleasePrinterBuffers();

// Output through a printer.
void Print(Printer* printer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PrintLine(Printer* printer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Warning(Printer* printer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void WarningLevel(Printer* printer, std::int32_t level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void Assert(Printer* printer, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Replaces every backslash of the text with a slash, in place.
char* ToForwardSlashes(char* text);

}  // namespace YORB::Ulka::Engine::Vfx::Common::Io
