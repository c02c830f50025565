#include "Application/Main/ToviInterface/TalmereToviInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Main/ToviInterface/TalmereFontInterface.h"
#include "Application/Main/ToviInterface/TextModuleStringService.h"
#include "Application/Misc/TalmereStringTable.h"
#include "Component/source/Font/FontModule.h"
#include "Component/source/Font/FontTestSupport.h"
#include "Component/source/Text/Localize/TableSheets.h"
#include "Component/source/Text/MacroEncoder.h"
#include "Component/source/Text/TextModule.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Media/FontInterface.h"
#include "Component/source/Tovi/Media/TextFormat.h"

namespace Application::Main::ToviInterface::talmere_tovi_interface_test {

using Yorb::Misc::Utf8String;

std::string S(const Utf8String& text) {
  return std::string(text.GetBuffer(), text.GetByteLength());
}

class RecordedSounds : public InterfaceSoundPlayer {
 public:
  void PlaySound(std::int32_t soundId) override { played.push_back(soundId); }
  std::vector<std::int32_t> played;
};

class SheetTexts : public Misc::StringTableTextService {
 public:
  bool GetText(const Utf8String&, std::int32_t id, std::int32_t, const Component::Text::TextParameterList&,
               Utf8String& out) override {
    out = Utf8String(("text " + std::to_string(id)).c_str());
    return true;
  }
};

// A toolkit element with one text property.
class CaptionElement : public Tovi::FrameworkElement {
 public:
  static inline const Tovi::DependencyProperty kCaptionProperty{"Caption", 1, Tovi::MetaAffectsRender};
  static inline const Tovi::DependencyProperty* const kRecords[] = {&kCaptionProperty};

  CaptionElement() {
    static const Tovi::DependencyPropertyInfo<CaptionElement> table(kRecords, &CaptionElement::Get,
                                                                    &CaptionElement::Set);
    AddPropertyData(this, table);
  }
  bool Get(std::int32_t id, Utf8String& out) const {
    if (id != 1) return false;
    caption.GetText(out);
    return true;
  }
  bool Set(std::int32_t id, const Utf8String& text, Tovi::ValueSource source) {
    return id == 1 && caption.SetFromText(text, source);
  }

  Tovi::PropertyValue<Utf8String> caption{*this, kCaptionProperty};
};

TEST(TalmereToviInterfaceTest, LastSoundOfATickIsPlayedOnce) {
  RecordedSounds sounds;
  TalmereToviInterface host({nullptr, nullptr, &sounds, nullptr});
  host.PlaySound(7, 0, 1.0f, Tovi::Vector{});
  host.PlaySound(9, 0, 1.0f, Tovi::Vector{});
  host.Tick();
  host.Tick();
  EXPECT_EQ(sounds.played, std::vector<std::int32_t>{9});
  EXPECT_EQ(host.GetPendingSound(), TalmereToviInterface::kNoSound);
}

TEST(TalmereToviInterfaceTest, FontsComeFromTheModuleAndOnlyOwnFontsAreReleased) {
  static constexpr std::uint32_t kFaces[] = {0x000C0001};
  Component::Font::Testing::TableFontSource source;
  source.files[kFaces[0]] = Component::Font::Testing::DejaVu(16).file;
  Component::Font::Testing::FakeTextureMaker maker;
  Component::Font::FontModule module(&source, kFaces, 1, false, &maker);
  {
    TalmereToviInterface host({&module, nullptr, nullptr, nullptr});
    Tovi::Media::FontInterface* first = host.CreateFont(0, 16.0f);
    Tovi::Media::FontInterface* unusable = host.CreateFont(0, -3.0f);
    for (int tick = 0; tick < 3; ++tick) {
      module.Update();
      source.Answer();
    }
    const Tovi::Media::TextFormat format;
    EXPECT_GT(first->GetLineHeight(format), 0.0f);
    EXPECT_NE(first->GetLineHeight(format), 16.0f) << "the module's font, not the fallback";
    EXPECT_FLOAT_EQ(unusable->GetLineHeight(format), 16.0f);
    host.CreateFont(0, 16.0f);
    EXPECT_EQ(host.GetFontCount(), 3u);
    host.ReleaseFont(unusable);
    host.ReleaseFont(unusable);
    TalmereFontInterface stranger(nullptr);
    host.ReleaseFont(&stranger);
    EXPECT_EQ(host.GetFontCount(), 2u);
    // The host deletes the rest; their references go back to the module.
  }
  module.Update();
}

TEST(TalmereToviInterfaceTest, ReferencesWaitForTheElementAndOtherTextsComeBackUnchanged) {
  SheetTexts texts;
  Misc::TalmereStringTable strings(&texts, 1);
  TalmereToviInterface host({nullptr, &strings, nullptr, nullptr});
  CaptionElement element;
  struct Case {
    const char* text;
    bool pending;
    const char* now;
  };
  const Case cases[] = {{"@12", true, ""}, {"@a", false, "@a"}, {"plain", false, "plain"}, {"", false, ""}};
  for (const Case& c : cases) {
    const Tovi::ResolvedReference answer =
        host.ResolveReference(Utf8String(c.text), Utf8String("caption"), element);
    EXPECT_EQ(answer.pending, c.pending) << c.text;
    EXPECT_EQ(S(answer.text), c.now) << c.text;
  }
  // Only the first was a reference, and the later requests for the same
  // property replaced it.
  EXPECT_EQ(strings.GetPendingCount(), 0u);
  EXPECT_EQ(S(host.ResolveText(Utf8String("@42"), Utf8String("caption"), element)), "");
  host.OnFrame();
  EXPECT_EQ(S(element.caption.Get()), "") << "not before the element is initialised";
  Tovi::DependencyObject::RunInitializeQueue();
  host.OnFrame();
  EXPECT_EQ(S(element.caption.Get()), "text 42");
  host.ResolveText(Utf8String("@43"), Utf8String("caption"), element);
  host.ObjectDestroyed(element);
  EXPECT_EQ(strings.GetPendingCount(), 0u);
}

// The program's texts: a reference with a number parameter resolves through
// the text module's sheet, its macro expanded with the parameter, and a row
// the sheet lacks stays waiting.
TEST(TalmereToviInterfaceTest, ReferencesResolveThroughTheTextModulesSheet) {
  namespace Sheets = Component::Text::Localize::Testing;
  Component::Text::MacroEncoder::SetEcho(false);
  Sheets::TableSheets sheets;
  Component::Text::TextModule texts(&sheets);
  // Sheet texts are stored encoded.
  Sheets::TableSheet& ui = sheets.sheets[Misc::TalmereStringTable::kDefaultSheet];
  ui.rows[7] = Sheets::TextRowOf(7, {texts.Encode(Utf8String("Level <num(lnum1)>")).ToStdString()});
  ui.defaultColumn = 1;
  TextModuleStringService service(texts);
  Misc::TalmereStringTable strings(&service, 1);
  TalmereToviInterface host({nullptr, &strings, nullptr, nullptr});
  CaptionElement found, missing;
  EXPECT_EQ(S(host.ResolveText(Utf8String("@7/i42"), Utf8String("caption"), found)), "");
  EXPECT_EQ(S(host.ResolveText(Utf8String("@8"), Utf8String("caption"), missing)), "");
  Tovi::DependencyObject::RunInitializeQueue();
  host.OnFrame();
  EXPECT_EQ(S(found.caption.Get()), "Level 42");
  EXPECT_EQ(S(missing.caption.Get()), "");
  EXPECT_EQ(strings.GetPendingCount(), 1u) << "the row the sheet lacks still waits";
  host.ObjectDestroyed(missing);
}

TEST(TalmereToviInterfaceTest, ModalStepAndClock) {
  int steps = 0;
  TalmereToviInterface host({nullptr, nullptr, nullptr, [&steps] { return ++steps < 3; }});
  while (host.RunModalStep()) {
  }
  EXPECT_EQ(steps, 3);
  TalmereToviInterface plain({});
  EXPECT_FALSE(plain.RunModalStep());
  const auto first = plain.GetTime();
  const auto second = plain.GetTime();
  EXPECT_GT(first.GetTicks(), 0);
  EXPECT_GE(second.GetTicks(), first.GetTicks());
  EXPECT_EQ(first.GetTicks() % YORB::Ulka::Engine::Common::kTicksPerMillisecond, 0);
  EXPECT_EQ(plain.CreateDrawingContext(nullptr), nullptr);
}

// Records what reaches the text service; the mode it answers is the last
// one set.
class RecordingTextService : public Yorb::Input::TextServiceInterface {
 public:
  bool Initialize() override { return true; }
  void Reserved1(std::int32_t value) override { reserved.push_back(value); }
  void Finalize() override {}
  void SelectCandidate(std::uint32_t) override {}
  std::int32_t GetSelectedCandidate() override { return 0; }
  void Reserved2(std::int32_t) override {}
  void SetInputMode(std::uint8_t value) override { modes.push_back(mode = value); }
  std::int32_t GetInputMode() override { return mode; }
  std::uint32_t GetRomanMode() override { return 0; }
  void SetRomanMode(std::int32_t) override {}
  void CancelComposition(std::int32_t) override {}

  std::uint8_t mode = 0;
  std::vector<int> modes;
  std::vector<int> reserved;
};

TEST(TalmereToviInterfaceTest, InputModeRequestsReachTheTextService) {
  RecordingTextService service;
  TalmereToviInterface::Services services;
  services.textService = &service;
  TalmereToviInterface host(services);
  const std::uint8_t katakana = 2;
  const std::uint8_t off = 0;
  host.SetInputMethodState(&katakana);
  std::uint8_t state = 0xFF;
  EXPECT_EQ(host.GetTextServiceState(&state), &state);
  EXPECT_EQ(state, 2);
  host.SetInputMethodState(&off);
  host.SetInputMethodState(nullptr);  // no flag: nothing changes
  EXPECT_EQ(service.modes, (std::vector<int>{2, 0}));
  host.SetTextServiceState(true);
  EXPECT_EQ(service.reserved, (std::vector<int>{0}));

  // Without a text service the requests do nothing and the state reads 0.
  TalmereToviInterface bare(TalmereToviInterface::Services{});
  bare.SetInputMethodState(&katakana);
  state = 0xFF;
  bare.GetTextServiceState(&state);
  EXPECT_EQ(state, 0);
}

}  // namespace Application::Main::ToviInterface::talmere_tovi_interface_test
