#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Font/FontFile.h"
#include "Component/source/Font/FontRefCount.h"
#include "Component/source/Font/FontSource.h"
#include "yorb/Thread/AtomicInt32.h"
#include "yorb/Thread/Mutex.h"

namespace Component::Font {

// Style flags shared by the fonts and the layout.
enum FontStyle : int {
  kStyleBold = 1,
  kStyleEdge = 2,
  kStyleItalic = 4,
  kStyleFixedPitch = 8,
};

// The glyph data of one font file: loaded once through a FontSource, parsed,
// and made into device textures on the first drawing request. Shared by the
// bitmap fonts of every size over that file.
class FontData : public FontRefCount {
 public:
  enum State : std::int32_t {
    kNotRequested = 0,
    kRequested = 1,
    kParsed = 2,
    kCreatingTextures = 3,
    kReady = 4,
  };

  FontData(std::uint32_t fileId, bool noTextures, FontTextureMaker* textureMaker = nullptr);
  ~FontData() override;

  // Main-thread step: requests the file once, gives the request back once
  // the font is ready.
  void Update(FontSource* source);
  // Gives back a request still held (before the font data is deleted).
  void ReleaseRequest(FontSource* source);
  // The file arrived (or failed). A malformed file leaves the font not
  // ready for good. Answers the success flag.
  bool OnReadDone(bool success, const std::uint8_t* data, std::uint32_t size);
  // True once the textures exist; asked with createTextures, a parsed font
  // makes them (only one caller does).
  bool Prepare(bool createTextures);
  // 0 and the record, or -1 when not ready or the font has no such glyph.
  int GetGlyph(std::uint32_t code, int flags, GlyphRecord* out);
  Draw::TextureObject* GetTexture(int index) const;
  void ReleaseTextures();
  // Nothing is set aside here: textures are released at once.
  void FlushDeferred() {}

  // True once after any font file was parsed since the last call.
  static bool TakeParsedFlag();

  std::uint32_t GetFileId() const { return fileId_; }
  State GetState() const { return static_cast<State>(state_.Load()); }
  const FontFile& GetFile() const { return file_; }
  bool IsMalformed() const { return malformed_; }

 private:
  std::uint32_t fileId_;
  bool noTextures_;
  bool malformed_ = false;
  bool requestHeld_ = false;
  FontTextureMaker* textureMaker_;
  Yorb::Thread::AtomicInt32 state_{kNotRequested};
  FontFile file_;
  // Copies of the texture file images, dropped once the textures exist.
  std::vector<std::vector<std::uint8_t>> images_;
  mutable Yorb::Thread::Mutex textureLock_;
  std::vector<Draw::TextureObject*> textures_;
};

}  // namespace Component::Font
