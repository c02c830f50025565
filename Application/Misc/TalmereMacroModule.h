#pragma once

// The player's text macros: 5 pages of 20, each with an icon, a title and 10
// lines. They are stored as one user file "mcr%d" under the character's id:
// a stream of chunks with a one-byte tag and a 16-bit length ("T" title,
// "I" icon as seven hexadecimal digits, "L" line, each text with its NUL),
// scrambled with SimpleString.

#include <cstdint>
#include <vector>

#include "Component/source/Resource/ResourceEvent.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Resource {
class Resource;
class ResourceModuleInterface;
}  // namespace Component::Resource

namespace Application::Misc {

class TalmereMacroModule : public Component::Resource::ResourceEvent {
 public:
  static constexpr std::int32_t kPageCount = 5;
  static constexpr std::int32_t kMacrosPerPage = 20;
  static constexpr std::int32_t kMacroCount = kPageCount * kMacrosPerPage;
  static constexpr std::int32_t kLineCount = 10;
  static constexpr std::int32_t kTitleLength = 20;  // characters
  static constexpr std::int32_t kLineLength = 100;  // characters
  static constexpr std::uint32_t kIconDigits = 7;
  static constexpr char kTitleTag = 'T';
  static constexpr char kIconTag = 'I';
  static constexpr char kLineTag = 'L';

  struct Macro {
    std::int32_t icon = 0;
    Yorb::Misc::Utf8String title;
    Yorb::Misc::Utf8String lines[kLineCount];
  };

  explicit TalmereMacroModule(Component::Resource::ResourceModuleInterface* resources);
  ~TalmereMacroModule() override;
  TalmereMacroModule(const TalmereMacroModule&) = delete;
  TalmereMacroModule& operator=(const TalmereMacroModule&) = delete;

  void Reset();
  // No range check: page 0-4, index 0-19.
  Macro& GetMacro(std::int32_t page, std::int32_t index) { return macros_[page * kMacrosPerPage + index]; }
  bool Load(std::int32_t fileNumber);
  // Writes when dirty or forced.
  bool Save(bool force);

  bool OnRead(bool success, Component::Resource::Resource* resource, std::int32_t argument) override;
  bool OnWrite(bool success, Component::Resource::Resource* resource, std::int32_t argument) override;

  // The chunk stream of all macros, and its parse: false, with the macros
  // unchanged, when a "T" or "I" record is missing or out of order (a read
  // that fails to parse then resets them).
  std::vector<std::uint8_t> BuildStream() const;
  bool Parse(const std::uint8_t* data, std::size_t size);

  static Yorb::Misc::Utf8String FileName(std::int32_t fileNumber);

  void SetCharacterId(std::uint32_t id) { characterId_ = id; }
  std::uint32_t GetCharacterId() const { return characterId_; }
  void SetDirty(bool dirty) { dirty_ = dirty; }
  bool IsDirty() const { return dirty_; }
  bool IsLoaded() const { return loaded_; }
  std::uint8_t GetFileNumber() const { return fileNumber_; }

 private:
  void Forget(Component::Resource::Resource* request);

  Component::Resource::ResourceModuleInterface* resources_;
  bool loaded_ = false;
  bool dirty_ = false;
  std::uint8_t fileNumber_ = 0;
  std::uint32_t characterId_ = 0;
  Macro macros_[kMacroCount];
  // Requests this module still holds.
  std::vector<Component::Resource::Resource*> inFlight_;
};

}  // namespace Application::Misc
