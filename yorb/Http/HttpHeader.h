#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Yorb::Http {

// A response's header block as a name-to-value map. Field names compare
// without regard to ASCII case, as HTTP defines them; of two fields with
// one name the first value stays. Names and values are kept as sent
// (spaces before the ':' stay in the name, trailing spaces in the value).
class HttpHeader {
 public:
  // Index range of FindKnown.
  static constexpr std::uint32_t kKnownCount = 47;

  explicit HttpHeader(const char* text = nullptr);
  virtual ~HttpHeader() = default;
  HttpHeader(const HttpHeader&) = default;
  HttpHeader& operator=(const HttpHeader&) = default;

  // The fields up to the first empty line ("\r\n\r\n"); false without one,
  // or for a line without ':' (the fields before it stay).
  bool Parse(const char* text);
  bool Find(const char* name, std::string& value) const;
  // One of the 47 names HTTP/1.1 defines ("Accept" is 0, "Warning" 46).
  bool FindKnown(std::uint32_t index, std::string& value) const;
  static const char* GetKnownName(std::uint32_t index);
  // One "name: value" line without its line end; a line without a name is ignored.
  void AddLine(const char* line);
  void Clear();

  struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  using Fields = std::map<std::string, std::string, NameLess>;

  std::int32_t GetLength() const { return length_; }
  std::size_t GetCount() const { return fields_.size(); }
  const Fields& GetFields() const { return fields_; }

 private:
  Fields fields_;
  std::int32_t length_ = 0;
};

}  // namespace Yorb::Http
