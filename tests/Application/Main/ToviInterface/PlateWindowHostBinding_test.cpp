// The characters' plates bound through the program's toolkit host: the
// plate forms below a temporary toolkit root, characters made by the
// element container with the host's binding installed as the main module
// installs it, and every scene packet recorded. A name plate attached on
// the actor's appearance report hangs on its character's "EID_NAME" point
// with flags 5 and no offset and follows it by a follow packet to its
// window's element; the main status moves its attach point. A damage
// plate's new window hangs on the character at half the unit vector
// towards the acting character with flags 0. Without a binding, or for a
// visual that has no window element, nothing is sent.

#include "Application/Main/ToviInterface/PlateWindowHostBinding.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/DamagePlate.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/NamePlate.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/ToviElement.h"
#include "Application/Main/ToviInterface/TalmereToviInterface.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/Command/Window/WindowCommands.h"
#include "Application/Scene/SceneModuleInterface.h"
#include "Application/Scene/ScenePacket.h"
#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"
#include "tools/UiMarkup/MarkupWriter.h"
#include "tools/UiMarkup/PlateFormMarkup.h"

namespace Application::Main::ToviInterface::plate_window_host_binding_test {
namespace {

namespace Cmd = Scene::Command::Window;
using Element::CharaElement;
using Element::ElementKind;
using Element::MakeId;

constexpr std::uint16_t PacketOf(std::int32_t command) {
  return static_cast<std::uint16_t>(command + Cmd::kWindowCommandPacketBase);
}

struct Sent {
  std::uint32_t id;
  std::uint16_t type;
  std::vector<std::uint8_t> payload;
  std::uint32_t Word(std::size_t index) const {
    std::uint32_t value = 0;
    if ((index + 1) * 4 <= payload.size()) std::memcpy(&value, payload.data() + index * 4, 4);
    return value;
  }
  std::string Text() const {
    const auto* bytes = reinterpret_cast<const char*>(payload.data());
    return std::string(bytes, ::strnlen(bytes, payload.size()));
  }
};

class RecordingSender : public Scene::SceneModuleInterface {
 public:
  bool Start(Yorb::Thread::ThreadManager&) override { return true; }
  void Stop(Yorb::Thread::ThreadManager&) override {}
  bool Send(Scene::ScenePacket& packet) override {
    const auto* bytes = static_cast<const std::uint8_t*>(packet.GetPayload());
    packets.push_back({packet.GetId(), packet.GetType(),
                       std::vector<std::uint8_t>(bytes, bytes + (bytes != nullptr ? packet.GetSize() : 0))});
    return true;
  }
  bool IsReady() override { return true; }
  void SetMainModule(Main::MainModule*) override {}

  std::vector<Sent> OfType(std::uint16_t type) const {
    std::vector<Sent> out;
    for (const Sent& sent : packets)
      if (sent.type == type) out.push_back(sent);
    return out;
  }
  std::vector<Sent> packets;
};

// The toolkit's classes and events, registered before the desktop (the
// element container) closes the registration, as the program does.
struct ToolkitRegistered {
  ToolkitRegistered() {
    registration = ::Tovi::Registration::RegisterToolkit({});
    ::Tovi::RegisterApplicationRoutedEvents(events);
    ::Tovi::RegisterRoutedEvents(events);
  }
  std::unique_ptr<::Tovi::Registration::ToolkitRegistration> registration;
  ::Tovi::StartupList events;
};

std::string Markup(const Tools::UiMarkup::MarkupElement& form) {
  std::string text, error;
  EXPECT_TRUE(Tools::UiMarkup::WriteMarkupDocument(form, &text, &error)) << error;
  return text;
}

// The anchor commands one tick flushed.
struct Anchor {
  std::vector<Sent> flags, targets, joints, offsets;
};

class PlateBindingTest : public ::Tovi::Utility::ToolkitFileTest {
 protected:
  PlateBindingTest() {
    ::Tovi::InstallThreadContext().GetRenderQueue().clear();
    // The process's font stores keep the fonts of the host they were made
    // with: none may outlive this test's host.
    ::Tovi::Media::PurgeFontStores(false);
    Element::Window::RegisterWindowElementCreators(container.GetFactory());
    container.SetPlateWindows(&plates, &plates.GetDamagePlateWindows());
  }
  void SetUp() override {
    ToolkitFileTest::SetUp();
    // The program's names: "\system\ingame\NamePlateWidget.form" and the
    // damage plate's beside it.
    WriteToolkit("system/ingame/NamePlateWidget.form", Markup(Tools::UiMarkup::MakeNamePlateForm()));
    WriteToolkit("system/ingame/DamagePlateWidget.form", Markup(Tools::UiMarkup::MakeDamagePlateForm()));
    // The forms are read once per process, by the first plate.
    ASSERT_FALSE(Element::NamePlate::FormBytes().empty());
    ASSERT_FALSE(Element::DamagePlateForm::FormBytes().empty());
    // The desktop's element carries every window command.
    ASSERT_NE(nullptr, container.GetDrawingContext());
  }
  ~PlateBindingTest() override {
    container.SetPlateWindows(nullptr, nullptr);
    for (std::uint32_t id : made) container.DeleteElement(id);
    while (::Tovi::Markup::XamlControlContainer::FlushReleaseQueue() != 0) {
    }
    container.ReleaseDrawingContextTree();
    ::Tovi::Media::PurgeFontStores(false);
    ::Tovi::InstallThreadContext().GetRenderQueue().clear();
    ::Tovi::InstallThreadContext().GetMeasureQueue().clear();
    ::Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }
  TalmereToviInterface::Services HostServices() {
    TalmereToviInterface::Services services;
    services.container = &container;
    return services;
  }
  CharaElement* Make(std::uint32_t id) {
    made.push_back(id);
    return static_cast<CharaElement*>(container.CreateElementWithId(ElementKind::kChara, id));
  }
  static ::Tovi::FrameworkElement& RootOf(const CharaElement& chara) {
    return *static_cast<Element::NamePlate*>(chara.GetNamePlate())->GetForm().GetFirstElement();
  }
  Anchor TickAnchors() {
    sender.packets.clear();
    host.Tick();
    return {sender.OfType(PacketOf(Cmd::kSetAnchorFlags)), sender.OfType(PacketOf(Cmd::kSetAnchorTarget)),
            sender.OfType(PacketOf(Cmd::kSetAnchorJoint)), sender.OfType(PacketOf(Cmd::kSetAnchorOffset))};
  }

  ToolkitRegistered registered_;
  RecordingSender sender;
  Misc::SystemConfig config;
  Element::TalmereElementContainer container{&sender, config, nullptr};
  TalmereToviInterface host{HostServices()};
  PlateWindowHostBinding plates{host};
  std::vector<std::uint32_t> made;
};

TEST_F(PlateBindingTest, ANamePlateHangsOnItsCharacterAndFollowsIt) {
  const std::uint32_t id = MakeId(1, 31);
  CharaElement* chara = Make(id);
  ASSERT_NE(nullptr, chara);
  ASSERT_NE(nullptr, chara->GetNamePlate()) << "the plate comes from the program's form";
  sender.packets.clear();
  chara->OnReceiveEvent(CharaElement::kActorAppearanceReady, nullptr, 0);
  const std::uint32_t window = TalmereToviInterface::GetWindowElementId(RootOf(*chara));
  ASSERT_NE(0u, window);
  ASSERT_NE(id, window);
  // The window's element follows the character, not the other way round.
  const std::vector<Sent> follows = sender.OfType(TalmereToviInterface::kFollowElementPacket);
  ASSERT_EQ(1u, follows.size());
  EXPECT_EQ(window, follows[0].id);
  EXPECT_EQ(4u, follows[0].payload.size());
  EXPECT_EQ(id, follows[0].Word(0));

  Anchor anchor = TickAnchors();
  ASSERT_EQ(1u, anchor.flags.size());
  EXPECT_EQ(Element::NamePlate::kAttachFlags, anchor.flags[0].Word(0));
  ASSERT_EQ(1u, anchor.targets.size());
  EXPECT_EQ(id, anchor.targets[0].Word(0));
  ASSERT_EQ(1u, anchor.joints.size());
  EXPECT_EQ("EID_NAME", anchor.joints[0].Text());
  EXPECT_TRUE(anchor.offsets.empty()) << "a name plate has no offset";

  // Sitting moves it to the sitting attach point, and only that is sent.
  chara->SetMainStatus(11);
  anchor = TickAnchors();
  ASSERT_EQ(1u, anchor.joints.size());
  EXPECT_EQ("EID_NAME_SIT", anchor.joints[0].Text());
  EXPECT_TRUE(anchor.flags.empty());
  EXPECT_TRUE(anchor.targets.empty());
  EXPECT_TRUE(sender.OfType(TalmereToviInterface::kFollowElementPacket).empty());
}

TEST_F(PlateBindingTest, ADamagePlatesNewWindowHangsOnItsCharacterTowardsTheActor) {
  CharaElement* target = Make(MakeId(1, 32));
  CharaElement* actor = Make(MakeId(1, 33));
  target->SetPosition({0.0f, 0.0f, 0.0f, 1.0f});
  actor->SetPosition({3.0f, 0.0f, 4.0f, 1.0f});
  // Kind 1, outcome 3: a number.
  const Element::DamageResult hit{actor->GetId(), target->GetId(), (1u << 27) | (3u << 9), 42};
  sender.packets.clear();
  ASSERT_TRUE(target->GetDamagePlate().Show(hit));
  EXPECT_TRUE(sender.OfType(TalmereToviInterface::kFollowElementPacket).empty())
      << "a damage window is anchored, not followed";
  Anchor anchor = TickAnchors();
  ASSERT_EQ(1u, anchor.flags.size());
  EXPECT_EQ(0u, anchor.flags[0].Word(0));
  ASSERT_EQ(1u, anchor.targets.size());
  EXPECT_EQ(target->GetId(), anchor.targets[0].Word(0));
  ASSERT_EQ(1u, anchor.joints.size());
  EXPECT_EQ("EID_NAME", anchor.joints[0].Text()) << "the form names no attach point";
  ASSERT_EQ(1u, anchor.offsets.size());
  float offset[4];
  ASSERT_EQ(sizeof offset, anchor.offsets[0].payload.size());
  std::memcpy(offset, anchor.offsets[0].payload.data(), sizeof offset);
  EXPECT_EQ((std::array<float, 4>{0.3f, 0.0f, 0.4f, 0.0f}),
            (std::array<float, 4>{offset[0], offset[1], offset[2], offset[3]}));

  // A second result makes a second window, bound in turn.
  ASSERT_TRUE(target->GetDamagePlate().Show(hit));
  EXPECT_EQ(1u, TickAnchors().targets.size());
}

TEST_F(PlateBindingTest, WithoutABindingOrAWindowElementNothingIsSent) {
  // A container the program gave no binding: the plate is shown unbound.
  container.SetPlateWindows(nullptr, nullptr);
  CharaElement* chara = Make(MakeId(1, 34));
  ASSERT_NE(nullptr, chara->GetNamePlate());
  sender.packets.clear();
  chara->OnReceiveEvent(CharaElement::kActorAppearanceReady, nullptr, 0);
  chara->SetMainStatus(11);
  EXPECT_TRUE(sender.OfType(TalmereToviInterface::kFollowElementPacket).empty());
  const Anchor anchor = TickAnchors();
  EXPECT_TRUE(anchor.flags.empty());
  EXPECT_TRUE(anchor.targets.empty());
  EXPECT_TRUE(anchor.joints.empty());

  // A visual that is no window has a context but no window element: it is
  // anchored, and a follow names no element.
  ::Tovi::Controls::Border border;
  EXPECT_EQ(0u, TalmereToviInterface::GetWindowElementId(border));
  sender.packets.clear();
  plates.SendFollowElement(7, border);
  EXPECT_TRUE(sender.packets.empty());
  border.ReleaseDrawingContextTree();
}

}  // namespace
}  // namespace Application::Main::ToviInterface::plate_window_host_binding_test
