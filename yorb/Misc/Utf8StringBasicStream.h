#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "yorb/Misc/StringBufferPool.h"
#include "yorb/Misc/Utf8String.h"

namespace Yorb::Misc {

// An output stream that collects its text in a Utf8String. Formatted output
// goes through a 64-byte put area that is appended to the target string when
// it fills and on Flush; Append writes straight to the target after a flush,
// so the order of the text is kept.
template <class CharT = char, class Traits = std::char_traits<CharT>,
          class Alloc = BlockMemoryAllocator<CharT>>
class Utf8StringBasicStream : public std::basic_ostream<CharT, Traits> {
 public:
  class Utf8StringBasicStreamBuf : public std::basic_streambuf<CharT, Traits> {
   public:
    static constexpr std::size_t kPutAreaSize = 64;
    using int_type = typename Traits::int_type;

    Utf8StringBasicStreamBuf() : putArea_(kPutAreaSize, CharT{}) { ResetPutArea(); }
    Utf8StringBasicStreamBuf(const Utf8StringBasicStreamBuf&) = delete;
    Utf8StringBasicStreamBuf& operator=(const Utf8StringBasicStreamBuf&) = delete;

    // Moves the characters written so far to the target.
    void Flush() {
      const auto n = static_cast<std::size_t>(this->pptr() - this->pbase());
      target_.AppendBytes(this->pbase(), static_cast<std::uint32_t>(n * sizeof(CharT)));
      ResetPutArea();
    }
    Utf8String& GetTarget() { return target_; }
    const Utf8String& GetTarget() const { return target_; }

   protected:
    int_type overflow(int_type c) override {
      Flush();
      if (!Traits::eq_int_type(c, Traits::eof())) {
        *this->pptr() = Traits::to_char_type(c);
        this->pbump(1);
      }
      return Traits::not_eof(c);
    }
    int sync() override {
      Flush();
      return 0;
    }

   private:
    void ResetPutArea() {
      std::fill(putArea_.begin(), putArea_.end(), CharT{});
      this->setp(putArea_.data(), putArea_.data() + putArea_.size());
    }

    std::vector<CharT, Alloc> putArea_;
    Utf8String target_;
  };

  // The mode is accepted for compatibility; the stream only writes.
  explicit Utf8StringBasicStream(int mode = 1) : std::basic_ostream<CharT, Traits>(nullptr) {
    (void)mode;
    this->init(&buffer_);
  }

  Utf8StringBasicStreamBuf* GetStreamBuf() { return &buffer_; }
  // Flushes and answers the collected text.
  const Utf8String& GetString() {
    buffer_.Flush();
    return buffer_.GetTarget();
  }
  void Append(const char* text) {
    const Utf8String piece(text);
    buffer_.Flush();
    buffer_.GetTarget().Append(piece);
  }
  void Append(const Utf8String& text) {
    buffer_.Flush();
    buffer_.GetTarget().Append(text);
  }
  void AppendWide(const char16_t* text) {
    const Utf8String piece(text);
    buffer_.Flush();
    buffer_.GetTarget().Append(piece);
  }

 private:
  Utf8StringBasicStreamBuf buffer_;
};

using Utf8StringStream = Utf8StringBasicStream<char>;

// Exact-type overloads, so that nothing converts into them by accident.
template <class T>
requires std::same_as<T, Utf8String> Utf8StringStream& operator<<(Utf8StringStream& stream, const T& text) {
  stream.Append(text);
  return stream;
}
// Byte strings go straight to the target (after a flush), like Append.
inline Utf8StringStream& operator<<(Utf8StringStream& stream, const char* text) {
  stream.Append(text);
  return stream;
}
template <class T>
requires std::same_as<T, char16_t> Utf8StringStream& operator<<(Utf8StringStream& stream, const T* text) {
  stream.AppendWide(text);
  return stream;
}

}  // namespace Yorb::Misc
