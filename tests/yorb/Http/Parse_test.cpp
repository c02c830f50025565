// The URL splitter, the status line and the header block parsers.

#include <gtest/gtest.h>

#include <string>

#include "platform/Kernel/TextConversion.h"
#include "yorb/Http/HttpHeader.h"
#include "yorb/Http/HttpHeaderText.h"
#include "yorb/Http/HttpStatusLine.h"
#include "yorb/Http/HttpUrl.h"

namespace Yorb::Http::parse_test {

struct UrlCase {
  const char* url;
  bool ok;
  const char* scheme;
  const char* host;
  const char* port;
  const char* path;
};

TEST(HttpUrlTest, SplitsTheFourParts) {
  const UrlCase cases[] = {
      {"http://example.org/a/b?c=1", true, "http", "example.org", "80", "/a/b?c=1"},
      {"https://example.org/", true, "https", "example.org", "443", "/"},
      {"https://127.0.0.1:8443/x", true, "https", "127.0.0.1", "8443", "/x"},
      {"ftp://host/file", true, "ftp", "host", "", "/file"},
      {"http://host", false, "http", "", "", ""},         // no '/' after the host
      {"http://host:81", false, "http", "host", "", ""},  // a port but no '/'
      {"host/path", false, "", "", "", ""},               // no scheme
  };
  for (const auto& c : cases) {
    HttpUrl url;
    EXPECT_EQ(url.Parse(c.url), c.ok) << c.url;
    EXPECT_EQ(url.GetScheme(), c.scheme) << c.url;
    EXPECT_EQ(url.GetHost(), c.host) << c.url;
    EXPECT_EQ(url.GetPort(), c.port) << c.url;
    EXPECT_EQ(url.GetPath(), c.path) << c.url;
  }
}

struct StatusCase {
  const char* text;
  bool ok;
  const char* protocol;
  int major;
  int minor;
  int code;
  const char* reason;
  int length;
};

TEST(HttpStatusLineTest, ParsesTheLineAndKeepsWhatItReadOnFailure) {
  const StatusCase cases[] = {
      {"HTTP/1.1 200 OK\r\n", true, "HTTP", 1, 1, 200, "OK", 17},
      {"HTTP/1.0 404 Not Found\r\nServer: x\r\n", true, "HTTP", 1, 0, 404, "Not Found", 24},
      {"HTTP/1.1 204 \r\n", true, "HTTP", 1, 1, 204, "", 15},
      {"HTTP/1.1 200 OK", true, "HTTP", 1, 1, 200, "", 15},  // no LF: up to the end of the text
      {"HTTP/1.1 200 OK\n", false, "", 0, 0, -1, "", 0},     // LF without CR
      {"HTTP/1.1 200\r\n", false, "HTTP", 1, 1, -1, "", 0},  // no space after the code
      {"garbage\r\n", false, "", 0, 0, -1, "", 0},
      {"HTTP/1.1 99999999999 Big\r\n", true, "HTTP", 1, 1, 2147483647, "Big", 26},
  };
  for (const auto& c : cases) {
    HttpStatusLine line;
    EXPECT_EQ(line.Parse(c.text), c.ok) << c.text;
    EXPECT_STREQ(line.GetProtocol(), c.protocol) << c.text;
    EXPECT_EQ(line.GetMajorVersion(), c.major) << c.text;
    EXPECT_EQ(line.GetMinorVersion(), c.minor) << c.text;
    EXPECT_EQ(line.GetStatusCode(), c.code) << c.text;
    EXPECT_STREQ(line.GetReason(), c.reason) << c.text;
    EXPECT_EQ(line.GetLength(), c.length) << c.text;
  }
  HttpStatusLine none(nullptr);
  EXPECT_FALSE(none.Parse(nullptr));
}

TEST(HttpHeaderTest, ParsesFieldsUpToTheEmptyLine) {
  const char* text =
      "Content-Type: text/plain\r\n"
      "X-Spaces :  \tvalue with trailing  \r\n"
      "Empty:\r\n"
      "\r\n"
      "Body: not a field\r\n";
  HttpHeader header(text);
  EXPECT_EQ(header.GetLength(), static_cast<int>(std::string(text).find("\r\n\r\n") + 4));
  EXPECT_EQ(header.GetCount(), 3u);
  std::string value;
  ASSERT_TRUE(header.Find("Content-Type", value));
  EXPECT_EQ(value, "text/plain");
  ASSERT_TRUE(header.Find("X-Spaces ", value));  // the space before ':' is part of the name
  EXPECT_EQ(value, "value with trailing  ");
  ASSERT_TRUE(header.Find("Empty", value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(header.Find("Body", value));
}

TEST(HttpHeaderTest, NamesCompareWithoutCaseAndTheFirstValueStays) {
  HttpHeader header("content-type: text/html\r\nCONTENT-TYPE: image/png\r\nEtag: \"1\"\r\n\r\n");
  std::string value;
  ASSERT_TRUE(header.FindKnown(26, value));  // "Content-Type"
  EXPECT_EQ(value, "text/html");
  ASSERT_TRUE(header.FindKnown(31, value));  // "ETag"
  EXPECT_EQ(value, "\"1\"");
  EXPECT_EQ(header.GetCount(), 2u);
  header.AddLine("Content-type: other");
  ASSERT_TRUE(header.Find("content-TYPE", value));
  EXPECT_EQ(value, "text/html");
}

TEST(HttpHeaderTest, EdgeBlocks) {
  struct Case {
    const char* text;
    bool ok;
    std::size_t count;
    int length;
  };
  const Case cases[] = {
      {"\r\n\r\n", true, 0, 4},
      {"A: b\r\n", false, 0, 0},                 // no empty line
      {"\r\n", false, 0, 0},                     // a response with no fields at all
      {"A: 1\r\nnocolon\r\n\r\n", false, 1, 0},  // the fields before the bad line stay
      {"A: 1\r\nB: 2\r\n\r\n", true, 2, 14},
  };
  for (const auto& c : cases) {
    HttpHeader header;
    EXPECT_EQ(header.Parse(c.text), c.ok) << c.text;
    EXPECT_EQ(header.GetCount(), c.count) << c.text;
    EXPECT_EQ(header.GetLength(), c.length) << c.text;
  }
}

TEST(HttpHeaderTest, KnownNamesAndLines) {
  HttpHeader header;
  std::string value;
  EXPECT_STREQ(HttpHeader::GetKnownName(0), "Accept");
  EXPECT_STREQ(HttpHeader::GetKnownName(46), "Warning");
  EXPECT_EQ(HttpHeader::GetKnownName(47), nullptr);
  header.AddLine("Warning: \t199 note");
  header.AddLine(": no name");
  header.AddLine("no colon");
  EXPECT_EQ(header.GetCount(), 1u);
  ASSERT_TRUE(header.FindKnown(46, value));
  EXPECT_EQ(value, "199 note");
  EXPECT_FALSE(header.FindKnown(47, value));
  header.Clear();
  EXPECT_EQ(header.GetCount(), 0u);
  EXPECT_EQ(header.GetLength(), 0);
}

// The header block's narrowing of ASCII text against the full conversion it
// stands in for, over blocks with and without other units.
TEST(HttpHeaderTextTest, MatchesTheFullConversion) {
  struct Case {
    const char* name;
    std::u16string text;
  };
  const Case cases[] = {
      {"empty", u""},
      {"status line and fields", u"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-A: b\r\n\r\n"},
      {"every ASCII unit",
       [] {
         std::u16string all;
         for (char16_t c = 1; c < 0x80; ++c) all.push_back(c);
         return all;
       }()},
      {"a widened Latin-1 byte", u"HTTP/1.1 200 OK\r\nX-Name: caf\u00e9\r\n\r\n"},
      {"the highest widened byte last", u"HTTP/1.1 200 OK\r\nX: \u00ff"},
      {"the first unit past ASCII first", u"\u0080HTTP/1.1 200 OK\r\n\r\n"},
      {"a unit beyond Latin-1", u"X: \u20ac\r\n\r\n"},
      {"a lone surrogate", u"X: \xd800\r\n\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HeaderTextToUtf8(c.text.c_str()), Platform::Utf16ToUtf8(c.text)) << c.name;
  }
  const char16_t stopsAtZero[] = u"HTTP/1.1 200 OK\0X: y";
  EXPECT_EQ(HeaderTextToUtf8(stopsAtZero), "HTTP/1.1 200 OK");
  EXPECT_EQ(HeaderTextToUtf8(nullptr), "");
}

}  // namespace Yorb::Http::parse_test
