#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Tovi/DocumentModel/LineTextDocument.h"
#include "Component/source/Tovi/DocumentModel/WrapTextDocument.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "tests/Component/source/Tovi/DocumentModel/DocumentTestSupport.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::DocumentModel::TestSupport {

// One edit of a text box's documents.
struct Edit {
  enum class Kind { kInsert, kDelete, kFormat, kWidth };
  Kind kind = Kind::kInsert;
  std::u32string text;       // kInsert
  std::uint32_t from = 0;    // kInsert: the position; kDelete: one end
  std::uint32_t to = 0;      // kDelete: the other end
  float width = 0.0f;        // kWidth
  std::int32_t spacing = 0;  // kFormat
  float scale = 1.0f;        // kFormat
};

// A wrapped document over a line document beside the plain text they must
// hold: every edit goes to both, and Check compares them. Positions of the
// model are code points, as the test font counts characters.
class ModelSession {
 public:
  explicit ModelSession(float width) : width_(width), format_(PlainFormat()), pair_(width, format_) {}

  // Positions past the text are brought back to its end, as a caret is.
  void Apply(const Edit& edit) {
    const auto size = static_cast<std::uint32_t>(model_.size());
    switch (edit.kind) {
      case Edit::Kind::kInsert: {
        const std::uint32_t at = edit.from > size ? size : edit.from;
        std::u32string kept;
        for (const char32_t c : edit.text) {
          if (c != TextDocument::kEndOfText) {
            kept += c;
          }
        }
        const std::int32_t grown = pair_.wrap.InsertText(Yorb::Misc::Utf8String(edit.text), at);
        model_.insert(at, kept);
        lastGrowth_ = grown;
        expectedGrowth_ = static_cast<std::int32_t>(kept.size());
        break;
      }
      case Edit::Kind::kDelete: {
        const std::uint32_t a = edit.from > size ? size : edit.from;
        const std::uint32_t b = edit.to > size ? size : edit.to;
        pair_.wrap.DeleteText(a, b);
        const std::uint32_t low = a < b ? a : b;
        model_.erase(low, (a < b ? b : a) - low);
        break;
      }
      case Edit::Kind::kFormat:
        format_ = PlainFormat(edit.spacing, edit.scale);
        pair_.wrap.SetTextFormat(format_);
        break;
      case Edit::Kind::kWidth:
        width_ = edit.width;
        pair_.wrap.SetLayoutWidth(edit.width);
        break;
    }
  }

  // The first difference from the model, or the empty text.
  std::string Check() {
    const std::string text = Bytes(Yorb::Misc::Utf8String(model_));
    const auto last = static_cast<std::int32_t>(model_.size());
    if (lastGrowth_ != expectedGrowth_) {
      return "insert answered " + std::to_string(lastGrowth_) + ", wanted " + std::to_string(expectedGrowth_);
    }
    if (pair_.line.GetLastPosition() != last || pair_.wrap.GetLastPosition() != last) {
      return "last positions " + std::to_string(pair_.line.GetLastPosition()) + " and " +
             std::to_string(pair_.wrap.GetLastPosition()) + ", wanted " + std::to_string(last);
    }
    if (JoinedText(pair_.line) != text) {
      return "line document text \"" + JoinedText(pair_.line) + "\", wanted \"" + text + "\"";
    }
    if (JoinedText(pair_.wrap) != text) {
      return "wrapped document text \"" + JoinedText(pair_.wrap) + "\", wanted \"" + text + "\"";
    }
    // Logical lines: each ends at its only line break, the last at the end.
    std::int32_t start = 0;
    const std::uint32_t lines = pair_.line.GetLineCount();
    for (std::uint32_t line = 0; line < lines; ++line) {
      const std::string bytes = Bytes(pair_.line.GetLineText(line));
      const std::size_t firstBreak = bytes.find('\n');
      const bool ends = !bytes.empty() && firstBreak == bytes.size() - 1;
      if (line + 1 < lines ? !ends : firstBreak != std::string::npos) {
        return "logical line " + std::to_string(line) + " is \"" + bytes + "\"";
      }
      if (pair_.line.GetLineStart(line) != start) {
        return "logical line " + std::to_string(line) + " starts at " +
               std::to_string(pair_.line.GetLineStart(line)) + ", wanted " + std::to_string(start);
      }
      if (pair_.line.GetLineFromPosition(static_cast<std::uint32_t>(start)) !=
          static_cast<std::int32_t>(line)) {
        return "position " + std::to_string(start) + " is not on logical line " + std::to_string(line);
      }
      start += pair_.line.GetLineLength(line);
    }
    if (start != last + 1) {
      return "logical lines hold " + std::to_string(start) + " characters, wanted " +
             std::to_string(last + 1);
    }
    // The wrapped lines a re-wrap of the changed ranges left are those a
    // full wrap of the text makes.
    const std::vector<std::string> wrapped = WrappedLines(pair_.wrap);
    const std::vector<std::string> full = FullWrap(text, width_, format_);
    if (wrapped != full) {
      std::string shown = "wrapped lines differ from a full wrap:";
      for (std::size_t i = 0; i < wrapped.size() || i < full.size(); ++i) {
        shown += "\n  " + (i < wrapped.size() ? wrapped[i] : std::string("-")) + "  |  " +
                 (i < full.size() ? full[i] : std::string("-"));
      }
      return shown;
    }
    return {};
  }

  const std::u32string& GetModel() const { return model_; }
  DocumentPair& GetDocuments() { return pair_; }

 private:
  float width_;
  Media::TextFormat format_;
  DocumentPair pair_;
  std::u32string model_;
  std::int32_t lastGrowth_ = 0;
  std::int32_t expectedGrowth_ = 0;
};

}  // namespace Tovi::DocumentModel::TestSupport
