#pragma once

// The text benchmarks' host: DejaVu Sans at 16 px written with the font file
// writer in the set-up, loaded as a bitmap font of the font module and handed
// to the toolkit through the program's own host font (TalmereFontInterface,
// with its one-byte scan), plus the generated texts they wrap and the greedy
// line break the host font and the benchmarks' FreeType peer share.
//
// The host font keeps the toolkit's layout contract as the text documents
// rely on it: '\n' ends its line and stays in it (a text that ends in '\n'
// gets a last, empty line), a character limit lays out only that many
// characters and answers how many it laid out, every record counts its
// characters (UTF-8 sequences are one character each), line j is limited by
// entry j of the width list and later lines by the last, and an empty text
// gives one record of byte length 0.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/ToviInterface/TalmereFontInterface.h"
#include "Application/Main/ToviInterface/TextWrap.h"
#include "Component/source/Font/BitmapFont.h"
#include "Component/source/Font/FontData.h"
#include "Component/source/Font/FontSource.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/FontInterface.h"
#include "Component/source/Tovi/Media/LineRecord.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "tools/Font/FontWriter.h"

namespace BenchSupport::ToviText {

inline constexpr const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr std::int32_t kPixelSize = 16;
inline constexpr float kColumnWidth = 300.0f;
inline constexpr std::size_t kTextLength = 20000;

// Words of varied length joined by spaces, with a comma or a full stop now
// and then, from a fixed linear congruential sequence. With `paragraphs`, a
// line break ends a paragraph after 300 to 700 characters, as typed text has
// them; without, the text is one paragraph.
inline std::string GenerateText(bool paragraphs) {
  static const char* const kWords[] = {
      "lorem",     "ipsum",   "dolor",     "sit",     "amet",   "consectetur", "adipiscing",
      "elit",      "sed",     "do",        "eiusmod", "tempor", "ut",          "labore",
      "et",        "magna",   "aliqua",    "enim",    "ad",     "minim",       "veniam",
      "quis",      "nostrud", "ullamco",   "laboris", "nisi",   "aliquip",     "ex",
      "ea",        "commodo", "consequat", "Duis",    "aute",   "irure",       "reprehenderit",
      "voluptate", "velit",   "esse",      "cillum",  "fugiat"};
  constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
  std::string text;
  std::uint32_t state = 12345;
  std::size_t paragraphEnd = 500;
  while (text.size() < kTextLength) {
    state = state * 1103515245u + 12345u;
    text += kWords[(state >> 8) % kWordCount];
    const std::uint32_t mark = (state >> 20) % 16;
    if (mark == 0) {
      text += ".";
    } else if (mark == 1) {
      text += ",";
    }
    if (paragraphs && text.size() >= paragraphEnd) {
      text += '\n';
      paragraphEnd = text.size() + 300 + (state >> 12) % 401;
    } else {
      text += ' ';
    }
  }
  text.resize(kTextLength);
  return text;
}

// The greedy break, shared with the program's host font.
using Application::Main::ToviInterface::BytesOfCharacters;
using Application::Main::ToviInterface::DecodeAt;
using Application::Main::ToviInterface::GreedyWrap;

// Answers the written font's one file request from memory.
class MemoryFontSource : public Component::Font::FontSource {
 public:
  explicit MemoryFontSource(const std::vector<std::uint8_t>& file) : file_(file) {}
  bool RequestFile(std::uint32_t, Component::Font::FontData* listener) override {
    listener_ = listener;
    return true;
  }
  void ReleaseFile(std::uint32_t, Component::Font::FontData*) override {}
  void Answer() {
    if (listener_ != nullptr) {
      listener_->OnReadDone(true, file_.data(), static_cast<std::uint32_t>(file_.size()));
    }
    listener_ = nullptr;
  }

 private:
  const std::vector<std::uint8_t>& file_;
  Component::Font::FontData* listener_ = nullptr;
};

class StandInTextures : public Component::Font::FontTextureMaker {
 public:
  Component::Draw::TextureObject* CreateTexture(const std::uint8_t*, std::uint32_t) override {
    return reinterpret_cast<Component::Draw::TextureObject*>(&slot_);
  }
  void DestroyTexture(Component::Draw::TextureObject*) override {}

 private:
  char slot_ = 0;
};

inline const FontTool::BuiltFont& WrittenFont() {
  static const FontTool::BuiltFont built = [] {
    FontTool::FontBuildOptions options;
    options.fontPath = kDejaVuSans;
    options.designSize = kPixelSize;
    options.codes = FontTool::DefaultCharacterSet();
    FontTool::BuiltFont font;
    std::string error;
    if (!FontTool::BuildFontFile(options, &font, &error)) {
      font.file.clear();
    }
    return font;
  }();
  return built;
}

// The host: one module font for every family.
class ModuleFontHost final : public Tovi::ToviInterface {
 public:
  static constexpr std::uint32_t kFontFileId = 0x000C0004;

  ModuleFontHost() {
    Tovi::Media::PurgeFontStores(false);
    const FontTool::BuiltFont& built = WrittenFont();
    if (built.file.empty()) {
      return;
    }
    data_ = new Component::Font::FontData(kFontFileId, false, &textures_);
    MemoryFontSource source(built.file);
    data_->Update(&source);
    source.Answer();
    data_->Prepare(true);
    if (data_->GetState() != Component::Font::FontData::kReady) {
      return;
    }
    data_->AddReference();
    bitmap_ = std::make_unique<Component::Font::BitmapFont>(data_, kPixelSize);
    bitmap_->IsReady(false);
    // The host font takes over a reference of its own.
    bitmap_->AddReference();
    font_ = std::make_unique<Application::Main::ToviInterface::TalmereFontInterface>(bitmap_.get());
  }
  ~ModuleFontHost() override {
    Tovi::Media::PurgeFontStores(false);
    font_.reset();
    bitmap_.reset();
    if (data_ != nullptr) {
      data_->RemoveReference();
      delete data_;
    }
  }
  ModuleFontHost(const ModuleFontHost&) = delete;
  ModuleFontHost& operator=(const ModuleFontHost&) = delete;

  bool Ready() const { return font_ != nullptr; }
  Application::Main::ToviInterface::TalmereFontInterface& Font() { return *font_; }
  // The module font under the host font, for peers that call it directly.
  Component::Font::BitmapFont& Bitmap() { return *bitmap_; }

  Tovi::Media::FontInterface* CreateFont(std::int32_t, float) override { return font_.get(); }
  void ReleaseFont(Tovi::Media::FontInterface*) override {}
  Tovi::DrawingContext* CreateDrawingContext(Tovi::InputElement*) override { return nullptr; }
  void ReleaseDrawingContext(Tovi::DrawingContext*) override {}
  void AttachDrawingContext(Tovi::DrawingContext*, Tovi::DrawingContext*) override {}
  bool RunModalStep() override { return false; }
  Tovi::ResolvedReference ResolveReference(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String&,
                                           Tovi::DependencyObject&) override {
    return {};
  }
  void CancelReference(Tovi::DependencyObject&, const Yorb::Misc::Utf8String&) override {}
  void ObjectDestroyed(Tovi::DependencyObject&) override {}
  void PlaySound(std::int32_t, std::int32_t, float, const Tovi::Vector&) override {}
  void StopSound(std::int32_t) override {}
  void SetInputMethodState(const std::uint8_t*) override {}
  std::uint8_t* GetTextServiceState(std::uint8_t* state) override { return state; }
  void SetTextServiceState(bool) override {}
  void OnFrame() override {}
  YORB::Ulka::Engine::Common::FrameTicks GetTime() override { return {}; }

 private:
  StandInTextures textures_;
  Component::Font::FontData* data_ = nullptr;
  std::unique_ptr<Component::Font::BitmapFont> bitmap_;
  std::unique_ptr<Application::Main::ToviInterface::TalmereFontInterface> font_;
};

}  // namespace BenchSupport::ToviText
