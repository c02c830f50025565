// A form on the screen: the sample data's rating form (a stretched window
// holding the centred card's border and its picture) and logo form, style
// and skin files below a temporary toolkit root, loaded and opened by a menu
// as the start-up screens do, ticked by the host and replayed by the real
// window actors over the toolkit's skins. The card must be drawn at its
// scaled, centred place and nothing else on the screen; the logo's picture
// must hold exactly the frames the scene loads for the logo.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/ToviElement.h"
#include "Application/Main/Element/Window/XamlMenuBase.h"
#include "Application/Main/ToviInterface/TalmereToviInterface.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/Window/Renderer/ToolkitSkins.h"
#include "Application/Scene/Actor/Window/WindowActor.h"
#include "Application/Scene/Actor/Window/WindowSystem.h"
#include "Application/Scene/SceneModuleInterface.h"
#include "Application/Scene/ScenePacket.h"
#include "Application/Scene/World/LogoTextureRequests.h"
#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"
#include "tools/SampleData/SampleStartupScreens.h"
#include "tools/SampleData/SampleToolkitStyle.h"

namespace Application::Main::ToviInterface::form_on_screen_test {
namespace {

namespace W = Scene::Actor::Window;
using W::WindowTest::RecordingFonts;
using W::WindowTest::RecordingTarget;
using W::WindowTest::RecordingTextures;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
constexpr int kCardWidth = static_cast<int>(SampleData::kRatingCardWidth);
constexpr int kCardHeight = static_cast<int>(SampleData::kRatingCardHeight);
constexpr const char* kRatingForm = "client/tovi/system/common/ESRB.form";
constexpr const char* kLogoForm = "client/tovi/system/common/YorbLogoPhaseHd.form";
// 60 % of 720 lines over the card's 318.
constexpr const char* kCardScale = "1.358";
constexpr int kTicks = 4;
constexpr int kMaxLoadWaits = 5000;

// A menu over the card's form that scales the card as the rating screen
// does once the form has loaded.
class CardMenu final : public Element::Window::XamlMenuBase {
 public:
  using XamlMenuBase::XamlMenuBase;

 protected:
  void OnFormLoaded(::Tovi::Markup::XamlControlContainer& form) override {
    ::Tovi::Controls::Border* border = nullptr;
    form.FindName(Yorb::Misc::Utf8String("Border_ESRB"), border);
    ASSERT_NE(nullptr, border);
    border->SetValueFromString(Yorb::Misc::Utf8String("RenderTransform.ScaleX"),
                               Yorb::Misc::Utf8String(kCardScale));
    border->SetValueFromString(Yorb::Misc::Utf8String("RenderTransform.ScaleY"),
                               Yorb::Misc::Utf8String(kCardScale));
  }
};

// A menu over a form that changes nothing once it has loaded.
class PlainMenu final : public Element::Window::XamlMenuBase {
 public:
  using XamlMenuBase::XamlMenuBase;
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

// Hands every scene packet to the actors at once.
class ActorSender : public Scene::SceneModuleInterface {
 public:
  bool Start(Yorb::Thread::ThreadManager&) override { return true; }
  void Stop(Yorb::Thread::ThreadManager&) override {}
  bool Send(Scene::ScenePacket& packet) override {
    if (actors != nullptr)
      actors->OnScenePacket(packet.GetType(), packet.GetId(), packet.GetPayload(), packet.GetSize());
    return true;
  }
  bool IsReady() override { return true; }
  void SetMainModule(Main::MainModule*) override {}
  Scene::Actor::TalmereActorContainer* actors = nullptr;
};

std::string Text(const SampleData::Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class FormOnScreenTest : public ::Tovi::Utility::ToolkitFileTest {
 protected:
  void SetUp() override {
    ToolkitFileTest::SetUp();
    WriteToolkit(SampleData::kToolkitStyleName, Text(SampleData::MakeToolkitStyleFile()));
    WriteToolkit(SampleData::kToolkitSkinName, Text(SampleData::MakeToolkitSkinFile()));
    WriteToolkit(SampleData::kRatingStyleName, Text(SampleData::MakeRatingStyleFile()));
    WriteToolkit(SampleData::kRatingSkinName, Text(SampleData::MakeRatingSkinFile()));
    WriteToolkit(SampleData::kLogoStyleName, Text(SampleData::MakeLogoStyleFile()));
    WriteToolkit(SampleData::kLogoSkinName, Text(SampleData::MakeLogoSkinFile()));
  }
  FormOnScreenTest() {
    ::Tovi::InstallThreadContext().GetRenderQueue().clear();
    Element::Window::RegisterWindowElementCreators(container.GetFactory());
    W::RegisterWindowActorCreator(actors.GetFactory(), system);
    sender.actors = &actors;
    container.SetLogicalSize(static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight));
  }
  ~FormOnScreenTest() override {
    while (::Tovi::Markup::XamlControlContainer::FlushReleaseQueue() != 0) {
    }
    container.ReleaseDrawingContextTree();
    sender.actors = nullptr;
    ::Tovi::InstallThreadContext().GetRenderQueue().clear();
    ::Tovi::InstallThreadContext().GetMeasureQueue().clear();
    ::Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }
  TalmereToviInterface::Services HostServices() {
    TalmereToviInterface::Services services;
    services.container = &container;
    return services;
  }
  W::WindowServices WindowServices() {
    W::WindowServices services;
    services.target = &target;
    services.fonts = &fonts;
    services.textures = &textures;
    services.skins = &skins;
    // The recording double's named textures are markers that a fitted
    // picture would read: the card's texture is held but not handed out.
    textures.available = false;
    services.clock = [] { return std::uint64_t{1000}; };
    return services;
  }
  // Loads the form in the background as the menus do and waits (bounded)
  // until it is there.
  void Load(Element::Window::XamlMenuBase& menu, const std::string& form) {
    ASSERT_TRUE(menu.LoadFormFromMemory(form.data(), static_cast<std::uint32_t>(form.size())));
    for (int i = 0; i < kMaxLoadWaits && !menu.IsLoaded(); ++i) {
      ::Tovi::Markup::XamlReaderAsync::UpdateLoader();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(menu.IsLoaded());
  }
  std::vector<std::string> Draw() {
    for (int i = 0; i < kTicks; ++i) host.Tick();
    target.Take();
    actors.RunDraw();
    return target.Take();
  }

  ToolkitRegistered registered_;
  ActorSender sender;
  Misc::SystemConfig config;
  Element::TalmereElementContainer container{&sender, config, nullptr};
  TalmereToviInterface host{HostServices()};
  RecordingTarget target;
  RecordingFonts fonts;
  RecordingTextures textures;
  W::Renderer::ToolkitSkins skins;
  W::WindowSystem system{WindowServices()};
  Scene::Actor::TalmereActorContainer actors;
  const std::string text = SampleData::MakeStartupFormDocument(kRatingForm);
  const std::string logoText = SampleData::MakeStartupFormDocument(kLogoForm);
};

// The menu opens its form's window through the desktop (a window only made
// visible stays out of the layout and its context hidden: nothing was
// drawn), the border's scale reaches its context through its own scale
// transform about the card's centre, and the card's skin holds the texture
// the rating screen loads. The window itself has no skin in the style file:
// nothing but the card is drawn, so the screen around it stays black.
TEST_F(FormOnScreenTest, TheRatingFormOpenedByAMenuPlacesItsCardScaledAndCentred) {
  CardMenu menu(&container);
  Load(menu, text);
  ASSERT_TRUE(menu.Open(false));
  const std::vector<std::string> calls = Draw();

  const float scale = std::stof(kCardScale);
  const float expectX = (kScreenWidth - scale * kCardWidth) * 0.5f;
  const float expectY = (kScreenHeight - scale * kCardHeight) * 0.5f;
  int placed = 0;
  for (const std::string& call : calls) {
    float sx = 0, sy = 0, x = 0, y = 0;
    if (std::sscanf(call.c_str(), "transform %f,%f t%f,%f", &sx, &sy, &x, &y) != 4 || sx == 1.0f) continue;
    SCOPED_TRACE(call);
    EXPECT_NEAR(scale, sx, 1e-4f);
    EXPECT_NEAR(scale, sy, 1e-4f);
    EXPECT_NEAR(expectX, x, 0.01f);
    EXPECT_NEAR(expectY, y, 0.01f);
    ++placed;
  }
  EXPECT_GT(placed, 0) << "the card's border was not drawn scaled";
  EXPECT_GT(textures.held[SampleData::kRatingCardTexture], 0)
      << "the card's skin does not hold the card's texture";
  for (const auto& [name, count] : textures.held) {
    if (count > 0 && name.find("ESRB") != std::string::npos)
      EXPECT_EQ(SampleData::kRatingCardTexture, name) << "the skin asks for a texture that does not exist";
  }
  for (const std::string& call : calls)
    EXPECT_FALSE(call.starts_with("rect ")) << "something besides the card was drawn: " << call;
}

// The logo form's picture takes the logo's style from the logo's own style
// file: its renderer holds the texture of every one of the 15 frames, by the
// paths the scene world loads for the logo, and no other texture (an image
// that never loads would keep the animation from being drawn). Until the
// frames have loaded (the double hands none out) nothing is drawn.
TEST_F(FormOnScreenTest, TheLogoFormOpenedByAMenuHoldsTheLogoFramesOnly) {
  PlainMenu menu(&container);
  Load(menu, logoText);
  // What the desktop's own elements hold (its pointer's shapes) before the
  // logo shows.
  Draw();
  const std::map<std::string, int> before = textures.held;
  ASSERT_TRUE(menu.Open(false));
  const std::vector<std::string> calls = Draw();

  std::set<std::string> frames;
  for (std::int32_t n = 0; n < Scene::World::LogoTextureRequests::kLogoCount; ++n) {
    char path[128];
    Scene::World::LogoTextureRequests::LogoPath(n, path, sizeof path);
    frames.insert(path);
    EXPECT_GT(textures.held[path], 0) << "the logo's skin does not hold " << path;
  }
  for (const auto& [name, count] : textures.held) {
    const auto held = before.find(name);
    if (count > (held != before.end() ? held->second : 0))
      EXPECT_EQ(1u, frames.count(name)) << "the logo's skin holds another texture: " << name;
  }
  for (const std::string& call : calls) {
    EXPECT_FALSE(call.starts_with("texture ") || call.starts_with("rect "))
        << "drawn before the frames loaded: " << call;
  }
}

}  // namespace
}  // namespace Application::Main::ToviInterface::form_on_screen_test
