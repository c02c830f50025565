// Text documents: a run of edits (inserts, deletes, width and format changes)
// read from the bytes, applied to a wrapped document over a line document
// measured by the test font.
//
// Checks after every edit: both documents hold the plain text the edits
// make of a string of code points (line texts joined, last positions,
// logical line starts and breaks), and the wrapped lines that re-wrapping
// only the changed ranges left are those a full wrap of the text makes.
//
// Bytes: the first is the layout width; then each edit is one byte whose
// low two bits choose it, followed by its operands: an insert has a length
// byte (up to 15 characters, each one byte into a small alphabet) and a
// two-byte position; a delete two two-byte positions; a width change one
// byte; a format change one byte (line spacing, scale 1 or 2).

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/Component/source/Tovi/DocumentModel/DocumentModelCheck.h"
#include "tests/Component/source/Tovi/Media/FixedAdvanceFont.h"

namespace {

using Tovi::DocumentModel::TestSupport::Edit;
using Tovi::DocumentModel::TestSupport::ModelSession;

constexpr std::size_t kMaxInput = 1024;
constexpr int kMaxEdits = 64;
constexpr std::size_t kMaxText = 400;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  std::uint32_t Byte() { return at_ < size_ ? data_[at_++] : 0u; }
  std::uint32_t Word() { return Byte() | (Byte() << 8); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kMaxInput) return 0;
  static const std::u32string alphabet = U"abcdefgh    \n\n\u00e9\u20ac\U0001F600\u0003";
  Tovi::Test::FixedAdvanceFontHost host;
  Bytes bytes(data, size);
  ModelSession session(static_cast<float>(1 + bytes.Byte()));
  for (int edits = 0; edits < kMaxEdits && !bytes.Empty(); ++edits) {
    const std::uint32_t op = bytes.Byte();
    Edit edit;
    switch (op & 3u) {
      case 0: {
        edit.kind = Edit::Kind::kInsert;
        for (std::uint32_t n = bytes.Byte() & 15u; n > 0; --n) {
          edit.text += alphabet[bytes.Byte() % alphabet.size()];
        }
        edit.from = bytes.Word();
        if (session.GetModel().size() + edit.text.size() > kMaxText) continue;
        break;
      }
      case 1:
        edit.kind = Edit::Kind::kDelete;
        edit.from = bytes.Word();
        edit.to = bytes.Word();
        break;
      case 2:
        edit.kind = Edit::Kind::kWidth;
        edit.width = static_cast<float>(bytes.Byte() * 2);
        break;
      default:
        edit.kind = Edit::Kind::kFormat;
        edit.spacing = static_cast<std::int32_t>(op >> 4);
        edit.scale = (op & 8u) != 0 ? 2.0f : 1.0f;
        break;
    }
    session.Apply(edit);
    Check(session.Check().empty());
  }
  return 0;
}
