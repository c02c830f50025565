#pragma once

// A small message log, a control stand-in and a host font whose lines
// carry pacing marks, for the log document's tests and fuzz target.
//
// Font: tests' fixed-advance font; every laid-out line gets its own
// attribute whose wait is 500 ms per '~' in the line and whose signal count
// is the number of '#' in it; its parameter code numbers the lines made.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Main/ToviInterface/LogAttribute.h"
#include "Application/Main/ToviInterface/LogDocument.h"
#include "Application/Main/ToviInterface/LogDocumentHost.h"
#include "Application/Main/ToviInterface/LogEntrySource.h"
#include "Component/source/Tovi/DocumentModel/WrapTextDocument.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "tests/Component/source/Tovi/Media/FixedAdvanceFont.h"
#include "tests/Component/source/Tovi/NullToviHost.h"

namespace Application::Main::ToviInterface::Test {

inline constexpr std::int32_t kWaitPerMark = 500;

class PacingFont final : public ::Tovi::Test::FixedAdvanceFont {
 public:
  void Layout(::Tovi::Size& size, const Yorb::Misc::Utf8String& text, std::int32_t& characterLimit,
              const std::vector<float>& widths, float maxHeight, const ::Tovi::Media::TextFormat& format,
              ::Tovi::FontAttribute* base, std::vector<::Tovi::Media::LineRecord>& lines) override {
    const std::size_t first = lines.size();
    FixedAdvanceFont::Layout(size, text, characterLimit, widths, maxHeight, format, base, lines);
    const auto* parent = dynamic_cast<const TalmereFontAttribute*>(base);
    for (std::size_t i = first; i < lines.size(); ++i) {
      auto* attribute =
          parent != nullptr ? new TalmereFontAttribute(parent->parameters) : new TalmereFontAttribute();
      attribute->parameters.code = ++madeLines;
      const std::string_view bytes(text.GetBuffer() + lines[i].byteStart,
                                   static_cast<std::size_t>(lines[i].byteLength));
      for (const char c : bytes) {
        if (c == '~') attribute->waitMilliseconds += kWaitPerMark;
        if (c == '#') ++attribute->signals;
      }
      lines[i].attribute.Reset(attribute);
    }
  }
  std::int32_t madeLines = 0;
};

class PacingFontHost final : public ::Tovi::Test::NullToviHost {
 public:
  PacingFontHost() { ::Tovi::Media::PurgeFontStores(false); }
  ~PacingFontHost() override { ::Tovi::Media::PurgeFontStores(false); }
  PacingFontHost(const PacingFontHost&) = delete;
  PacingFontHost& operator=(const PacingFontHost&) = delete;
  ::Tovi::Media::FontInterface* CreateFont(std::int32_t, float) override {
    fonts_.push_back(std::make_unique<PacingFont>());
    return fonts_.back().get();
  }
  void ReleaseFont(::Tovi::Media::FontInterface* font) override {
    std::erase_if(fonts_, [font](const std::unique_ptr<PacingFont>& held) { return held.get() == font; });
  }

 private:
  std::vector<std::unique_ptr<PacingFont>> fonts_;
};

// Entries from id `first` on; ids below it were dropped.
class FakeLog final : public LogEntrySource {
 public:
  struct Entry {
    std::uint16_t kind;
    std::string name;
    std::string text;
  };
  std::int32_t Add(std::uint16_t kind, std::string name, std::string text) {
    entries.push_back(Entry{kind, std::move(name), std::move(text)});
    return GetLastIndex();
  }
  std::int32_t GetLastIndex() const override { return static_cast<std::int32_t>(entries.size()) - 1; }
  std::int32_t GetFirstIndex() const override { return entries.empty() ? -1 : first; }
  bool ReadEntry(std::int32_t id, std::uint16_t& kind, std::string& name, std::string& text) const override {
    if (id < first || id > GetLastIndex()) return false;
    const Entry& entry = entries[static_cast<std::size_t>(id)];
    kind = entry.kind;
    name = entry.name;
    text = entry.text;
    return true;
  }
  std::vector<Entry> entries;
  std::int32_t first = 0;
};

// The control as the document sees it: plain values, counted calls.
class FakeControl final : public LogDocumentHost {
 public:
  const std::string& GetLogFormat() const override { return logFormat; }
  const std::string& GetLogFormatWithoutName() const override { return logFormat2; }
  const std::string& GetSignalText() const override { return signalText; }
  const std::vector<std::int32_t>& GetCategories() const override { return categories; }
  bool IsKeyWaitEnabled() const override { return keyWait; }
  float GetLogLineHeight() const override { return lineHeight; }
  float GetControlWidth() const override { return controlWidth; }
  std::array<float, 4> GetTextColour() const override { return textColour; }
  std::array<float, 4> GetEdgeColour() const override { return edgeColour; }
  std::int64_t GetLogTime() const override { return now; }
  void OnLogSignal(std::int32_t position, std::string_view) override { signalsMatched.push_back(position); }
  void SetTalker(std::string_view name) override { talker = name; }
  void FollowToEnd() override { ++follows; }
  void ShowWaitCursor(bool visible) override { waitCursor = visible; }
  void OnLogTextChanged() override { ++textChanges; }
  void OnSignalAcknowledged() override { ++acknowledgements; }

  std::string logFormat;
  std::string logFormat2;
  std::string signalText;
  std::vector<std::int32_t> categories;
  bool keyWait = true;
  float lineHeight = 16.0f;
  float controlWidth = 100.0f;
  std::array<float, 4> textColour{1.0f, 0.25f, 0.5f, 0.75f};
  std::array<float, 4> edgeColour{0.0f, 0.0f, 0.0f, 1.0f};
  std::int64_t now = 1000;
  std::vector<std::int32_t> signalsMatched;
  std::string talker;
  int follows = 0;
  bool waitCursor = false;
  int textChanges = 0;
  int acknowledgements = 0;
};

// A log document under a wrapping document, as a log control holds them,
// measured at scale 1 and wrapped at `wrapWidth` (entries' first lines 8
// narrower).
struct LogView {
  explicit LogView(float wrapWidth = 48.0f) {
    auto owned = std::make_unique<LogDocument>(control, start);
    document = owned.get();
    wrap = std::make_unique<::Tovi::DocumentModel::WrapTextDocument>(std::move(owned), &start);
    wrap->SetTextFormat(::Tovi::Media::TextFormat(::Tovi::Media::FontFamily(), 0, 144, 1.0f, 0));
    wrap->SetLayoutWidth(wrapWidth);
  }
  // The display lines' texts.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < wrap->GetLineCount(); ++i) {
      const Yorb::Misc::Utf8String text = wrap->GetLineText(i);
      out.emplace_back(text.GetBuffer(), text.GetByteLength());
    }
    return out;
  }
  // The source lines' texts.
  std::vector<std::string> Entries() {
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < document->GetLineCount(); ++i) {
      const Yorb::Misc::Utf8String text = document->GetLineText(i);
      out.emplace_back(text.GetBuffer(), text.GetByteLength());
    }
    return out;
  }

  FakeControl control;
  LogAttribute start;
  LogDocument* document = nullptr;
  std::unique_ptr<::Tovi::DocumentModel::WrapTextDocument> wrap;
};

}  // namespace Application::Main::ToviInterface::Test
