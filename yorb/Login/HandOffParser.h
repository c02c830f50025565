#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Yorb::Login {

// A login hand-off block: key=value pairs carried on a process command line
// between the client and the external login program, as the marker
// "llhw3852", the Base64 text of the Blowfish-enciphered pairs, and "////".
// Every block carries the tick count of the moment it was built; a reader
// accepts it for 20000 ms.
class HandOffParser {
 public:
  static constexpr const char kDefaultCipherKey[] = "/t3kw7qz2b.p";
  static constexpr const char kMarker[] = "llhw3852";
  static constexpr const char kEndMark[] = "////";
  static constexpr const char kTickKey[] = " T";
  static constexpr std::uint32_t kFreshnessMs = 20000;

  using TickSource = std::function<std::uint32_t()>;

  // The cipher key is a setting; its default is the key the login program
  // has always used. Ticks come from the system's GetTickCount unless a
  // source is given.
  explicit HandOffParser(std::string cipherKey = kDefaultCipherKey, TickSource ticks = {});
  ~HandOffParser();

  // An empty value removes the key.
  void Set(const std::string& key, const std::string& value);
  const std::string& Get(const std::string& key) const;
  // Adds the tick pair and returns the block (also kept in the parser).
  std::string Build();
  // False when the text holds no marker or has at most 8 characters.
  bool Parse(const std::string& commandLine);
  bool IsFresh() const;

  const std::map<std::string, std::string>& GetPairs() const { return pairs_; }
  const std::string& GetBlock() const { return block_; }
  void SetCipherKey(const std::string& key) { cipherKey_ = key; }

  // Every space doubled.
  static std::string Escape(const std::string& text);

 private:
  void StorePair(const std::string& key, const std::string& value);
  void ReadPairs(const std::string& plain);
  std::uint32_t Now() const;

  bool accepted_ = false;
  std::map<std::string, std::string> pairs_;
  std::string cipherKey_;
  std::string empty_;
  std::string marker_ = kMarker;
  std::string block_;
  std::string tickKey_ = kTickKey;
  TickSource ticks_;
};

}  // namespace Yorb::Login
