#pragma once

// The scripts' one door to the text module: the text of one row of a
// control's text sheet with the macro parameters of the request filled in
// (source and target names, a group name, the call's own values, the world
// clock and the configuration values). It answers at once when it can;
// otherwise the request waits (listener form) or the calling script thread
// waits (script form). Names a request needs come from the resolver.

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/Name/DisplayNameResolver.h"
#include "Application/Lua/Script/Client/Name/TextMacroParameterWriter.h"
#include "Application/Lua/Script/Client/TextMacro/TextMacroArguments.h"
#include "Component/source/Lua/LuaThread.h"
#include "Component/source/Lua/MethodDispatch.h"
#include "Component/source/Text/TextModule.h"

namespace Application::Lua::Script::Client::Name {

// What a caller hands over with a text request: the per-call argument list,
// a target character, a group and three extra values.
struct TextRequestArguments {
  Component::Text::TextParameterList arguments;
  Component::Lua::GameEngine::IndividualIndex target = Component::Lua::GameEngine::kInvalidIndividualIndex;
  std::uint64_t groupId = 0;
  std::int32_t extra1 = 0;
  std::int32_t extra2 = 0;
  std::uint8_t extra3 = 0;

  static TextRequestArguments From(const TextMacro::TextMacroArguments& macro);
};

// The group registry as the adapter reads it: the display name of a group
// that is complete; false for a group that is missing or not complete yet.
class GroupNameSource {
 public:
  virtual ~GroupNameSource() = default;
  virtual bool FindCompleteGroupName(std::uint64_t groupId, Yorb::Misc::Utf8String& name) = 0;
};

// The control whose sheet is empty but answers with the empty text at once.
inline constexpr Component::Lua::GameEngine::IndividualIndex kWorldMasterIndex = 0x5FF80001u;

class TextModuleAdapter {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  using Text = Yorb::Misc::Utf8String;

  class GetStringListenerInterface {
   public:
    virtual ~GetStringListenerInterface() = default;
    virtual void OnGetString(const Text& text) = 0;
  };

  // One request's macro values; ready once every name it needs is known,
  // valid unless its target or group is missing.
  class TextMacroParameterSetter {
   public:
    TextMacroParameterSetter(const TextRequestArguments& arguments, DisplayNameResolver* resolver,
                             GroupNameSource* groups);
    ~TextMacroParameterSetter();
    TextMacroParameterSetter(const TextMacroParameterSetter&) = delete;
    TextMacroParameterSetter& operator=(const TextMacroParameterSetter&) = delete;

    void Prepare(Engine engine, const DisplayNameRecord& source);
    void Apply(TextMacroParameterWriter& writer) const;
    bool IsReady() const { return ready_; }
    bool IsValid() const { return valid_; }
    Component::Text::TextParameterList& GetArguments() { return arguments_.arguments; }

   private:
    class TargetNameListener;
    friend class TargetNameListener;

    TextRequestArguments arguments_;
    DisplayNameResolver* resolver_;
    GroupNameSource* groups_;
    DisplayNameRecord source_;
    DisplayNameRecord target_;
    TargetNameListener* listener_ = nullptr;
    Text groupName_;
    bool ready_ = false;
    bool valid_ = true;
  };

  TextModuleAdapter(Component::Text::TextModuleInterface* text, DisplayNameResolver* resolver);
  TextModuleAdapter(const TextModuleAdapter&) = delete;
  TextModuleAdapter& operator=(const TextModuleAdapter&) = delete;
  ~TextModuleAdapter();

  void SetGroupNames(GroupNameSource* groups) { groups_ = groups; }

  // Row `row` of the sheet with only the name id set (slot 6); false while
  // the text is not available.
  bool GetStringImmediate(const Text& sheet, std::int32_t row, std::int32_t nameId, Text& out);
  // The listener form: the control's text sheet (the name its text data was
  // loaded under) and its index.
  void RequestString(Engine engine, const DisplayNameRecord& source, const Text& sheet,
                     IndividualIndex control, std::int32_t row, const TextRequestArguments& arguments,
                     std::unique_ptr<GetStringListenerInterface> listener);
  // The script form: one string appended to the call's results, now or
  // after the calling thread has waited for it.
  void GetStringForScript(const Component::Lua::GameEngine::ExecuteParameters& call,
                          const DisplayNameRecord& source, const Text& sheet, std::int32_t row,
                          const TextRequestArguments& arguments);
  void SetIntegerParameter(std::size_t index, std::int32_t value) { writer_.SetInteger(index, value); }
  void SetPlayerName(const DisplayNameRecord& player) { writer_.SetPlayerName(player); }
  // Once a frame: the world clock from the server's seconds (0 without a
  // network), then every waiting request in order.
  void Update(Engine engine, std::uint32_t serverSeconds);

  TextMacroParameterWriter& GetWriter() { return writer_; }
  std::size_t GetPendingCount() const { return pending_.size(); }

 private:
  struct Pending {
    Text sheet;
    std::int32_t row;
    std::unique_ptr<TextMacroParameterSetter> setter;
    std::unique_ptr<GetStringListenerInterface> listener;
  };
  // Applies the setter and asks the module: true with the text.
  bool Produce(const Text& sheet, std::int32_t row, TextMacroParameterSetter& setter, Text& out);

  Component::Text::TextModuleInterface* text_;
  DisplayNameResolver* resolver_;
  GroupNameSource* groups_ = nullptr;
  TextMacroParameterWriter writer_;
  std::vector<Pending> pending_;
};

// Makes a script thread wait for a text: resumes once the setter is ready
// and the module produced the text (or the setter turned out invalid: the
// empty text). No time-out.
class GetStringResumeChecker : public Component::Lua::GameEngine::ResumeCheckerInterface {
 public:
  GetStringResumeChecker(Component::Text::TextModuleInterface* text, const Yorb::Misc::Utf8String& sheet,
                         std::int32_t row,
                         std::unique_ptr<TextModuleAdapter::TextMacroParameterSetter> setter,
                         TextMacroParameterWriter* writer);
  void Check(std::int32_t& status, Component::Lua::GameEngine::LuaGameEngine engine,
             Component::Lua::GameEngine::LuaThreadRef thread) override;
  void PushResults(Component::Lua::GameEngine::LuaGameEngine engine,
                   Component::Lua::GameEngine::LuaThreadRef thread,
                   Component::Lua::GameEngine::ReturnValueList& results) override;

 private:
  Component::Text::TextModuleInterface* text_;
  Yorb::Misc::Utf8String sheet_;
  std::int32_t row_;
  std::unique_ptr<TextModuleAdapter::TextMacroParameterSetter> setter_;
  TextMacroParameterWriter* writer_;
  Yorb::Misc::Utf8String result_;
};

}  // namespace Application::Lua::Script::Client::Name
