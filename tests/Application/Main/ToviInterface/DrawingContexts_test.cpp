// The host's drawing contexts: toolkit windows paired with window elements,
// every command addressed to the desktop's element, and a window's drawing
// replayed by the real window actor on the scene side, its text drawn as
// glyphs by the font module's font through the window font adapter.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/ToviElement.h"
#include "Application/Main/ToviInterface/DrawingToolContext.h"
#include "Application/Main/ToviInterface/TalmereToviInterface.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/Window/WindowActor.h"
#include "Application/Scene/Actor/Window/WindowSystem.h"
#include "Application/Scene/Command/Window/ModuleWindowFonts.h"
#include "Application/Scene/Command/Window/WindowCommands.h"
#include "Application/Scene/SceneModuleInterface.h"
#include "Application/Scene/ScenePacket.h"
#include "Component/source/Font/FontModule.h"
#include "Component/source/Font/FontTestSupport.h"
#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/FormattedText.h"
#include "Component/source/Tovi/Media/ImageSource.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"

namespace Application::Main::ToviInterface::drawing_contexts_test {
namespace {

namespace Cmd = Scene::Command::Window;
namespace W = Scene::Actor::Window;
using W::WindowTest::RecordingFonts;
using W::WindowTest::RecordingTarget;
using W::WindowTest::RecordingTextures;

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
};

// Records every scene packet, refuses the window command `refuse` while it
// is set, and hands the taken ones on to `actors` when there is one.
class ForwardingSender : public Scene::SceneModuleInterface {
 public:
  bool Start(Yorb::Thread::ThreadManager&) override { return true; }
  void Stop(Yorb::Thread::ThreadManager&) override {}
  bool Send(Scene::ScenePacket& packet) override {
    if (packet.GetType() == refuse) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(packet.GetPayload());
    packets.push_back({packet.GetId(), packet.GetType(),
                       std::vector<std::uint8_t>(bytes, bytes + (bytes != nullptr ? packet.GetSize() : 0))});
    if (actors != nullptr) actors->OnScenePacket(packet.GetType(), packet.GetId(), bytes, packet.GetSize());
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
  std::uint16_t refuse = 0xFFFF;
  Scene::Actor::TalmereActorContainer* actors = nullptr;
};

class HostFixture : public ::testing::Test {
 protected:
  HostFixture() {
    ::Tovi::InstallThreadContext().GetRenderQueue().clear();
    Element::Window::RegisterWindowElementCreators(container.GetFactory());
  }
  ~HostFixture() override {
    // The toolkit hands its contexts back while the host still takes them.
    container.ReleaseDrawingContextTree();
    ::Tovi::InstallThreadContext().GetRenderQueue().clear();
  }
  TalmereToviInterface::Services HostServices() {
    TalmereToviInterface::Services services;
    services.container = &container;
    return services;
  }
  static const DrawingToolContext* Own(::Tovi::DrawingContext* context) {
    return dynamic_cast<const DrawingToolContext*>(context);
  }

  ForwardingSender sender;
  Misc::SystemConfig config;
  Element::TalmereElementContainer container{&sender, config, nullptr};
  TalmereToviInterface host{HostServices()};
};

using TalmereToviInterfaceContextTest = HostFixture;

TEST_F(TalmereToviInterfaceContextTest, WindowsGetElementsAndEveryCommandGoesToTheDesktopsElement) {
  constexpr std::uint16_t kCreateActor = 12;
  constexpr std::uint16_t kReleaseActor = 13;
  // A window before the desktop has nowhere to send its commands: its
  // element is made and deleted again.
  ::Tovi::Controls::Window early;
  EXPECT_EQ(nullptr, host.CreateDrawingContext(&early));
  ASSERT_EQ(1u, sender.OfType(kCreateActor).size());
  ASSERT_EQ(1u, sender.OfType(kReleaseActor).size());
  EXPECT_EQ(Element::Window::ToviElement::kActorKind, sender.OfType(kCreateActor)[0].Word(0));
  EXPECT_EQ(0u, host.GetContextCount());
  sender.packets.clear();

  const auto* desktop = Own(host.CreateDrawingContext(&container));
  ASSERT_NE(nullptr, desktop);
  const std::uint32_t desktopId = host.GetDesktopElementId();
  EXPECT_EQ(desktopId, desktop->GetElementId());
  ASSERT_NE(nullptr, container.FindElement(desktopId));
  ::Tovi::Controls::Window window;
  const auto* windowContext = Own(host.CreateDrawingContext(&window));
  ASSERT_NE(nullptr, windowContext);
  auto* windowElement =
      dynamic_cast<Element::Window::ToviElement*>(container.FindElement(windowContext->GetElementId()));
  ASSERT_NE(nullptr, windowElement);
  EXPECT_EQ(&window, windowElement->GetInputElement()) << "the element answers its window";
  // A visual that is not a window gets no element.
  ::Tovi::Controls::Border border;
  const auto* borderContext = Own(host.CreateDrawingContext(&border));
  ASSERT_NE(nullptr, borderContext);
  EXPECT_EQ(0u, borderContext->GetElementId());

  const std::vector<Sent> created = sender.OfType(PacketOf(Cmd::kCreateContext));
  ASSERT_EQ(3u, created.size());
  const struct {
    const char* name;
    const DrawingToolContext* context;
  } cases[] = {{"desktop", desktop}, {"window", windowContext}, {"border", borderContext}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(desktopId, created[i].id);
    EXPECT_EQ(cases[i].context->GetElementId(), created[i].Word(0));
    EXPECT_EQ(cases[i].context->GetWindowKey(), created[i].Word(1));
    EXPECT_NE(0u, created[i].Word(1));
  }
  EXPECT_NE(desktop->GetWindowKey(), windowContext->GetWindowKey());

  // A link names the parent's key first, as the window actor reads it.
  host.AttachDrawingContext(const_cast<DrawingToolContext*>(borderContext),
                            const_cast<DrawingToolContext*>(windowContext));
  const std::vector<Sent> attached = sender.OfType(PacketOf(Cmd::kAttach));
  ASSERT_EQ(1u, attached.size());
  EXPECT_EQ(windowContext->GetWindowKey(), attached[0].Word(0));
  EXPECT_EQ(borderContext->GetWindowKey(), attached[0].Word(1));

  // Handing a window's context back destroys its twin and its element.
  const std::uint32_t windowKey = windowContext->GetWindowKey();
  const std::uint32_t windowId = windowContext->GetElementId();
  sender.packets.clear();
  host.ReleaseDrawingContext(const_cast<DrawingToolContext*>(windowContext));
  ASSERT_EQ(2u, sender.packets.size());
  EXPECT_EQ(PacketOf(Cmd::kDestroyContext), sender.packets[0].type);
  EXPECT_EQ(windowKey, sender.packets[0].Word(0));
  EXPECT_EQ(kReleaseActor, sender.packets[1].type);
  EXPECT_EQ(windowId, sender.packets[1].id);
  EXPECT_EQ(nullptr, container.FindElement(windowId));
  EXPECT_EQ(2u, host.GetContextCount());
  window.ReleaseDrawingContextTree();
  early.ReleaseDrawingContextTree();
  border.ReleaseDrawingContextTree();
}

TEST_F(TalmereToviInterfaceContextTest, ARefusedCreationGivesNoContextAndLeavesNoElement) {
  ASSERT_NE(nullptr, host.CreateDrawingContext(&container));
  const std::size_t elements = container.GetElementIds().size();
  sender.refuse = PacketOf(Cmd::kCreateContext);
  ::Tovi::Controls::Window window;
  EXPECT_EQ(nullptr, host.CreateDrawingContext(&window));
  EXPECT_EQ(elements, container.GetElementIds().size());
  EXPECT_EQ(1u, host.GetContextCount());
  // Once shutting down nothing is made or sent, and the toolkit's visuals
  // stop using their contexts.
  sender.refuse = 0xFFFF;
  host.BeginShutdown();
  EXPECT_TRUE(::Tovi::ToviInterface::IsHostReleased());
  EXPECT_EQ(nullptr, host.CreateDrawingContext(&window));
  host.ReleaseAllContexts();
  EXPECT_EQ(0u, host.GetContextCount());
  EXPECT_TRUE(container.GetElementIds().size() < elements) << "the desktop's element went with its context";
  EXPECT_TRUE(sender.OfType(PacketOf(Cmd::kDestroyContext)).empty());
  ::Tovi::ToviInterface::SetHostReleased(false);
  container.ReleaseDrawingContextTree();
}

// Draw orders go out after every flush of the tick, in the order asked,
// each {window key, order}; a refused one and those after it wait for the
// next tick, and a context handed back takes its own with it.
TEST_F(TalmereToviInterfaceContextTest, DrawOrdersGoOutAfterTheFlushesAndWaitWhenRefused) {
  auto* desktop = const_cast<DrawingToolContext*>(Own(host.CreateDrawingContext(&container)));
  ASSERT_NE(nullptr, desktop);
  ::Tovi::Controls::Window first, second;
  auto* a = const_cast<DrawingToolContext*>(Own(host.CreateDrawingContext(&first)));
  auto* b = const_cast<DrawingToolContext*>(Own(host.CreateDrawingContext(&second)));
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  // What the toolkit asked for the new windows goes out first.
  host.Tick();
  ASSERT_EQ(0u, host.GetPendingDrawOrderCount());
  a->SetDrawOrder(1.5f);
  b->SetDrawOrder(-2.0f);
  a->SetOffset({3.0f, 4.0f});
  sender.packets.clear();
  sender.refuse = PacketOf(Cmd::kSetZ);
  host.Tick();
  EXPECT_TRUE(sender.OfType(PacketOf(Cmd::kSetZ)).empty());
  EXPECT_EQ(2u, host.GetPendingDrawOrderCount()) << "a refused order and those after it wait";

  sender.refuse = 0xFFFF;
  sender.packets.clear();
  host.Tick();
  const std::vector<Sent> orders = sender.OfType(PacketOf(Cmd::kSetZ));
  ASSERT_EQ(2u, orders.size());
  const struct {
    const DrawingToolContext* context;
    float order;
  } expected[] = {{a, 1.5f}, {b, -2.0f}};
  for (std::size_t i = 0; i < orders.size(); ++i) {
    EXPECT_EQ(expected[i].context->GetWindowKey(), orders[i].Word(0));
    float order = 0.0f;
    std::memcpy(&order, orders[i].payload.data() + 4, sizeof order);
    EXPECT_EQ(expected[i].order, order);
  }
  EXPECT_EQ(0u, host.GetPendingDrawOrderCount());

  // An order asked with a change goes out after the change's flush.
  sender.packets.clear();
  a->SetOffset({5.0f, 6.0f});
  a->SetDrawOrder(3.0f);
  host.Tick();
  ASSERT_EQ(1u, sender.OfType(PacketOf(Cmd::kSetOffset)).size());
  ASSERT_FALSE(sender.packets.empty());
  EXPECT_EQ(PacketOf(Cmd::kSetZ), sender.packets.back().type);

  b->SetDrawOrder(4.0f);
  host.ReleaseDrawingContext(b);
  EXPECT_EQ(0u, host.GetPendingDrawOrderCount()) << "the context took its order with it";
  first.ReleaseDrawingContextTree();
  second.ReleaseDrawingContextTree();
}

// A window hung on a scene element: its context sends the element's id, the
// flags, the attach name and the offset; with the follow flag its link
// becomes a follow packet to its window element carrying the scene
// element's id, and a context handed back forgets it.
TEST_F(TalmereToviInterfaceContextTest, AWindowBoundToASceneElementFollowsItInsteadOfItsParent) {
  auto* desktop = const_cast<DrawingToolContext*>(Own(host.CreateDrawingContext(&container)));
  ASSERT_NE(nullptr, desktop);
  ::Tovi::Controls::Window plate;
  auto* context = const_cast<DrawingToolContext*>(Own(plate.GetDrawingContext()));
  ASSERT_NE(nullptr, context);
  const std::array<float, 4> offset{0.0f, 12.0f, 0.0f, 1.0f};
  ASSERT_TRUE(host.BindWindowToSceneElement(plate, 0x3000007, "a joint name past fifteen bytes", &offset,
                                            TalmereToviInterface::kFollowFlag | 1));
  sender.packets.clear();
  host.Tick();
  const struct {
    std::int32_t command;
    std::vector<std::uint8_t> payload;
  } expected[] = {
      {Cmd::kSetAnchorFlags, {0x11, 0, 0, 0}},
      {Cmd::kSetAnchorTarget, {7, 0, 0, 3}},
      {Cmd::kSetAnchorJoint, {'a', ' ', 'j', 'o', 'i', 'n', 't', ' ', 'n', 'a', 'm', 'e', ' ', 'p', 'a', 0}},
  };
  for (const auto& e : expected) {
    const std::vector<Sent> sent = sender.OfType(PacketOf(e.command));
    ASSERT_EQ(1u, sent.size()) << e.command;
    EXPECT_EQ(e.payload, sent[0].payload) << e.command;
  }
  const std::vector<Sent> offsets = sender.OfType(PacketOf(Cmd::kSetAnchorOffset));
  ASSERT_EQ(1u, offsets.size());
  float sentOffset[4];
  std::memcpy(sentOffset, offsets[0].payload.data(), sizeof sentOffset);
  EXPECT_EQ(offset, (std::array<float, 4>{sentOffset[0], sentOffset[1], sentOffset[2], sentOffset[3]}));

  sender.packets.clear();
  host.AttachDrawingContext(context, desktop);
  ASSERT_EQ(1u, sender.packets.size());
  EXPECT_EQ(TalmereToviInterface::kFollowElementPacket, sender.packets[0].type);
  EXPECT_EQ(context->GetElementId(), sender.packets[0].id);
  EXPECT_EQ(0x3000007u, sender.packets[0].Word(0));

  // Without the follow flag a window links as any other.
  ::Tovi::Controls::Window label;
  auto* labelContext = const_cast<DrawingToolContext*>(Own(label.GetDrawingContext()));
  ASSERT_NE(nullptr, labelContext);
  ASSERT_TRUE(host.BindWindowToSceneElement(label, 9, "", nullptr, 1));
  sender.packets.clear();
  host.AttachDrawingContext(labelContext, desktop);
  EXPECT_EQ(1u, sender.OfType(PacketOf(Cmd::kAttach)).size());
  plate.ReleaseDrawingContextTree();
  label.ReleaseDrawingContextTree();
}

// A picture named by its image id.
class NumberedImage final : public ::Tovi::Media::ImageSource {
 public:
  explicit NumberedImage(const char* id) { source_ = Yorb::Misc::Utf8String(id); }
};

// A window that draws a rectangle, a text and an image.
class PaintedWindow final : public ::Tovi::Controls::Window {
 public:
  void OnRender(::Tovi::DrawingContext& context) override {
    ::Tovi::Controls::Window::OnRender(context);
    // Alpha first, as the toolkit holds colours.
    context.DrawRectangle({1.0f, 0.25f, 0.5f, 0.75f}, {10.0f, 20.0f, 30.0f, 40.0f});
    const ::Tovi::Media::TextFormat format(::Tovi::Media::FontFamily(1, 20), 0, 0, 1.0f, 0);
    const ::Tovi::Media::FormattedText run(Yorb::Misc::Utf8String("Corvane"), format, nullptr);
    context.DrawText(run, {4.0f, 6.0f}, {100.0f, 24.0f}, {1.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f});
    context.DrawImage(image, {0.0f, 50.0f, 64.0f, 32.0f}, {0.0f, 0.0f, 64.0f, 32.0f}, false);
    context.DrawImageWithMask(image, {0.0f, 90.0f, 16.0f, 8.0f}, {0.0f, 0.0f, 16.0f, 8.0f}, false, image,
                              {0.0f, 0.0f, 16.0f, 8.0f}, {1.0f, 0.5f, 0.25f, 1.0f});
  }
  NumberedImage image{"42"};
};

class ReplayFixture : public HostFixture {
 protected:
  ReplayFixture() {
    textures.images.insert(42);
    W::RegisterWindowActorCreator(actors.GetFactory(), system);
    sender.actors = &actors;
  }
  ~ReplayFixture() override {
    // The contexts' releases reach no actor once the actors are gone.
    container.ReleaseDrawingContextTree();
    sender.actors = nullptr;
  }
  W::WindowServices Services() {
    W::WindowServices services;
    services.target = &target;
    services.fonts = &fonts;
    services.textures = &textures;
    services.clock = [] { return std::uint64_t{1000}; };
    return services;
  }

  RecordingTarget target;
  RecordingFonts fonts;
  RecordingTextures textures;
  W::WindowSystem system{Services()};
  Scene::Actor::TalmereActorContainer actors;
};

using TalmereToviInterfaceReplayTest = ReplayFixture;

TEST_F(TalmereToviInterfaceReplayTest, AWindowsDrawingReachesTheWindowActorCallByCall) {
  container.SetLogicalSize(320.0f, 240.0f);
  PaintedWindow window;
  window.SetValueFromString(Yorb::Misc::Utf8String("Width"), Yorb::Misc::Utf8String("200"));
  window.SetValueFromString(Yorb::Misc::Utf8String("Height"), Yorb::Misc::Utf8String("100"));
  container.AddVisualChild(window);
  host.Tick();
  // The window's place as the layout gives it; the desktop's rectangle (the
  // screen the window actors draw in) is its logical size, which the host
  // gives the desktop's context itself.
  window.GetDrawingContext()->SetBounds({8.0f, 16.0f, 200.0f, 100.0f});
  host.Tick();
  auto* desktopActor = dynamic_cast<W::WindowActor*>(actors.FindActor(host.GetDesktopElementId()));
  ASSERT_NE(nullptr, desktopActor);
  EXPECT_TRUE(desktopActor->IsDesktop());
  target.Take();
  actors.RunDraw();
  const std::vector<std::string> calls = target.Take();
  // The window's list as the toolkit drew it: colours from alpha-first to
  // red, green, blue, alpha, the text at its origin in its font, the image
  // by its id, the masked image tinted by its colour.
  const std::vector<std::string> drawn = {
      "rect 10,20,30,40 src 0,0,0,0 c 0.25,0.5,0.75,1",
      "linear",
      "edge 0,0,0,0.5",
      "transform 1,1 t4,6",
      "transform 1,1 t0,0",
      "rect 0,50,64,32 src 0,0,64,32 c 1,1,1,1 tex",
      "masked 0,90,16,8 c 0.5,0.25,1,1",
  };
  const auto first = std::find(calls.begin(), calls.end(), drawn.front());
  ASSERT_NE(calls.end(), first) << "the window's rectangle was not drawn";
  ASSERT_GE(static_cast<std::size_t>(calls.end() - first), drawn.size());
  EXPECT_EQ(drawn, std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(drawn.size())));
  EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "scissor 0,0,320,240"))
      << "the desktop's screen is its logical size";
  EXPECT_EQ(std::vector<std::string>{"Corvane limit 0 c 1,0,0,1"}, fonts.draws);
  ASSERT_EQ(1u, fonts.fonts.size());
  EXPECT_EQ(1u, fonts.fonts[0]->kind);
  EXPECT_EQ(20u, fonts.fonts[0]->size);

  // Nothing changed: the next ticks send nothing.
  sender.packets.clear();
  host.Tick();
  host.Tick();
  EXPECT_TRUE(sender.packets.empty());
  window.ReleaseDrawingContextTree();
  container.RemoveVisualChild(window);
}

// The same window with its text drawn by the font module's font: the font
// kind is the module's face, the size code its pixel size, and the run's
// glyphs are exactly the quads the font draws of the text at the text's
// origin (the window actor's transform) in the record's colour.
class ModuleTextFixture : public HostFixture {
 protected:
  static constexpr std::uint32_t kFaces[] = {0x000C0001, 0x000C0002};
  static constexpr std::int32_t kSize = 20;
  static constexpr std::int32_t kKind = 1;
  static constexpr int kLoadTicks = 4;

  ModuleTextFixture() {
    textures.images.insert(42);
    W::RegisterWindowActorCreator(actors.GetFactory(), system);
    sender.actors = &actors;
  }
  ~ModuleTextFixture() override {
    container.ReleaseDrawingContextTree();
    sender.actors = nullptr;
    if (font_ != nullptr) {
      font_->SetGlyphSink(nullptr);
      font_->Release();
    }
  }
  // The font the adapter will be handed, loaded and drawing into `glyphs`.
  bool LoadFont() {
    const auto& built = Component::Font::Testing::DejaVu(kSize);
    if (built.file.empty()) return false;
    for (std::uint32_t face : kFaces) source.files[face] = built.file;
    font_ = module.GetFont(kSize, kKind);
    if (font_ == nullptr) return false;
    for (int tick = 0; tick < kLoadTicks && !font_->IsReady(true); ++tick) {
      module.Update();
      source.Answer();
    }
    font_->SetGlyphSink(&glyphs);
    return font_->IsReady(true);
  }
  W::WindowServices Services() {
    W::WindowServices services;
    services.target = &target;
    services.fonts = &moduleFonts;
    services.textures = &textures;
    services.clock = [] { return std::uint64_t{1000}; };
    return services;
  }

  Component::Font::Testing::TableFontSource source;
  Component::Font::Testing::FakeTextureMaker maker;
  Component::Font::FontModule module{&source, kFaces, 2, false, &maker};
  Component::Font::Testing::QuadRecorder glyphs;
  Cmd::ModuleWindowFonts moduleFonts{module};
  RecordingTarget target;
  RecordingTextures textures;
  W::WindowSystem system{Services()};
  Scene::Actor::TalmereActorContainer actors;
  Component::Font::BitmapFont* font_ = nullptr;
};

using TalmereToviInterfaceModuleTextTest = ModuleTextFixture;

TEST_F(TalmereToviInterfaceModuleTextTest, AWindowsTextReachesTheScreenAsTheFontsGlyphs) {
  ASSERT_TRUE(LoadFont());
  container.SetLogicalSize(320.0f, 240.0f);
  PaintedWindow window;
  window.SetValueFromString(Yorb::Misc::Utf8String("Width"), Yorb::Misc::Utf8String("200"));
  window.SetValueFromString(Yorb::Misc::Utf8String("Height"), Yorb::Misc::Utf8String("100"));
  container.AddVisualChild(window);
  host.Tick();
  window.GetDrawingContext()->SetBounds({8.0f, 16.0f, 200.0f, 100.0f});
  host.Tick();
  target.Take();
  actors.RunDraw();
  const std::vector<std::string> calls = target.Take();
  const auto at = std::find(calls.begin(), calls.end(), "transform 1,1 t4,6");
  ASSERT_NE(calls.end(), at) << "the text was not placed at its origin";
  const std::vector<Component::Font::GlyphQuad> drawn = glyphs.quads;
  EXPECT_EQ(1u, moduleFonts.GetHeldCount()) << "the window font manager holds the one font";

  // The reference: the font itself drawing the text from the origin in the
  // record's colour (red; the toolkit gave it alpha first).
  glyphs.quads.clear();
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  font_->Draw(0.0f, 0.0f, Yorb::Misc::Utf8String("Corvane"), red, 0, 1.0f, 1.0f, 0);
  const std::vector<Component::Font::GlyphQuad>& expected = glyphs.quads;
  ASSERT_EQ(7u, expected.size());
  ASSERT_EQ(expected.size(), drawn.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("glyph " + std::to_string(i));
    const Component::Font::GlyphQuad& want = expected[i];
    const Component::Font::GlyphQuad& got = drawn[i];
    EXPECT_EQ(want.dest.x, got.dest.x);
    EXPECT_EQ(want.dest.y, got.dest.y);
    EXPECT_EQ(want.dest.width, got.dest.width);
    EXPECT_EQ(want.dest.height, got.dest.height);
    EXPECT_EQ(want.source.x, got.source.x);
    EXPECT_EQ(want.source.y, got.source.y);
    EXPECT_EQ(want.texture, got.texture);
    EXPECT_EQ(1.0f, got.colour.r);
    EXPECT_EQ(0.0f, got.colour.g);
    EXPECT_EQ(1.0f, got.colour.a);
  }
  EXPECT_LT(drawn.back().dest.x + drawn.back().dest.width, 100.0f) << "one line inside the text's box";
  window.ReleaseDrawingContextTree();
  container.RemoveVisualChild(window);
}

TEST(ModuleWindowFontsTest, SizesNoFontCanHaveGetNoFontAndReleasedFontsGoBack) {
  constexpr std::uint32_t kFaces[] = {0x000C0001};
  Component::Font::Testing::TableFontSource source;
  Component::Font::FontModule module{&source, kFaces, 1, false, nullptr};
  Cmd::ModuleWindowFonts fonts(module);
  const struct {
    const char* name;
    std::uint32_t kind, size;
  } refused[] = {{"size 0", 0, 0},
                 {"size past 16 bits", 0, 65536},
                 {"kind past int32", 0x80000000u, 16},
                 {"face outside the table", 1, 16}};
  for (const auto& c : refused) EXPECT_EQ(nullptr, fonts.GetFontDraw(c.kind, c.size)) << c.name;
  Cmd::WindowFont* font = fonts.GetFontDraw(0, 16);
  ASSERT_NE(nullptr, font);
  EXPECT_EQ(1u, module.GetCachedFontCount());
  EXPECT_EQ(1u, fonts.GetHeldCount());
  font->Release();
  EXPECT_EQ(0u, fonts.GetHeldCount());
  module.Update();
  EXPECT_EQ(0u, module.GetCachedFontCount()) << "the module frees the font nobody holds";
}

}  // namespace
}  // namespace Application::Main::ToviInterface::drawing_contexts_test
