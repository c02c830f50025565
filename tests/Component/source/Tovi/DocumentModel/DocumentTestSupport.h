#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/DocumentModel/LineTextDocument.h"
#include "Component/source/Tovi/DocumentModel/TextDocument.h"
#include "Component/source/Tovi/DocumentModel/WrapTextDocument.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/FormattedText2.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "tests/Component/source/Tovi/Media/FixedAdvanceFont.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::DocumentModel::TestSupport {

using Yorb::Misc::Utf8String;

inline std::string Bytes(const Utf8String& text) {
  return std::string(text.GetBuffer(), text.GetByteLength());
}
inline Utf8String Text(const std::string& bytes) {
  return Utf8String(bytes.data(), static_cast<int>(bytes.size()));
}

// Unscaled advances of the test font (8 a letter, 4 a space) and a line
// spacing.
inline Media::TextFormat PlainFormat(std::int32_t spacing = 0, float scale = 1.0f) {
  return Media::TextFormat(Media::FontFamily(), 0, 144, scale, spacing);
}

// The lines' texts joined: what a text box shows.
inline std::string JoinedText(TextDocument& document) {
  std::string text;
  for (std::uint32_t line = 0; line < document.GetLineCount(); ++line) {
    text += Bytes(document.GetLineText(line));
  }
  return text;
}

inline std::vector<std::string> LineTexts(TextDocument& document) {
  std::vector<std::string> lines;
  for (std::uint32_t line = 0; line < document.GetLineCount(); ++line) {
    lines.push_back(Bytes(document.GetLineText(line)));
  }
  return lines;
}

// The test font the default font family gets from the current host.
inline ::Tovi::Test::FixedAdvanceFont* DefaultFont() {
  return static_cast<::Tovi::Test::FixedAdvanceFont*>(Media::FontFamily().GetHostFont());
}

// One change a document was told about.
struct ReflowCall {
  bool replace;
  std::uint32_t start;
  std::uint32_t end;
  std::string text;
  std::size_t lines;
  bool withWidths;
  bool operator==(const ReflowCall&) const = default;
};

// A document that records the changes it is told about and answers the rest
// with nothing; it notes its destruction.
class RecordingDocument final : public TextDocument {
 public:
  explicit RecordingDocument(bool* destroyed = nullptr) : destroyed_(destroyed) {}
  ~RecordingDocument() override {
    if (destroyed_ != nullptr) {
      *destroyed_ = true;
    }
  }

  float GetLineWidth(std::uint32_t) override { return 0.0f; }
  float GetLayoutWidth() override { return 0.0f; }
  void SetLayoutWidth(float) override {}
  void SetTextFormat(const Media::TextFormat&) override {}
  std::int32_t InsertText(const Utf8String&, std::uint32_t) override { return 0; }
  void DeleteText(std::uint32_t, std::uint32_t) override {}
  std::int32_t GetLastPosition() override { return 0; }
  std::int32_t GetLineFromPosition(std::uint32_t) override { return -1; }
  std::uint32_t GetLineCount() override { return 0; }
  std::int32_t GetLineStart(std::uint32_t) override { return 0; }
  std::int32_t GetLineLength(std::uint32_t) override { return 0; }
  std::int32_t GetLineFromY(float) override { return -1; }
  float GetLineTop(std::uint32_t) override { return 0.0f; }
  RectTemplate<float> GetCaretRect(std::uint32_t) override { return {}; }
  float GetMaxLineWidth() override { return 0.0f; }
  float GetTextHeight() override { return 0.0f; }
  Utf8String GetLineText(std::uint32_t) override { return {}; }
  AutoPtr<FontAttribute>* GetLineFontAttribute(std::uint32_t) override { return nullptr; }
  void Reflow(bool replace, std::uint32_t start, std::uint32_t end, Media::FormattedText2& text,
              const std::vector<float>* widths) override {
    calls.push_back({replace, start, end, Bytes(text.GetText()), text.GetLines().size(), widths != nullptr});
  }
  void SetListener(TextDocument*, bool) override {}
  TextDocument* GetSourceDocument() override { return nullptr; }

  std::vector<ReflowCall> calls;

 private:
  bool* destroyed_;
};

// A wrapped document over a new line document, as the text box makes them.
struct DocumentPair {
  explicit DocumentPair(float width = WrapTextDocument::kUnwrapped,
                        const Media::TextFormat& format = PlainFormat())
      : wrap(std::make_unique<LineTextDocument>(), nullptr),
        line(*static_cast<LineTextDocument*>(wrap.GetSourceDocument())) {
    wrap.SetTextFormat(format);
    wrap.SetLayoutWidth(width);
  }
  WrapTextDocument wrap;
  LineTextDocument& line;
};

// Every wrapped line as "[bytes]offset/length/width", read through the
// document: what a full wrap of the same text must give too.
inline std::vector<std::string> WrappedLines(WrapTextDocument& document) {
  std::vector<std::string> lines;
  for (std::uint32_t line = 0; line < document.GetLineCount(); ++line) {
    const WrapTextElement* element = document.GetWrappedLine(line);
    lines.push_back("[" + Bytes(document.GetLineText(line)) + "]" + std::to_string(element->GetCharOffset()) +
                    "/" + std::to_string(element->GetLength()) + "/" + std::to_string(element->GetWidth()) +
                    "@" + std::to_string(document.GetLineStart(line)));
  }
  return lines;
}

// The wrapped lines a new pair of documents makes of text in one insert.
inline std::vector<std::string> FullWrap(const std::string& text, float width,
                                         const Media::TextFormat& format) {
  DocumentPair fresh(width, format);
  fresh.wrap.InsertText(Text(text), 0);
  return WrappedLines(fresh.wrap);
}

}  // namespace Tovi::DocumentModel::TestSupport
