// The base-object kinds on recording doubles of the managers: a written
// layout image with records of the kinds, bound, instantiated, moved and
// released.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KindDoubles.h"
#include "src/Lay/Library/Kinds/InstanceMotion.h"
#include "src/Lay/Library/Kinds/LayoutKinds.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LightInstanceObjectProperty.h"
#include "support/LayoutDoubles.h"
#include "tools/LayoutData/KindRecordWriter.h"

namespace {

namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace P = YORB::Ulka::Engine::Lay::Parvel;
namespace K = L::Kinds;
namespace M = YORB::Ulka::Engine::Math;
using LayoutDoubles::LayoutImageWriter;
using LayoutDoubles::LayoutLibraryScope;
using LayoutDoubles::RecordingLayoutManager;
using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

LayoutImageWriter::Instance Named(const std::string& id) {
  LayoutImageWriter::Instance instance;
  instance.id = id;
  return instance;
}

M::Matrix Scaled(float s, const M::Vector& at = {0, 0, 0, 1}) {
  M::Matrix m;
  m.SetScaling({s, s, s, 1});
  m.m[3][0] = at.x;
  m.m[3][1] = at.y;
  m.m[3][2] = at.z;
  return m;
}

// Resolves the names it was given to resource nodes of its own (holding a reference each).
class NamingSetupListener : public L::ILayoutSetupListener, public L::ILayoutResourceContext {
 public:
  ResourceNode* Add(const std::string& name, std::uint32_t type) {
    nodes_.emplace_back(new ResourceNode());
    nodes_.back()->SetName(name.c_str());
    nodes_.back()->SetType(type);
    return nodes_.back().Get();
  }
  void ResolveReferences(L::LayoutReferenceRequest& request) override {
    ++requests;
    lastResolver = request.resolver;
    request.results->Resize(request.pairCount);
    for (std::uint32_t i = 0; i < request.pairCount; ++i)
      (*request.results)[i] =
          request.resolver->ResolveResource(request.pairs[i].typeCode, request.pairs[i].name);
  }
  ResourceNode* ResolveResource(std::uint32_t typeCode, const char* name16) override {
    for (auto& node : nodes_)
      if (node->GetType() == typeCode && std::string(node->GetName()) == std::string(name16).substr(0, 16))
        return node.Get();
    return nullptr;
  }
  P::Common::Chronograph* GetChronograph() override { return nullptr; }

  int requests = 0;
  L::ILayoutResourceContext* lastResolver = nullptr;

 private:
  std::vector<YORB::Ulka::Engine::Dw::SceneGraph::Held<ResourceNode>> nodes_;
};

class ListBindInfo : public L::ILayoutResourceBindInfo {
 public:
  bool IsReady() const override { return ready; }
  bool IsReloadRequested() const override { return reload; }
  ResourceNode* GetResourceNode(std::uint32_t index) override {
    return index < nodes.size() ? nodes[index] : nullptr;
  }
  void RequestResource(const char*, std::uint32_t, ResourceNode*) override {}
  void ResetRequests() override {}
  bool ready = true, reload = false;
  std::vector<ResourceNode*> nodes;
};

class KindFixture : public ::testing::Test {
 protected:
  // A definition record of `size` bytes of a kind.
  std::uint32_t Definition(const char* classPath, const std::string& id, std::size_t size) {
    return writer.Header(writer.KindClass(classPath), id, size);
  }
  // An instance record whose base type data (when given) is a block of `dataSize` bytes.
  std::uint32_t Instance(LayoutImageWriter::Instance d, std::size_t dataSize = 0,
                         std::uint32_t* data = nullptr) {
    const std::uint32_t at = writer.InstanceObject(d);
    if (dataSize != 0) {
      const std::uint32_t block = writer.image.Append(dataSize);
      writer.image.PutPointer(at + 16, block);
      if (data != nullptr) *data = block;
    }
    return at;
  }
  void Open() { manager = std::make_unique<RecordingLayoutManager>(writer.image.Bytes(), 42); }
  L::Record At(std::uint32_t offset) const { return manager->GetImage().Base() + offset; }
  L::ILayoutBaseObject* Base(std::uint32_t definition) {
    L::ILayoutBaseObject* base = manager->FindBaseObject(At(definition));
    return base != nullptr ? base : manager->CreateBaseObjectFromRecord(At(definition), &names);
  }
  // A model definition: sub-resources {id, kind, flags, offset}.
  struct Sub {
    std::string id;
    std::uint8_t kind;
    std::uint8_t flags;
    std::int32_t offset;
  };
  std::uint32_t Model(const char* classPath, const std::string& id, const std::string& model,
                      const std::vector<Sub>& subs, std::int32_t defaultMotion, bool character = false) {
    const std::uint32_t at = Definition(classPath, id, 84);
    if (!subs.empty()) {
      const std::uint32_t table = writer.image.Append(12 * subs.size());
      for (std::size_t i = 0; i < subs.size(); ++i) {
        const auto e = static_cast<std::uint32_t>(table + 12 * i);
        writer.image.PutPointer(e, writer.image.AppendText(subs[i].id));
        writer.image.PutI32(e + 4, subs[i].offset);
        writer.image.PutByte(e + 8, subs[i].kind);
        writer.image.PutByte(e + 9, subs[i].flags);
      }
      writer.image.PutPointer(at + 20, table);
      writer.image.PutU32(at + 24, static_cast<std::uint32_t>(subs.size()));
    }
    writer.image.PutI32(at + 28, defaultMotion);
    writer.image.PutPointer(at + 32, writer.image.AppendText(model));
    if (!character) writer.image.PutPointer(at + 36, writer.image.AppendText("phys"));
    return at;
  }
  // A placed instance (holding the creation reference, released by the fixture).
  L::ILayoutInstanceObject* Place(std::uint32_t definition, std::uint32_t record,
                                  const M::Matrix* parent = nullptr) {
    L::ILayoutInstanceObject* object = library.factory.CreateInstanceObject();
    L::LayoutInstanceSetupInfo info;
    info.record = At(record);
    info.baseObject = Base(definition);
    info.manager = manager.get();
    info.parentTransform = parent;
    object->Setup(info);
    placed.push_back(object);
    return object;
  }
  void TearDown() override {
    for (L::ILayoutInstanceObject* object : placed) object->Release();
    placed.clear();
    manager.reset();
    EXPECT_TRUE(library.factory.AllCountsZero());
  }

  LayoutLibraryScope library;
  KindDoubles::ServicesScope services;
  NamingSetupListener names;
  LayoutImageWriter writer;
  std::unique_ptr<RecordingLayoutManager> manager;
  std::vector<L::ILayoutInstanceObject*> placed;
};

TEST_F(KindFixture, CreatorsMakeTheKindsOwnClasses) {
  struct Case {
    std::uint32_t type;
    bool property;
  };
  const Case cases[] = {{4, true}, {5, false}, {6, true},  {7, true},
                        {8, true}, {9, true},  {10, true}, {16, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    L::ILayoutBaseObjectCreator* creator = library.factory.Find(c.type);
    ASSERT_NE(creator, nullptr);
    L::ILayoutBaseObject* object = creator->CreateBaseObject();
    EXPECT_EQ(object->GetType(), c.type);
    L::ILayoutInstanceObjectProperty* property = creator->CreateInstanceObjectProperty();
    EXPECT_EQ(property != nullptr, c.property);
    if (property != nullptr) EXPECT_EQ(property->GetType(), c.type);
    creator->DestroyInstanceObjectProperty(property);
    creator->DestroyBaseObject(object);
  }
  L::ILayoutBaseObject* light = library.factory.Find(4)->CreateBaseObject();
  EXPECT_NE(dynamic_cast<L::LightBaseObject*>(light), nullptr);
  library.factory.Find(4)->DestroyBaseObject(light);
}

TEST_F(KindFixture, CameraPointsComeFromTheRecordOrTheOrigin) {
  const std::uint32_t camera = Definition("BaseObjects/Camera/CameraBaseObject", "Cam", 64);
  for (int i = 0; i < 3; ++i) writer.image.PutF32(camera + 32 + 4 * i, static_cast<float>(i + 1));
  Open();
  L::CameraBaseObject unbound;
  EXPECT_FLOAT_EQ(unbound.GetFirstPoint().x, 0.0f);
  EXPECT_FLOAT_EQ(unbound.GetSecondPoint().w, 1.0f);
  unbound.SetResourceBin(At(camera), manager->GetImage());
  const M::Vector first = unbound.GetFirstPoint();
  EXPECT_EQ((std::vector<float>{first.x, first.y, first.z, first.w}), (std::vector<float>{1, 2, 3, 1}));
}

TEST(LightColour, ChannelsQuantiseToBytesAndWrap) {
  struct Case {
    float channel;
    double expected;  // in 255ths
  };
  const Case cases[] = {{1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {2.0f, 254}, {-0.5f, 129}, {1e30f, 0}, {NAN, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    EXPECT_FLOAT_EQ(L::QuantiseLightChannel(c.channel), static_cast<float>(c.expected / 255.0));
  }
}

// Light definitions: colour quantised to bytes, threshold floor, renderer types.
TEST_F(KindFixture, LightsFillTheirNodeFromTheDefinition) {
  struct Case {
    const char* name;
    std::uint8_t type;
    std::uint8_t version;
    float threshold;
    YORB::Ulka::Engine::Dw::Renderer::LightType rendererType;
    float expectedThreshold;
  };
  using LT = YORB::Ulka::Engine::Dw::Renderer::LightType;
  const Case cases[] = {
      {"point, version 0 ignores the threshold", 1, 0, 5.0f, LT::POINT, 0.001f},
      {"point, threshold 0 is raised", 1, 1, 0.0f, LT::POINT, 0.001f},
      {"spot keeps a threshold above the floor", 2, 1, 0.25f, LT::SPOT, 0.25f},
      {"directional", 0, 1, 0.0f, LT::DIRECTIONAL, -1.0f},
      {"ambient", 3, 1, 0.0f, LT::AMBIENT, -1.0f},
  };
  std::vector<std::uint32_t> definitions, records;
  for (const Case& c : cases) {
    const std::uint32_t at = Definition("BaseObjects/Light/LightBaseObject", std::string("L") + c.name, 76);
    writer.image.PutByte(at + 16, c.version);
    writer.image.PutF32(at + 32, 1.0f);
    writer.image.PutF32(at + 36, 0.5f);
    writer.image.PutF32(at + 40, 2.0f);
    writer.image.PutF32(at + 44, 3.0f);
    writer.image.PutF32(at + 60, 9.0f);
    writer.image.PutU32(at + 64, 0x1234);
    writer.image.PutByte(at + 68, c.type);
    writer.image.PutF32(at + 72, c.threshold);
    definitions.push_back(at);
    LayoutImageWriter::Instance instance;
    instance.id = c.name;
    instance.translation[0] = 1.0f;
    records.push_back(Instance(instance, 20));
  }
  Open();
  const M::Matrix parent = Scaled(1.0f, {10, 20, 30, 1});
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    L::ILayoutInstanceObject* object = Place(definitions[i], records[i], &parent);
    auto* property = dynamic_cast<P::LightInstanceObjectProperty*>(object->GetInstanceProperty());
    ASSERT_NE(property, nullptr);
    YORB::Ulka::Engine::Dw::Renderer::LightNode* node = property->GetLightNode();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(property->HasTypeObject());
    EXPECT_EQ(node->GetType(), c.rendererType);
    EXPECT_FLOAT_EQ(node->GetColor().x, 1.0f);
    EXPECT_FLOAT_EQ(node->GetColor().y, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(node->GetColor().z, 254.0f / 255.0f);  // 2.0 wraps
    EXPECT_FLOAT_EQ(node->GetIntensity(), 3.0f);
    EXPECT_EQ(node->GetPriority(), 0x1234);
    if (c.expectedThreshold > 0) EXPECT_FLOAT_EQ(node->GetMinimumDistance(), c.expectedThreshold);
    // The cut clips' record starts as the built node, so a clip keying only
    // the colour keeps the light's intensity and range.
    const P::LightParameterRecord& built = *property->GetParameterRecord();
    EXPECT_FLOAT_EQ(built.colour.y, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(built.parameters[P::LightParameterRecord::kIntensity], 3.0f);
    EXPECT_FLOAT_EQ(built.parameters[P::LightParameterRecord::kDecayRate], node->GetDecayRate());
    EXPECT_FLOAT_EQ(built.parameters[P::LightParameterRecord::kThreshold], node->GetMinimumDistance());
    EXPECT_FLOAT_EQ(built.parameters[P::LightParameterRecord::kConeAngle], node->GetConeAngle());
    EXPECT_FLOAT_EQ(built.parameters[P::LightParameterRecord::kRadius], node->GetRadius());
    property->ApplyParameterRecord();
    EXPECT_FLOAT_EQ(node->GetIntensity(), 3.0f);
    if (c.rendererType == LT::POINT || c.rendererType == LT::SPOT) {
      EXPECT_FLOAT_EQ(node->GetPosition().x, 11.0f);
      EXPECT_FLOAT_EQ(node->GetPosition().z, 30.0f);
      object->ApplyParentTransform(Scaled(1.0f, {0, 0, 5, 1}));
      EXPECT_FLOAT_EQ(node->GetPosition().x, 1.0f);
      EXPECT_FLOAT_EQ(node->GetPosition().z, 5.0f);
    }
    // Released, then built again: the node is marked once more.
    property->Release();
    EXPECT_FALSE(property->HasTypeObject());
    EXPECT_TRUE(property->BuildIfNeeded());
    EXPECT_TRUE(property->HasTypeObject());
    EXPECT_FALSE(property->BuildIfNeeded());
  }
}

TEST_F(KindFixture, LightParameterRecordReachesTheNode) {
  const std::uint32_t light = Definition("BaseObjects/Light/LightBaseObject", "Lamp", 76);
  writer.image.PutByte(light + 68, 1);
  const std::uint32_t record = Instance(Named("Lamp0"), 20);
  Open();
  auto* property = dynamic_cast<P::LightInstanceObjectProperty*>(Place(light, record)->GetInstanceProperty());
  ASSERT_NE(property, nullptr);
  P::LightParameterRecord* parameters = property->GetParameterRecord();
  parameters->colour = {0.25f, 0.5f, 0.75f, 1.0f};
  parameters->parameters[P::LightParameterRecord::kRadius] = 12.0f;
  parameters->parameters[P::LightParameterRecord::kThreshold] = 0.0f;
  property->ApplyParameterRecord();
  EXPECT_FLOAT_EQ(property->GetLightNode()->GetColor().z, 0.75f);
  EXPECT_FLOAT_EQ(property->GetLightNode()->GetRadius(), 12.0f);
  EXPECT_FLOAT_EQ(property->GetLightNode()->GetMinimumDistance(), 0.001f);
}

// A collision box is sized by its parent's scale, a trigger box by the instance alone.
TEST_F(KindFixture, BoxesGetShapesSizedByParentOrInstance) {
  struct Case {
    const char* name;
    const char* classPath;
    std::uint8_t shapeType;
    std::uint8_t byte14, byte15;
    bool made;
    std::uint32_t shapeKind;
    float a, b, c;
    std::uint32_t group;
    std::uint16_t mask;
    bool response;
  };
  const char* collision = "BaseObjects/CollisionBox/CollisionBoxBaseObject";
  const char* trigger = "BaseObjects/TriggerBox/TriggerBoxBaseObject";
  const Case cases[] = {
      {"collision box", collision, 0, 12, 0x0B, true, 0, 1.0f, 1.0f, 1.0f, 12, 3, true},
      {"trigger box", trigger, 0, 0x0E, 0, true, 0, 0.5f, 0.5f, 0.5f, 5, 6, false},
      {"collision sphere", collision, 1, 1, 1, true, 1, 1.0f, 1.0f, 0.0f, 1, 1, true},
      {"collision capsule", collision, 2, 0, 0, true, 3, 1.0f, 2.0f, 0.0f, 0, 0, true},
      {"thin collision box", collision, 3, 0, 0, true, 0, 1.0f, 1.0f, 0.01f, 0, 0, true},
      {"trigger cylinder", trigger, 4, 0, 0, true, 6, 0.5f, 1.0f, 0.5f, 5, 0, false},
      {"unknown shape", collision, 5, 0, 0, false, 0, 0, 0, 0, 0, 0, false},
  };
  std::vector<std::uint32_t> definitions, records;
  for (const Case& c : cases) {
    const std::uint32_t at = Definition(c.classPath, c.name, 24);
    writer.image.PutByte(at + 13, c.shapeType);
    writer.image.PutByte(at + 14, c.byte14);
    writer.image.PutByte(at + 15, c.byte15);
    definitions.push_back(at);
    records.push_back(Instance(Named(std::string(c.name) + "0")));
  }
  Open();
  const M::Matrix parent = Scaled(2.0f);
  auto& bodies = services.services.physics.bodies;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::size_t before = bodies.size();
    L::ILayoutInstanceObject* object = Place(definitions[i], records[i], &parent);
    L::ILayoutInstanceObjectProperty* property = object->GetInstanceProperty();
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->HasTypeObject(), c.made);
    ASSERT_EQ(bodies.size(), before + 1);
    KindDoubles::RecordingBody& body = *bodies.back();
    if (!c.made) {
      EXPECT_EQ(body.refs, 0);  // given back at once
      continue;
    }
    ASSERT_EQ(body.shapes.size(), 1u);
    EXPECT_EQ(body.shapes[0].kind, c.shapeKind);
    EXPECT_FLOAT_EQ(body.shapes[0].weight, 2000.0f);
    EXPECT_FLOAT_EQ(body.shapes[0].a, c.a);
    EXPECT_FLOAT_EQ(body.shapes[0].b, c.b);
    EXPECT_FLOAT_EQ(body.shapes[0].c, c.c);
    EXPECT_EQ(body.shapes[0].collisionMask, c.mask);
    EXPECT_EQ(body.group, c.group);
    EXPECT_EQ(body.response, c.response);
    EXPECT_EQ(body.contactReports, !c.response);
    EXPECT_EQ(body.user, object);
    EXPECT_EQ(body.refs, 1);  // the property's
    // Raised by half the instance's height (sphere: half its width), then scaled by the parent.
    EXPECT_FLOAT_EQ(body.position.y, 1.0f);
    // The collision box's rotation loses the parent's scale; the trigger box keeps it.
    EXPECT_FLOAT_EQ(body.rotation.m[0][0], c.response ? 1.0f : 2.0f);
    object->ApplyParentTransform(Scaled(1.0f, {0, 10, 0, 1}));
    EXPECT_FLOAT_EQ(body.position.y, 10.5f);
    property->Release();
    EXPECT_EQ(body.refs, 0);
    EXPECT_FALSE(property->HasTypeObject());
  }
}

class CrossingRecorder : public L::ITriggerBoxEventListener {
 public:
  void OnTriggerContact(std::uint32_t kind, const L::TriggerContact&) override { contacts.push_back(kind); }
  void OnTriggerCrossing(const L::TriggerCrossing& crossing) override { sides.push_back(crossing.side); }
  std::vector<std::uint32_t> contacts;
  std::vector<std::uint32_t> sides;
};

TEST_F(KindFixture, TriggerCrossingsReportFrontThenBack) {
  for (const bool reportsCrossings : {true, false}) {
    SCOPED_TRACE(reportsCrossings ? "crossings reported" : "contacts only");
    writer = LayoutImageWriter();
    const std::uint32_t box = Definition("BaseObjects/TriggerBox/TriggerBoxBaseObject", "Gate", 24);
    writer.image.PutByte(box + 14, reportsCrossings ? 0x08 : 0x00);
    const std::uint32_t record = Instance(Named("Gate0"));
    Open();
    auto* property =
        dynamic_cast<L::TriggerBoxInstanceObjectProperty*>(Place(box, record)->GetInstanceProperty());
    ASSERT_NE(property, nullptr);
    CrossingRecorder recorder;
    property->AddEventListener(&recorder);
    property->AddEventListener(nullptr);
    EXPECT_EQ(property->GetEventListenerCount(), 1u);
    auto& self = *services.services.physics.bodies.back();
    KindDoubles::RecordingBody other(7);
    other.position = {0, 0, -1, 1};
    self.Touch(0, other);  // begins behind
    other.position = {0, 0, 1, 1};
    self.Touch(1, other);  // in front: side 1
    other.position = {0, 0, -2, 1};
    self.Touch(1, other);  // behind again: side 0
    self.Touch(2, other);  // ends: the history goes
    EXPECT_EQ(property->GetHistoryCount(), 0u);
    self.Touch(0, other);  // starts afresh: nothing crossed
    EXPECT_EQ(recorder.contacts, (std::vector<std::uint32_t>{0, 1, 1, 2, 0}));
    EXPECT_EQ(recorder.sides,
              reportsCrossings ? (std::vector<std::uint32_t>{1, 0}) : std::vector<std::uint32_t>{});
    property->RemoveEventListener(&recorder);
    for (L::ILayoutInstanceObject* object : placed) object->Release();
    placed.clear();
    manager.reset();
    EXPECT_TRUE(self.listeners.empty());
  }
}

TEST_F(KindFixture, SoundEmittersShareTheLayoutPageAndStartWhenVisible) {
  const std::uint32_t emitter = Definition("BaseObjects/SE/SEBaseObject", "Bird", 36);
  writer.image.PutPointer(emitter + 20, writer.image.AppendText("bank_birds"));
  writer.image.PutByte(emitter + 32, 3);
  writer.image.PutByte(emitter + 33, 1);
  const std::uint32_t ambience = Definition("BaseObjects/SE/SEBaseObject", "Wind", 36);
  writer.image.PutByte(ambience + 32, 10);  // environment sound: no sound object
  writer.image.PutByte(ambience + 33, 1);
  LayoutImageWriter::Instance visible = Named("Bird0");
  visible.translation[1] = 4.0f;
  LayoutImageWriter::Instance hidden = Named("Bird1");
  hidden.referenceFlags = 0x04;  // built when bound, not visible
  const std::uint32_t first = Instance(visible), second = Instance(hidden), third = Instance(Named("Wind0"));
  Open();
  auto& sound = services.services.sound;
  auto* a = dynamic_cast<L::SEInstanceObjectProperty*>(Place(emitter, first)->GetInstanceProperty());
  auto* b = dynamic_cast<L::SEInstanceObjectProperty*>(Place(emitter, second)->GetInstanceProperty());
  auto* c = dynamic_cast<L::SEInstanceObjectProperty*>(Place(ambience, third)->GetInstanceProperty());
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(sound.pagesAdded, std::vector<std::int32_t>{42});  // added once for the layout
  EXPECT_EQ(manager->GetSoundPageId(), 42);
  EXPECT_TRUE(a->IsPlaying());
  EXPECT_FALSE(b->IsPlaying());  // has a page, waits until it is visible
  EXPECT_EQ(b->GetPageId(), 42);
  EXPECT_FALSE(c->IsPlaying());  // type 10 is refused by the sound manager
  ASSERT_EQ(sound.sounds.size(), 1u);
  EXPECT_FLOAT_EQ(sound.sounds[0].position.y, 4.0f);
  EXPECT_EQ(b->SetSoundLevel(0.5f), -1);
  EXPECT_EQ(a->SetSoundLevel(0.5f), 1);
  EXPECT_FLOAT_EQ(sound.sounds[0].level, 0.5f);
  EXPECT_EQ(sound.lastFade, 0);
  placed[0]->ApplyParentTransform(Scaled(1.0f, {0, 1, 0, 1}));
  EXPECT_FLOAT_EQ(sound.sounds[0].position.y, 5.0f);
  // A stop fade of 600 engine ticks reaches the sound manager as 2 milliseconds.
  EXPECT_TRUE(a->StopSound(600));
  EXPECT_EQ(sound.lastStopFade, 2u);
  EXPECT_FALSE(a->StopSound(600));  // nothing left to stop
  EXPECT_TRUE(a->CreateSoundObject(0));
  a->Release();
  EXPECT_FALSE(sound.sounds[1].alive);
  EXPECT_EQ(a->GetPageId(), -1);
  EXPECT_EQ(a->SetSoundLevel(0.5f), -1);
}

TEST_F(KindFixture, TimeLinesShareOneCutResourcePerDefinition) {
  const std::uint32_t timeline = Definition("BaseObjects/TimeLine/TimeLineBaseObject", "Boats", 32);
  const std::uint32_t data = writer.image.AppendText("@CRST-cut-data");
  writer.image.PutPointer(timeline + 0x14, data);
  writer.image.PutU32(timeline + 0x18, 14);
  const std::uint32_t outside = Definition("BaseObjects/TimeLine/TimeLineBaseObject", "Broken", 32);
  writer.image.PutPointer(outside + 0x14, data);
  writer.image.PutU32(outside + 0x18, 0x100000);  // runs past the image end
  const std::uint32_t r1 = Instance(Named("Boats0"), 4), r2 = Instance(Named("Boats1"), 4),
                      r3 = Instance(Named("Broken0"), 4);
  Open();
  auto& scheduler = services.services.scheduler;
  auto* first = dynamic_cast<L::TimeLineInstanceObjectProperty*>(Place(timeline, r1)->GetInstanceProperty());
  auto* second = dynamic_cast<L::TimeLineInstanceObjectProperty*>(Place(timeline, r2)->GetInstanceProperty());
  auto* broken = dynamic_cast<L::TimeLineInstanceObjectProperty*>(Place(outside, r3)->GetInstanceProperty());
  ASSERT_TRUE(first && second && broken);
  EXPECT_TRUE(first->HasTypeObject());
  EXPECT_TRUE(second->HasTypeObject());
  EXPECT_FALSE(broken->HasTypeObject());  // embedded data outside the image is not read
  ASSERT_EQ(scheduler.created.size(), 1u);
  EXPECT_EQ(scheduler.created[0].second, "@CRST-cut-data");
  char expected[40];
  std::snprintf(expected, sizeof expected, "TimeLine_%08X%08X_Sch", 42u, timeline);
  EXPECT_EQ(scheduler.created[0].first, expected);
  EXPECT_EQ(scheduler.liveManipulators, 2);
  EXPECT_TRUE(first->NeedsGlobalTimeUpdate());
  first->UpdateGlobalTime(0);
  EXPECT_EQ(first->GetScheduler()->GetCurrentFrame(), 1);
  first->Release();
  EXPECT_EQ(scheduler.unloads, 0);
  EXPECT_EQ(scheduler.resources.size(), 1u);
  second->Release();
  EXPECT_EQ(scheduler.unloads, 1);
  EXPECT_TRUE(second->BuildIfNeeded());
  EXPECT_EQ(scheduler.created.size(), 2u);
  P::Common::DebugLines lines;
  second->DumpDebugInfo(lines);
  EXPECT_EQ(lines.size(), 3u);
}

TEST_F(KindFixture, OccludersFollowTheirInstanceAndGoBack) {
  const std::uint32_t first =
      Definition("BaseObjects/OcclusionCulling/OcclusionCullingBaseObject", "Wall", 24);
  const std::uint32_t second =
      Definition("BaseObjects/OcclusionCulling/OcclusionCullingBaseObject", "Roof", 24);
  writer.image.PutByte(second + 13, 1);
  LayoutImageWriter::Instance wall = Named("Wall0");
  wall.scale[0] = 3.0f;
  wall.translation[2] = 2.0f;
  const std::uint32_t r1 = Instance(wall), r2 = Instance(Named("Roof0"));
  Open();
  auto& draw = services.services.draw;
  const M::Matrix parent = Scaled(2.0f);
  auto* a =
      dynamic_cast<L::OcclusionInstanceObjectProperty*>(Place(first, r1, &parent)->GetInstanceProperty());
  auto* b = dynamic_cast<L::OcclusionInstanceObjectProperty*>(Place(second, r2)->GetInstanceProperty());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(draw.modes, (std::vector<bool>{true, false}));
  EXPECT_EQ(a->GetOccluderId(), 7);
  // Scaled, moved, then placed under the parent.
  EXPECT_FLOAT_EQ(draw.matrices[7].m[0][0], 6.0f);
  EXPECT_FLOAT_EQ(draw.matrices[7].m[3][2], 4.0f);
  EXPECT_TRUE(a->BuildIfNeeded());
  EXPECT_EQ(draw.modes.size(), 2u);  // kept its occluder
  a->Release();
  EXPECT_EQ(a->GetOccluderId(), -1);
  EXPECT_EQ(draw.released.back(), 7);
  placed[0]->ApplyParentTransform(parent);  // without an occluder: -1, ignored
}

TEST_F(KindFixture, BGModelsBindTheirResourcesAndBuildADrawable) {
  const std::uint32_t rock =
      Model("BaseObjects/BG/BGPartsBaseObject", "Rock", "rock_model",
            {{"rock_sway", 0, 1, 10}, {"rock_curve", 1, 0, 0}, {"odd_kind", 3, 0, 0}}, 0);
  std::uint32_t data = 0;
  LayoutImageWriter::Instance placement = Named("Rock0");
  placement.translation[0] = 2.0f;
  const std::uint32_t record = Instance(placement, 44, &data);
  writer.image.PutByte(data + 4, 0x2A);  // draw group
  writer.image.PutByte(data + 5, 0x81);  // optional mode
  writer.image.PutByte(data + 6, 0x15);  // draw flags 1, 3 and 5
  names.Add("rock_model", K::ResourceType::kModel);
  ResourceNode* sway = names.Add("rock_sway", K::ResourceType::kMotion);
  names.Add("rock_curve", K::ResourceType::kMotionCurve);
  Open();
  auto* base = dynamic_cast<L::BGPartsModelBaseObject*>(Base(rock));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(names.lastResolver, &names);
  EXPECT_EQ(base->GetResourceCount(), 4u);
  EXPECT_EQ(base->GetResourceType(0), K::ResourceType::kModel);
  EXPECT_EQ(base->GetResourceType(2), K::ResourceType::kMotionCurve);
  EXPECT_EQ(base->GetResourceType(3), 0u);  // kind 3 has no type
  EXPECT_FALSE(base->AreResourcesReady());  // the odd kind was not found
  EXPECT_EQ(base->FindResource(K::ResourceType::kMotion, "rock_sway"), sway);
  EXPECT_STREQ(base->GetPhysicsId(), "phys");
  M::Vector lo, hi;
  EXPECT_FALSE(base->GetBoundingBox(lo, hi));
  const M::Matrix parent = Scaled(1.0f, {0, 0, 3, 1});
  L::ILayoutInstanceObject* object = Place(rock, record, &parent);
  auto* property = dynamic_cast<L::BGPartsInstanceObjectProperty*>(object->GetInstanceProperty());
  ASSERT_NE(property, nullptr);
  KindDoubles::RecordingDrawable* drawable = services.drawables.at(0);
  ASSERT_EQ(property->GetDrawable(), drawable);
  EXPECT_TRUE(drawable->active);
  EXPECT_EQ(drawable->model, base->GetModelResource());
  EXPECT_EQ(drawable->group, 0x2A);
  EXPECT_EQ(drawable->mode, 0x81);
  EXPECT_EQ((std::vector<bool>(drawable->flags + 1, drawable->flags + 6)),
            (std::vector<bool>{true, false, true, false, true}));
  // Both found sub-resources are motions of the drawable; the default one plays.
  ASSERT_GE(drawable->motions.names.size(), 2u);
  EXPECT_EQ(drawable->motions.names[0], "rock_sway");
  EXPECT_EQ(drawable->motions.loops[0], L::ModelRecord::kMotionLoopValue);
  EXPECT_EQ(property->GetGlobalTimeMotionCount(), 1u);
  EXPECT_TRUE(property->NeedsGlobalTimeUpdate());
  EXPECT_FLOAT_EQ(drawable->world.m[3][0], 2.0f);
  EXPECT_FLOAT_EQ(drawable->world.m[3][2], 3.0f);
  object->ApplyParentTransform(Scaled(1.0f, {0, 5, 0, 1}));
  EXPECT_FLOAT_EQ(drawable->world.m[3][1], 5.0f);
  property->HideCounted();
  EXPECT_EQ(drawable->hideCounted, 1) << "a BG model forwards the counted hide";
  // Releasing the resources takes the drawable down with them.
  P::Common::TDynamicPointerArray<ResourceNode> released;
  base->ReleaseResources(released);
  EXPECT_EQ(released.GetCount(), 4u);
  EXPECT_EQ(services.liveDrawables, 0);
  EXPECT_FALSE(property->HasTypeObject());
  EXPECT_FALSE(property->BuildIfNeeded() && property->HasTypeObject());  // no model any more
}

// The instance motion utilities on a placed BG model: the motion is the
// definition's sub-resource of that number on the drawable's container.
TEST_F(KindFixture, InstanceMotionsPlayStopAndAnswerOnTheModelsDrawable) {
  namespace MU = YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils;
  const std::uint32_t still =
      Model("BaseObjects/BG/BGPartsBaseObject", "Still", "still_model", {{"still_wave", 0, 0, 0}}, -1);
  const std::uint32_t rock = Model("BaseObjects/BG/BGPartsBaseObject", "Rock", "rock_model",
                                   {{"rock_sway", 0, 0, 0}, {"rock_roll", 0, 1, 0}}, -1);
  const std::uint32_t record = Instance(Named("Rock0"), 44);
  const std::uint32_t lamp = Definition("BaseObjects/Light/LightBaseObject", "Lamp", 76);
  const std::uint32_t lampRecord = Instance(Named("Lamp0"), 20);
  names.Add("rock_model", K::ResourceType::kModel);
  names.Add("still_model", K::ResourceType::kModel);
  names.Add("still_wave", K::ResourceType::kMotion);
  names.Add("rock_sway", K::ResourceType::kMotion);
  names.Add("rock_roll", K::ResourceType::kMotion);
  Open();
  EXPECT_FALSE(MU::IsAnyMotionActive(dynamic_cast<L::IBGModelBaseObject*>(Base(still))));
  EXPECT_TRUE(MU::IsAnyMotionActive(dynamic_cast<L::IBGModelBaseObject*>(Base(rock))));
  EXPECT_FALSE(MU::IsAnyMotionActive(nullptr));
  L::ILayoutInstanceObject* object = Place(rock, record);
  ASSERT_FALSE(services.drawables.empty());
  KindDoubles::RecordingDrawable* drawable = services.drawables.back();
  const std::size_t before = drawable->motions.names.size();

  // The build made the definition's motions the drawable's: played, the
  // motion is found there (not added again) and loops at 128.
  EXPECT_TRUE(MU::PlayInstanceMotion(object, 0, MU::InstanceMotionStart::kSecondSettingOn));
  EXPECT_EQ(drawable->motions.names.size(), before);
  const auto sway = std::find(drawable->motions.names.begin(), drawable->motions.names.end(), "rock_sway");
  ASSERT_NE(sway, drawable->motions.names.end());
  EXPECT_EQ(drawable->motions.loops[static_cast<std::size_t>(sway - drawable->motions.names.begin())],
            MU::kInstanceLoopValue);
  EXPECT_TRUE(MU::IsInstanceMotionPlaying(object, 0));
  EXPECT_TRUE(MU::PlayInstanceMotion(object, 0, 1, 0));
  EXPECT_EQ(drawable->motions.names.size(), before);
  EXPECT_TRUE(MU::StopInstanceMotion(object, 0));
  EXPECT_FALSE(MU::IsInstanceMotionPlaying(object, 0));

  struct Case {
    const char* name;
    L::ILayoutInstanceObject* object;
    std::uint32_t motion;
    std::uint32_t drawable;
  };
  const Case refused[] = {{"no object", nullptr, 0, 0},
                          {"motion past the sub-resources", object, 2, 0},
                          {"drawable past the property's", object, 0, 1},
                          {"not a model kind", Place(lamp, lampRecord), 0, 0}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(MU::PlayInstanceMotion(c.object, c.motion, nullptr, c.drawable));
    EXPECT_FALSE(MU::StopInstanceMotion(c.object, c.motion, c.drawable));
    EXPECT_FALSE(MU::IsInstanceMotionPlaying(c.object, c.motion, c.drawable));
  }

  // The drawable's two-value operation and its motion-controller call reach
  // the drawable of that number; nothing without property or drawable.
  EXPECT_TRUE(MU::ApplyToInstanceDrawable(object, 1, 7));
  EXPECT_EQ(drawable->started, (std::vector<std::pair<std::int32_t, std::uint32_t>>{{1, 7}}));
  EXPECT_TRUE(MU::CallInstanceDrawableMotion(object));
  EXPECT_EQ(drawable->allStopped, 1);
  EXPECT_FALSE(MU::ApplyToInstanceDrawable(object, 1, 7, 1));
  EXPECT_FALSE(MU::CallInstanceDrawableMotion(object, 1));
  EXPECT_FALSE(MU::ApplyToInstanceDrawable(nullptr, 1, 7));
  EXPECT_FALSE(MU::CallInstanceDrawableMotion(Place(lamp, lampRecord)));
  EXPECT_EQ(drawable->started.size(), 1u);
  EXPECT_EQ(drawable->allStopped, 1);
}

// The BG instance record's values for the drawing side: byte 7, the words at
// 8 and 12, flag bits 5 and 6, and the part-placement table checked against
// the image.
TEST_F(KindFixture, BGInstanceRecordsExposeTheirValuesAndPartTable) {
  const std::uint32_t rock = Model("BaseObjects/BG/BGPartsBaseObject", "Rock", "rock_model", {}, -1);
  struct Case {
    const char* name;
    std::uint32_t count;
    std::uint32_t tableBytes;
    std::uint32_t expectedCount;
  };
  const Case cases[] = {{"two placements", 2, 64, 2},
                        {"no placements", 0, 0, 0},
                        {"a count past the image", 0x08000000u, 64, 0}};
  std::vector<std::uint32_t> records, tables;
  for (const Case& c : cases) {
    std::uint32_t data = 0;
    records.push_back(Instance(Named(std::string("Rock_") + c.name), 44, &data));
    writer.image.PutByte(data + 6, 0x61);  // draw flag 1, placements used, model flag
    writer.image.PutByte(data + 7, 0x5A);
    writer.image.PutU32(data + 8, 0x11223344u);
    writer.image.PutU32(data + 12, 0xA0B0C0D0u);
    std::uint32_t table = 0;
    if (c.tableBytes != 0) {
      table = writer.image.Append(c.tableBytes);
      writer.image.PutPointer(data + 20, table);
    }
    tables.push_back(table);
    writer.image.PutU32(data + 24, c.count);
  }
  names.Add("rock_model", K::ResourceType::kModel);
  Open();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    auto* property =
        dynamic_cast<L::BGPartsInstanceObjectProperty*>(Place(rock, records[i])->GetInstanceProperty());
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->GetExposedByte(), 0x5A);
    EXPECT_EQ(property->GetExposedWord(0), 0x11223344u);
    EXPECT_EQ(property->GetExposedWord(1), 0xA0B0C0D0u);
    EXPECT_EQ(property->GetExposedWord(2), 0u);
    EXPECT_TRUE(property->UsesPartPlacements());
    EXPECT_TRUE(property->GetModelSetupFlag());
    EXPECT_TRUE(property->GetDrawFlag(1));
    EXPECT_FALSE(property->GetDrawFlag(5));
    EXPECT_EQ(property->GetPartPlacementCount(), c.expectedCount);
    EXPECT_EQ(property->GetPartPlacementTable(), c.expectedCount != 0 ? At(tables[i]) : nullptr);
  }
}

// BG model instances follow the world's global time while they have a
// drawable; characters do not; without a list installed nothing is kept.
TEST_F(KindFixture, BGModelInstancesJoinTheWorldsGlobalTimeListWhileTheyHaveADrawable) {
  struct RecordingList final : L::ILayoutWorldGlobalTimeList {
    void Add(L::ILayoutInstanceObject* instance) override { added.push_back(instance); }
    void Remove(L::ILayoutInstanceObject* instance) override { removed.push_back(instance); }
    std::vector<L::ILayoutInstanceObject*> added, removed;
  } list;
  const std::uint32_t rock = Model("BaseObjects/BG/BGPartsBaseObject", "Rock", "rock_model", {}, -1);
  const std::uint32_t npc =
      Model("BaseObjects/Character/CharacterBaseObject", "Npc", "npc_model", {{"walk", 0, 0, 0}}, 0, true);
  const std::uint32_t rockRecord = Instance(Named("Rock0"), 44);
  const std::uint32_t npcRecord = Instance(Named("Npc0"), 4);
  names.Add("rock_model", K::ResourceType::kModel);
  names.Add("npc_model", K::ResourceType::kModel);
  names.Add("walk", K::ResourceType::kMotion);
  Open();
  ASSERT_NE(P::API::GetLayoutWorld(), nullptr);
  P::API::GetLayoutWorld()->SetGlobalTimeList(&list);
  L::ILayoutInstanceObject* placedRock = Place(rock, rockRecord);
  Place(npc, npcRecord);
  EXPECT_EQ(list.added, (std::vector<L::ILayoutInstanceObject*>{placedRock}));
  auto* property = dynamic_cast<L::BGPartsInstanceObjectProperty*>(placedRock->GetInstanceProperty());
  ASSERT_NE(property, nullptr);
  property->DestroyDrawable();
  property->DestroyDrawable();  // no drawable any more: not removed twice
  EXPECT_EQ(list.removed, (std::vector<L::ILayoutInstanceObject*>{placedRock}));
  P::API::GetLayoutWorld()->SetGlobalTimeList(nullptr);
}

TEST_F(KindFixture, ReferenceRequestsAbove128PairsUseAHeapList) {
  for (const std::uint32_t subs : {127u, 128u}) {
    SCOPED_TRACE(subs);
    std::vector<Sub> entries;
    for (std::uint32_t i = 0; i < subs; ++i) entries.push_back({"m" + std::to_string(i), 0, 0, 0});
    const std::uint32_t at =
        Model("BaseObjects/BG/BGChipBaseObject", "Chip" + std::to_string(subs), "chip", entries, -1);
    writer.image.PutByte(at + 57, 1);
    writer.image.PutF32(at + 60, -1.0f);
    Open();
    names.Add("chip", K::ResourceType::kModel);
    names.Add("m127", K::ResourceType::kMotion);
    auto* base = dynamic_cast<L::BGChipModelBaseObject*>(Base(at));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->LastRequestUsedHeap(), subs + 1 > 128);
    EXPECT_NE(base->GetModelResource(), nullptr);
    EXPECT_EQ(base->GetSubResource(127) != nullptr, subs == 128);
    M::Vector lo, hi;
    EXPECT_TRUE(base->GetBoundingBox(lo, hi));
    EXPECT_FLOAT_EQ(lo.x, -1.0f);
    manager.reset();
  }
}

TEST_F(KindFixture, CharactersPlayTheirMotionsOnlyWithADefaultMotion) {
  for (const std::int32_t defaultMotion : {-1, 1, 5}) {
    SCOPED_TRACE(defaultMotion);
    services.drawables.clear();
    const std::uint32_t at =
        Model("BaseObjects/Character/CharacterBaseObject", "Npc" + std::to_string(defaultMotion), "npc",
              {{"walk", 0, 0, 0}, {"idle", 0, 0, 0}}, defaultMotion, true);
    const std::uint32_t record = Instance(Named("Npc0"), 4);
    Open();
    names.Add("npc", K::ResourceType::kModel);
    names.Add("walk", K::ResourceType::kMotion);
    names.Add("idle", K::ResourceType::kMotion);
    auto* base = dynamic_cast<L::CharacterBaseObject*>(Base(at));
    ASSERT_NE(base, nullptr);
    EXPECT_STREQ(base->GetPhysicsId(), "");
    EXPECT_STREQ(base->GetRelevantAttributeId(), "");
    Place(at, record);
    ASSERT_EQ(services.drawables.size(), 1u);
    KindDoubles::RecordingDrawable* drawable = services.drawables[0];
    EXPECT_FALSE(drawable->active);
    // The character's own hiding stays with the character: the counted
    // hide of the layout leaves its drawable alone.
    ASSERT_EQ(placed.size(), 1u);
    placed[0]->GetInstanceProperty()->HideCounted();
    EXPECT_EQ(drawable->hideCounted, 0);
    // An index outside the entries (5) counts as no default motion.
    if (defaultMotion == 1) {
      ASSERT_EQ(drawable->motions.names.size(), 2u);
      EXPECT_EQ(drawable->motions.loops[1], L::ModelRecord::kMotionLoopValue);
    } else {
      EXPECT_TRUE(drawable->motions.names.empty());
    }
    for (L::ILayoutInstanceObject* object : placed) object->Release();
    placed.clear();
    manager.reset();
    EXPECT_EQ(services.liveDrawables, 0);
  }
}

// Screen environments of every data version: setters write the image in place,
// absent blocks and table indexes past the count answer defaults.
TEST_F(KindFixture, ScreenEnvironmentsReadAndWriteTheImageInPlace) {
  for (std::uint8_t version = 1; version <= 7; ++version) {
    SCOPED_TRACE(static_cast<int>(version));
    writer = LayoutImageWriter();
    const std::uint32_t at = Definition("BaseObjects/ScreenEnv/ScreenEnvBaseObject", "Env", 0x3C);
    writer.image.PutByte(at + 16, version);
    const std::uint32_t glare = writer.image.Append(0x3C);
    const std::uint32_t directions = writer.image.Append(2 * 32);
    writer.image.PutF32(directions + 32 + 8, 7.0f);
    writer.image.PutPointer(glare + 0x28, directions);
    writer.image.PutI32(glare + 0x2C, 2);
    writer.image.PutPointer(at + 0x18, glare);
    const std::uint32_t shadow = writer.image.Append(0x64);
    writer.image.PutPointer(at + 0x20, shadow);
    const std::uint32_t fog = writer.image.Append(0x2C);
    const std::uint32_t fogEntries = writer.image.Append(48);
    writer.image.PutF32(fogEntries + 0x24, 0.5f);  // vector A's fourth component
    writer.image.PutPointer(fog + 0x10, fogEntries);
    writer.image.PutI32(fog + 0x14, 1);
    writer.image.PutPointer(at + 0x30, fog);
    const std::uint32_t lut = writer.image.Append(0x28);
    const std::uint32_t table = writer.image.Append(768);
    writer.image.PutPointer(lut + 0x10, table);
    writer.image.PutPointer(at + 0x34, lut);
    Open();
    auto* env = dynamic_cast<L::ScreenEnvBaseObject*>(Base(at));
    ASSERT_NE(env, nullptr);
    using B = L::ScreenEnvBlock;
    EXPECT_TRUE(env->HasBlock(B::kGlare));
    EXPECT_FALSE(env->HasBlock(B::kLatitude));
    env->SetLatitudeMin(3.0f);  // absent: nothing written, default answered
    EXPECT_FLOAT_EQ(env->GetLatitudeMin(), 0.0f);
    env->SetGlareThreshold(0.75f);
    env->SetGlareEnabled(true);
    env->SetGlareMultiDirectionLatitude(true);
    env->SetGlareEnabled(false);  // only its own bit
    EXPECT_FLOAT_EQ(env->GetGlareThreshold(), 0.75f);
    EXPECT_FALSE(env->IsGlareEnabled());
    EXPECT_TRUE(env->IsGlareMultiDirectionLatitude());
    float stored = 0.0f;
    std::memcpy(&stored, manager->GetImage().Base() + glare + 0x10, 4);
    EXPECT_FLOAT_EQ(stored, 0.75f);  // written into the image
    EXPECT_EQ(env->GetGlareDirectionCount(), 2);
    M::Vector direction{9, 9, 9, 9};
    EXPECT_TRUE(env->GetGlareDirection(1, direction));
    EXPECT_FLOAT_EQ(direction.z, 7.0f);
    direction = {9, 9, 9, 9};
    EXPECT_FALSE(env->GetGlareDirection(2, direction));  // past the count: untouched
    EXPECT_FALSE(env->GetGlareDirection(-1, direction));
    EXPECT_FLOAT_EQ(direction.x, 9.0f);
    env->SetShadowColor({0.1f, 0.2f, 0.3f, 0.4f});
    std::memcpy(&stored, manager->GetImage().Base() + shadow + 0x34, 4);
    EXPECT_FLOAT_EQ(stored, 0.4f);  // alpha at 0x34, not 0x2C
    EXPECT_FLOAT_EQ(env->GetShadowColor().w, 0.4f);
    EXPECT_FLOAT_EQ(env->GetShadowDirection().w, 1.0f);
    EXPECT_FLOAT_EQ(env->GetBlurPosition().w, 1.0f);
    EXPECT_EQ(env->GetFogEntryCount(), 1);
    EXPECT_FLOAT_EQ(env->GetFogVectorA(0).w, 0.5f);
    EXPECT_TRUE(env->SetFogVectorA(0, {1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(env->GetFogVectorA(0).w, 4.0f);
    EXPECT_FALSE(env->SetFogVectorA(1, {1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(env->GetFogVectorA(8).w, 1.0f);
    // Entry floats by offset: 0x24 is vector A's fourth component; past the
    // count or the entry nothing is read or written.
    EXPECT_FLOAT_EQ(env->GetFogEntryFloat(0, 0x24), 4.0f);
    EXPECT_TRUE(env->SetFogEntryFloat(0, 0x20, 6.5f));
    EXPECT_FLOAT_EQ(env->GetFogEntryScalar(0, 3), 6.5f);
    EXPECT_FALSE(env->SetFogEntryFloat(1, 0x00, 1.0f));
    EXPECT_FALSE(env->SetFogEntryFloat(0, 0x30, 1.0f));
    EXPECT_FLOAT_EQ(env->GetFogEntryFloat(0, 0x30), 0.0f);
    EXPECT_FLOAT_EQ(env->GetFogEntryFloat(-1, 0x00), 0.0f);
    std::uint8_t replacement[768];
    for (int i = 0; i < 768; ++i) replacement[i] = static_cast<std::uint8_t>(i * 7);
    const std::uint8_t* before = env->GetLutTable();
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(env->SetLutTable(replacement));
    EXPECT_EQ(env->GetLutTable(), before);
    EXPECT_EQ(std::memcmp(before, replacement, 768), 0);
    M::Vector hsv{5, 5, 5, 5};
    EXPECT_FALSE(env->GetColorCorrectionHSV(hsv));
    EXPECT_FLOAT_EQ(hsv.x, 5.0f);
    P::Common::DebugLines lines;
    env->DumpDebugInfo(lines);
    EXPECT_EQ(lines.at(8), "Latitude(x) Glare(o) DoF(x) Shadow(o)");
    manager.reset();
  }
}

// Written per data version: the blocks that version has are present, their
// fields read back as written, and a set value goes into the image.
TEST_F(KindFixture, ScreenEnvironmentRoundTripsPerDataVersion) {
  using B = L::ScreenEnvBlock;
  for (std::uint8_t version = 1; version <= 7; ++version) {
    SCOPED_TRACE(static_cast<int>(version));
    writer = LayoutImageWriter();
    const std::uint32_t at = Definition("BaseObjects/ScreenEnv/ScreenEnvBaseObject", "Env", 60);
    Tools::LayoutData::ScreenEnvDescription description;
    description.version = version;
    description.volumetricLight = version % 2 == 0;
    Tools::LayoutData::WriteScreenEnvRecord(writer.image, at, description);
    Open();
    auto* env = dynamic_cast<L::ScreenEnvBaseObject*>(Base(at));
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->HasBlock(B::kShadow), version >= 4);
    EXPECT_EQ(env->HasBlock(B::kLutColorCorrection), version >= 5);
    EXPECT_EQ(env->HasBlock(B::kPlaneFilter), version >= 5);
    EXPECT_EQ(env->HasBlock(B::kVolumetricLight), description.volumetricLight);
    EXPECT_EQ(env->IsVolumetricLightValid(), description.volumetricLight);
    EXPECT_EQ(env->GetHeaderWord(B::kGlare), 0x101u);
    EXPECT_FLOAT_EQ(env->GetLatitudeMax(), 1.0f + 0x14);
    EXPECT_FLOAT_EQ(env->GetDoFValue(0x28), 1.0f + 0x28);
    EXPECT_EQ(env->GetGlareDirectionCount(), 2);
    EXPECT_FLOAT_EQ(env->GetGlareDirectionFloat(1, 0x14), 15.0f);
    EXPECT_EQ(env->GetFogEntryCount(), 2);
    EXPECT_FLOAT_EQ(env->GetFogEntryScalar(1, 2), 107.0f);
    if (version >= 5) {
      EXPECT_EQ(env->GetLutTable()[767], 255);
      EXPECT_EQ(env->GetPlaneFilterVariant(), 2);
      EXPECT_TRUE(env->IsPlaneFilterEnabled());
    }
    env->SetDoFFocusDistance(-3.0f);
    EXPECT_FLOAT_EQ(env->GetDoFFocusDistance(), -3.0f);
    manager.reset();
  }
}

TEST_F(KindFixture, ScreenEnvironmentVolumesRestOnTheInstance) {
  const std::uint32_t at = Definition("BaseObjects/ScreenEnv/ScreenEnvBaseObject", "Env", 0x3C);
  LayoutImageWriter::Instance placement = Named("Env0");
  placement.scale[0] = 2.0f;
  placement.scale[1] = 4.0f;
  placement.scale[2] = 2.0f;
  placement.referenceFlags = 0x01;  // visible, built on request only
  const std::uint32_t record = Instance(placement);
  Open();
  L::ILayoutInstanceObject* object = Place(at, record);
  auto* property = dynamic_cast<L::ScreenEnvInstanceObjectProperty*>(object->GetInstanceProperty());
  ASSERT_NE(property, nullptr);
  EXPECT_FALSE(property->HasTypeObject());
  property->SetRigidBodyEnabled(false);  // before the volume exists
  EXPECT_TRUE(property->BuildIfNeeded());
  ASSERT_TRUE(property->HasTypeObject());
  KindDoubles::RecordingBody& volume = *services.services.physics.bodies.back();
  EXPECT_FALSE(volume.enabled);
  EXPECT_EQ(volume.group, 14u);
  EXPECT_FALSE(volume.response);
  EXPECT_FLOAT_EQ(volume.shapes.at(0).a, 1.0f);
  EXPECT_FLOAT_EQ(volume.shapes.at(0).b, 2.0f);
  EXPECT_FLOAT_EQ(volume.position.y, 2.0f);
  EXPECT_FLOAT_EQ(property->GetBottomFitOffset().y, 2.0f);
  property->SetRigidBody(volume.refs > 0 ? &volume : nullptr);  // the same volume: no extra reference
  EXPECT_EQ(volume.refs, 1);
  M::Matrix toVolume;
  property->GetWorldToVolumeMatrix(toVolume);
  M::Vector top;
  toVolume.TransformPoint(top, {0, 4, 0, 1});  // the box's top face centre
  EXPECT_NEAR(top.y, 0.5f, 1e-5);
}

using PathPoint = Tools::LayoutData::PathPointDescription;
using PathEdge = Tools::LayoutData::PathEdgeDescription;

std::uint32_t WritePath(LayoutImageWriter& writer, const std::string& id, bool compact,
                        const std::vector<PathPoint>& points, const std::vector<PathEdge>& edges,
                        const std::vector<std::string>& names) {
  const std::uint32_t at = writer.Header(writer.KindClass("BaseObjects/EnemyPath/EnemyPathBaseObject"), id,
                                         Tools::LayoutData::KindRecordSize(3));
  Tools::LayoutData::WriteEnemyPathRecord(writer.image, at, {points, edges, names}, compact);
  return at;
}

TEST_F(KindFixture, EnemyPathAnswersAlikeInBothLayouts) {
  const std::vector<PathPoint> points = {
      {{1, 2, 3}, 0, {1}, 0.5f, 1.5f}, {{4, 5, 6}, -1, {0, 2}, 2.5f, 3.5f}, {{7, 8, 9}, 1, {}, 4.5f, 5.5f}};
  const std::vector<PathEdge> edges = {{2, 0, 1, 1}, {-1, 1, 2, 2}};
  const std::vector<std::string> names = {"start", "goal", "bridge"};
  const std::uint32_t wide = WritePath(writer, "Wide", false, points, edges, names);
  const std::uint32_t compact = WritePath(writer, "Compact", true, points, edges, names);
  Open();
  auto* a = dynamic_cast<L::EnemyPathBaseObject*>(Base(wide));
  auto* b = dynamic_cast<L::EnemyPathBaseObject*>(Base(compact));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetPointRecordSize(), 48u);
  EXPECT_EQ(b->GetPointRecordSize(), 24u);
  for (L::EnemyPathBaseObject* path : {a, b}) {
    SCOPED_TRACE(path->GetObjectId());
    ASSERT_EQ(path->GetPointCount(), 3u);
    ASSERT_EQ(path->GetEdgeCount(), 2u);
    for (std::uint32_t i = 0; i < 3; ++i) {
      M::Vector position;
      float v1 = 0, v2 = 0;
      ASSERT_TRUE(path->GetPoint(i, position, v1, v2));
      EXPECT_EQ((std::vector<float>{position.x, position.y, position.z}),
                (std::vector<float>{points[i].position[0], points[i].position[1], points[i].position[2]}));
      EXPECT_FLOAT_EQ(v1, points[i].value1);
      EXPECT_FLOAT_EQ(v2, points[i].value2);
      EXPECT_EQ(path->GetPointLinkCount(i), points[i].links.size());
      for (std::uint32_t j = 0; j < points[i].links.size(); ++j)
        EXPECT_EQ(path->GetPointLink(i, j), points[i].links[j]);
      EXPECT_EQ(path->GetPointLink(i, 9), 0u);  // past the link count
      const char* name = path->GetPointName(i);
      EXPECT_EQ(name == nullptr ? std::string("-") : std::string(name),
                points[i].name < 0 ? std::string("-") : names[points[i].name]);
    }
    std::uint32_t start = 0, end = 0;
    bool f0 = false, f1 = false;
    ASSERT_TRUE(path->GetEdge(1, start, end, f0, f1));
    EXPECT_EQ((std::vector<std::uint32_t>{start, end}), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_FALSE(f0);
    EXPECT_TRUE(f1);
    EXPECT_STREQ(path->GetEdgeName(0), "bridge");
    EXPECT_EQ(path->GetEdgeName(1), nullptr);
    EXPECT_EQ(path->GetEdgeEndpointOfRecord(path->GetEdgeRecord(0), 5), 1u);  // any other value: the end
    // Indexes past the counts and foreign records answer 0 / null / false.
    EXPECT_EQ(path->GetPointRecord(3), nullptr);
    EXPECT_FLOAT_EQ(path->GetPointValue1(7), 0.0f);
    EXPECT_EQ(path->GetLinkCountOfPointRecord(path->GetPointRecord(0) + 1), 0u);
    EXPECT_EQ(path->GetFlagsOfEdgeRecord(path->GetPointRecord(0)), 0u);
    M::Vector position;
    EXPECT_FALSE(path->GetPointPosition(3, position));
  }
}

TEST_F(KindFixture, CompactValuesMissingFromTheSparseTableAnswerZero) {
  // 254 distinct values fill the palette with value 2; the last two points' values 1 go to the sparse table.
  std::vector<PathPoint> points(256);
  for (std::size_t i = 0; i < points.size(); ++i) {
    points[i].value2 = 2.0f;
    points[i].value1 = static_cast<float>(1000 + i);
  }
  points[254].value1 = 1.0f;
  points[255].value1 = 3.0f;
  points[255].value2 = 4.0f;
  const std::uint32_t at = WritePath(writer, "Sparse", true, points, {}, {});
  Open();
  auto* path = dynamic_cast<L::EnemyPathBaseObject*>(Base(at));
  ASSERT_NE(path, nullptr);
  EXPECT_FLOAT_EQ(path->GetPointValue1(0), 1000.0f);  // from the palette
  EXPECT_FLOAT_EQ(path->GetPointValue1(255), 3.0f);   // from the sparse table
  // Shrink the sparse table to its first entry, then to none.
  auto* image = const_cast<std::uint8_t*>(manager->GetImage().Base());
  const std::uint32_t one = 1, none = 0;
  std::memcpy(image + at + 64, &one, 4);
  EXPECT_FLOAT_EQ(path->GetPointValue1(254), 1.0f);
  EXPECT_FLOAT_EQ(path->GetPointValue1(255), 0.0f);
  std::memcpy(image + at + 64, &none, 4);
  EXPECT_FLOAT_EQ(path->GetPointValue1(254), 0.0f);
  EXPECT_FLOAT_EQ(path->GetPointValue2(255), 4.0f);  // value 2 still answers
}

// A table of {entry code, name} or {name, data} entries for the draw-environment kinds.
std::uint32_t WriteTextureTable(LayoutImageWriter& writer, std::uint32_t at, std::uint32_t count) {
  const std::uint32_t table = writer.image.Append(8 * count);
  for (std::uint32_t i = 0; i < count; ++i) {
    writer.image.PutU32(table + 8 * i, 100 + i);
    writer.image.PutPointer(table + 8 * i + 4, writer.image.AppendText("tex" + std::to_string(i)));
  }
  writer.image.PutPointer(at + 20, table);
  writer.image.PutU32(at + 24, count);
  return table;
}

TEST_F(KindFixture, CubeMapsFillTheirSlotsAndTellTheirDrawEnvironments) {
  const std::uint32_t cube =
      Definition("BaseObjects/EnvironmentMapDrawEnv/EnvironmentMapDrawEnvObject", "Sky", 28);
  WriteTextureTable(writer, cube, 3);
  const std::uint32_t big =
      Definition("BaseObjects/EnvironmentMapDrawEnv/EnvironmentMapDrawEnvObject", "Big", 28);
  WriteTextureTable(writer, big, 129);
  ResourceNode* t0 = names.Add("tex0", K::ResourceType::kTexture);
  names.Add("tex2", K::ResourceType::kTexture);
  Open();
  auto* map = dynamic_cast<L::CubeMapBaseObject*>(Base(cube));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetEntryCode(2), 102u);
  EXPECT_EQ(map->GetTextureId(3), nullptr);
  EXPECT_EQ(map->GetTexture(0), t0);
  EXPECT_EQ(map->GetTexture(1), nullptr);
  EXPECT_FALSE(map->AreResourcesReady());
  ResourceNode* late = names.Add("late", K::ResourceType::kTexture);
  ListBindInfo bind;
  bind.nodes = {late, late, late};
  EXPECT_TRUE(map->ResolveResources(&bind, true));
  EXPECT_EQ(map->GetTexture(0), t0);  // only the empty slot is filled
  EXPECT_EQ(map->GetTexture(1), late);
  bind.reload = true;
  map->ResolveResources(&bind, true);
  EXPECT_EQ(map->GetTexture(0), late);
  const int requests = names.requests;
  auto* large = dynamic_cast<L::CubeMapBaseObject*>(Base(big));
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(names.requests, requests);  // 129 textures: nothing requested
  EXPECT_EQ(large->GetTextureCount(), 129u);
  auto& environments = services.services.draw.environments;
  environments.resize(2);
  environments[0].cubeMap = At(cube);
  const std::vector<std::uint8_t> copy(At(cube), At(cube) + 28);
  environments[1].cubeMap = copy.data();  // the same contents elsewhere: not this cube map
  P::Common::TDynamicPointerArray<ResourceNode> released;
  map->ReleaseResources(released);
  EXPECT_EQ(released.GetCount(), 3u);
  EXPECT_EQ(environments[0].cubeMapUpdates, 1);
  EXPECT_EQ(environments[1].cubeMapUpdates, 0);
  EXPECT_EQ(map->GetTexture(1), nullptr);
  environments.clear();
}

// An instance of a cube map shows the texture of its object that its
// resource key names, which is its own name unless it was given one: the
// object keeps each texture under its name's key while it is bound.
TEST_F(KindFixture, ACubeMapInstanceShowsTheTextureItsNameNames) {
  const std::uint32_t cube =
      Definition("BaseObjects/EnvironmentMapDrawEnv/EnvironmentMapDrawEnvObject", "Sky", 28);
  WriteTextureTable(writer, cube, 3);
  const std::uint32_t second = Instance(Named("tex1"), 20);
  const std::uint32_t keyed = Instance(Named("other"), 20);
  const std::uint32_t nameless = Instance(Named("tex9"), 20);
  Open();
  auto* map = dynamic_cast<L::CubeMapBaseObject*>(Base(cube));
  ASSERT_NE(map, nullptr);
  auto* showsSecond = dynamic_cast<L::LayoutInstanceObject*>(Place(cube, second));
  auto* showsThird = dynamic_cast<L::LayoutInstanceObject*>(Place(cube, keyed));
  auto* showsNone = dynamic_cast<L::LayoutInstanceObject*>(Place(cube, nameless));
  ASSERT_NE(showsSecond, nullptr);
  ASSERT_NE(showsThird, nullptr);
  ASSERT_NE(showsNone, nullptr);
  showsThird->SetResourceKey("tex2");
  const L::LayoutBaseObject::ResourceKey ownName = L::LayoutBaseObject::MakeKey("tex1");
  EXPECT_TRUE(std::equal(ownName.begin(), ownName.end(), showsSecond->GetResourceKey()));
  // Nothing bound yet.
  EXPECT_EQ(map->FindResourceByKey(showsSecond->GetResourceKey()), nullptr);
  std::vector<ResourceNode*> textures;
  for (const char* name : {"tex0", "tex1", "tex2"})
    textures.push_back(names.Add(name, K::ResourceType::kTexture));
  ListBindInfo bind;
  bind.nodes = textures;
  bind.reload = true;
  ASSERT_TRUE(map->ResolveResources(&bind, true));
  struct Case {
    const char* name;
    const L::LayoutInstanceObject* instance;
    ResourceNode* expected;
  };
  const Case cases[] = {{"named like the second texture", showsSecond, textures[1]},
                        {"given the third's key", showsThird, textures[2]},
                        {"named like no texture", showsNone, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(map->FindResourceByKey(c.instance->GetResourceKey()), c.expected);
  }
  EXPECT_EQ(map->GetResourceCount(), 3u);
  // Released: no instance finds its map any more.
  P::Common::TDynamicPointerArray<ResourceNode> released;
  map->ReleaseResources(released);
  EXPECT_EQ(map->FindResourceByKey(showsSecond->GetResourceKey()), nullptr);
  EXPECT_EQ(map->FindResourceByKey(showsThird->GetResourceKey()), nullptr);
}

TEST_F(KindFixture, WindsBuildFromResourcesOrEmbeddedData) {
  // {entry name, embedded data}
  const auto wind = [this](const std::string& id,
                           const std::vector<std::pair<std::string, std::string>>& entries,
                           const std::string& defaults) {
    const std::uint32_t at = Definition("BaseObjects/DrawEnvObjects/Wind/WindBaseObject", id, 40);
    if (!entries.empty()) {
      const std::uint32_t table = writer.image.Append(12 * entries.size());
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto e = static_cast<std::uint32_t>(table + 12 * i);
        writer.image.PutPointer(e, writer.image.AppendText(entries[i].first));
        if (!entries[i].second.empty()) {
          writer.image.PutPointer(e + 4, writer.image.AppendText(entries[i].second));
          writer.image.PutU32(e + 8, static_cast<std::uint32_t>(entries[i].second.size()));
        }
      }
      writer.image.PutPointer(at + 20, table);
      writer.image.PutI32(at + 24, static_cast<std::int32_t>(entries.size()));
    }
    if (!defaults.empty()) {
      writer.image.PutPointer(at + 32, writer.image.AppendText(defaults));
      writer.image.PutU32(at + 36, static_cast<std::uint32_t>(defaults.size()));
    }
    return at;
  };
  const std::uint32_t two = wind("Two", {{"gust", ""}, {"lost", "LOSTDATA"}}, "");
  const std::uint32_t none = wind("None", {}, "CALM");
  const std::uint32_t five = wind("Five", {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}, {"e", ""}}, "");
  names.Add("gust", K::ResourceType::kMotion);
  Open();
  auto& log = services.services.draw.windLog;
  auto& environments = services.services.draw.environments;
  environments.resize(1);
  environments[0].winds = {At(two), At(none), At(two)};
  auto* a = dynamic_cast<L::WindBaseObject*>(Base(two));
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->HasManipulator());  // built once the resources arrive
  EXPECT_FALSE(a->ApplyWind({environments.data(), {}}));
  ListBindInfo bind;
  bind.nodes = {a->GetResource(0), nullptr};
  ASSERT_TRUE(a->ResolveResources(&bind, true));
  ASSERT_TRUE(a->HasManipulator());
  EXPECT_EQ(log, (std::vector<std::string>{"node 0 gust", "data 1 LOSTDATA"}));
  // Told while walking, then twice more from the list (it refers to the wind twice).
  EXPECT_EQ(environments[0].windUpdates, 3);
  EXPECT_FALSE(a->ApplyWind({nullptr, {}}));
  EXPECT_TRUE(a->ApplyWind({environments.data(), {}}));
  log.clear();
  auto* b = dynamic_cast<L::WindBaseObject*>(Base(none));
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->HasManipulator());  // no entries: built from the default data
  EXPECT_EQ(log.at(0), "default CALM");
  log.clear();
  auto* c = dynamic_cast<L::WindBaseObject*>(Base(five));
  ASSERT_NE(c, nullptr);
  bind.nodes.assign(5, nullptr);
  c->SetResource(0, nullptr);
  ASSERT_TRUE(c->ResolveResources(&bind, true));
  EXPECT_TRUE(c->HasManipulator());  // the first four; the fifth is not used
  EXPECT_EQ(log, (std::vector<std::string>{"data 0 A", "data 1 B", "data 2 C", "data 3 D"}));
  environments.clear();
}

TEST_F(KindFixture, AttributesAnswerFromTheRecordAndBuildScaledBodies) {
  const std::uint32_t at = Definition("BaseObjects/Attribute/AttributeBaseObject", "Floor", 44);
  const std::uint32_t entries = writer.image.Append(2 * 24);
  writer.image.PutPointer(entries, writer.image.AppendText("water"));
  writer.image.PutI32(entries + 4, 12);
  writer.image.PutPointer(entries + 8, writer.image.AppendText("wet"));
  writer.image.PutU32(entries + 12, 3);
  writer.image.PutPointer(entries + 24, writer.image.AppendText("grass"));
  writer.image.PutPointer(at + 0x14, entries);
  writer.image.PutI32(at + 0x18, 2);
  const std::uint32_t values = writer.image.Append(16);
  writer.image.PutPointer(values, writer.image.AppendText("sound"));
  writer.image.PutU32(values + 12, 77);
  writer.image.PutPointer(at + 0x1C, values);
  writer.image.PutI32(at + 0x20, 1);
  writer.image.PutPointer(at + 0x24, writer.image.AppendText("floor_phys"));
  writer.image.PutByte(at + 0x28, 9);
  std::uint32_t data = 0;
  const std::uint32_t own = Instance(Named("Floor0"), 12, &data);
  writer.image.PutByte(data + 8, 1);  // own values replace the object's, and there are none
  const std::uint32_t shared = Instance(Named("Floor1"), 12);
  names.Add("floor_phys", K::ResourceType::kPhysics);
  Open();
  auto* base = dynamic_cast<L::AttributeBaseObject*>(Base(at));
  ASSERT_NE(base, nullptr);
  EXPECT_FALSE(base->UsesPhysicsAttributes());  // the double's physics data has no attribute section
  EXPECT_EQ(base->GetAttributeCount(), 2u);
  EXPECT_EQ(base->FindAttribute("grass"), 1);
  EXPECT_EQ(base->FindAttribute(nullptr), -1);
  EXPECT_EQ(base->GetAttributeValueA(0), 12);
  EXPECT_STREQ(base->GetAttributeText(0), "wet");
  EXPECT_STREQ(base->GetAttributeText(1), "");
  EXPECT_EQ(base->GetAttributeElementCount(0), 3u);
  EXPECT_EQ(base->GetAttributeName(2), nullptr);  // past the count
  EXPECT_EQ(base->GetAttributeValueA(5), 0);
  EXPECT_EQ(base->GetNamedValue("sound", nullptr), 77u);
  const M::Matrix parent = Scaled(2.0f);
  auto* first =
      dynamic_cast<L::AttributeInstanceObjectProperty*>(Place(at, own, &parent)->GetInstanceProperty());
  auto* second =
      dynamic_cast<L::AttributeInstanceObjectProperty*>(Place(at, shared, &parent)->GetInstanceProperty());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->FindNamedValue("sound"), 0u);
  EXPECT_EQ(second->FindNamedValue("sound"), 77u);
  ASSERT_TRUE(first->HasTypeObject());
  KindDoubles::RecordingBody& body = *services.services.physics.bodies.back();
  ASSERT_EQ(body.shapes.size(), 1u);
  EXPECT_EQ(body.shapes[0].kind, K::ShapeKind::kPhysicsData);
  EXPECT_FLOAT_EQ(body.shapes[0].scale.x, 2.0f);
  EXPECT_FLOAT_EQ(body.rotation.m[1][1], 1.0f);  // normalised
  EXPECT_EQ(body.group, 9u);
  EXPECT_TRUE(body.response);
}

TEST_F(KindFixture, EffectsStartAPrimaryAndDeferReleasedAdditionalOnes) {
  const std::uint32_t at = Definition("BaseObjects/VFX/VFXBaseObject", "Smoke", 0x28);
  writer.image.PutPointer(at + 0x18, writer.image.AppendText("smoke_vins"));
  writer.image.PutPointer(at + 0x1C, writer.image.AppendText("smoke_leaf"));
  std::uint32_t data = 0;
  const std::uint32_t record = Instance(Named("Smoke0"), 28, &data);
  writer.image.PutU32(data + 4, 0xBEEF);
  names.Add("smoke_vins", K::ResourceType::kEffectInstance);
  ResourceNode* leaf = names.Add("smoke_leaf", K::ResourceType::kEffectLeaf);
  Open();
  auto* base = dynamic_cast<L::VfxBaseObject*>(Base(at));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetResourceType(0), 0x736E6976u);
  EXPECT_EQ(base->GetResourceType(7), 0x6661656Cu);
  EXPECT_EQ(base->GetResourceId(2), nullptr);
  EXPECT_EQ(base->FindResource(K::ResourceType::kEffectLeaf, "smoke_leaf"), leaf);
  auto* property = dynamic_cast<L::VfxInstanceObjectProperty*>(Place(at, record)->GetInstanceProperty());
  ASSERT_NE(property, nullptr);
  auto& effects = services.services.effect;
  ASSERT_EQ(effects.made.size(), 1u);
  EXPECT_EQ(property->GetEffect(), effects.made[0]);
  EXPECT_EQ(effects.made[0]->word, 0xBEEFu);
  EXPECT_EQ(effects.made[0]->valueB, -1);
  EXPECT_TRUE(effects.made[0]->visible);
  K::IKindEffectManipulator* extra = property->StartAdditionalEffect(3);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(effects.live, 2);
  property->ReleaseAdditionalEffect(effects.made[0]);  // not an additional one: nothing
  property->ReleaseAdditionalEffect(extra);
  EXPECT_EQ(property->GetDeferredReleaseCount(), 1u);
  EXPECT_EQ(effects.live, 2);  // deleted at the next update
  property->UpdateGlobalTime(0);
  EXPECT_EQ(effects.live, 1);
  // A new primary start deletes the old one first, even when the start then fails.
  effects.made.clear();
  EXPECT_TRUE(property->CreateEffect(base->GetInstanceResource(), leaf, M::Matrix{}));
  EXPECT_EQ(effects.live, 1);
  property->Release();
  EXPECT_EQ(effects.live, 0);
}

// A layout written with a record of every kind: bound, one instance of each
// placed, the parent moved, then everything released.
TEST_F(KindFixture, AWrittenLayoutOfEveryKindBindsPlacesMovesAndReleases) {
  namespace T = Tools::LayoutData;
  std::vector<std::uint32_t> definitions;
  const auto definition = [&](std::int32_t kind, const std::string& id) {
    const L::BaseObjectKindInfo* info = L::FindBaseObjectKind(static_cast<std::uint32_t>(kind));
    const std::uint32_t at = Definition(info->classPath, id, T::KindRecordSize(kind));
    definitions.push_back(at);
    return at;
  };
  T::WriteCameraRecord(writer.image, definition(17, "Cam"), {1, 2, 3}, {4, 5, 6});
  definition(16, "Null");
  definition(5, "Marker");
  T::WriteLightRecord(writer.image, definition(4, "Lamp"), {});
  T::WriteSoundEmitterRecord(writer.image, definition(6, "Bird"), {"birds", 3, true, {1, 2}});
  T::WriteBoxRecord(writer.image, definition(9, "Wall"), 0, 2, 1);
  T::WriteBoxRecord(writer.image, definition(8, "Gate"), 0, 0x09, 0);
  T::WriteTimeLineRecord(writer.image, definition(7, "Boats"), {'@', 'C', 'R', 'S', 'T'});
  T::WriteOcclusionRecord(writer.image, definition(10, "Occluder"), false);
  T::WriteAttributeRecord(writer.image, definition(11, "Floor"), {{"water", 1, "", 0, 0}}, {}, "floor_phys",
                          3);
  T::WriteScreenEnvRecord(writer.image, definition(13, "Env"), {});
  T::WriteModelRecord(writer.image, definition(14, "Npc"), {"npc", "", "", {{"walk", 0, 0, 0}}, 0}, true);
  T::WriteEffectRecord(writer.image, definition(15, "Smoke"), "smoke_vins", "smoke_leaf");
  T::WriteModelRecord(writer.image, definition(2, "Rock"), {"rock", "phys", "", {{"sway", 0, 1, 0}}, -1},
                      false);
  T::WriteModelRecord(writer.image, definition(1, "Chip"), {"chip", "", "", {}, -1}, false);
  T::WriteEnemyPathRecord(writer.image, definition(3, "Path"), {{{}}, {}, {}}, true);
  T::WriteCubeMapRecord(writer.image, definition(20, "Sky"), {{"sky0", "", 1}});
  T::WriteWindRecord(writer.image, definition(19, "Breeze"), {{"breeze", "DATA", 0}}, 7, "");
  std::vector<std::uint32_t> records;
  for (std::size_t i = 0; i < definitions.size(); ++i)
    records.push_back(Instance(Named("I" + std::to_string(i)), 44));
  for (const auto& [name, type] :
       std::vector<std::pair<std::string, std::uint32_t>>{{"birds", K::ResourceType::kSoundBank},
                                                          {"floor_phys", K::ResourceType::kPhysics},
                                                          {"npc", K::ResourceType::kModel},
                                                          {"walk", K::ResourceType::kMotion},
                                                          {"smoke_vins", K::ResourceType::kEffectInstance},
                                                          {"smoke_leaf", K::ResourceType::kEffectLeaf},
                                                          {"rock", K::ResourceType::kModel},
                                                          {"sway", K::ResourceType::kMotion},
                                                          {"chip", K::ResourceType::kModel},
                                                          {"sky0", K::ResourceType::kTexture},
                                                          {"breeze", K::ResourceType::kMotion}})
    names.Add(name, type);
  Open();
  const M::Matrix parent = Scaled(2.0f, {1, 0, 0, 1});
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    L::ILayoutBaseObject* base = Base(definitions[i]);
    ASSERT_NE(base, nullptr) << i;
    EXPECT_TRUE(base->AreResourcesReady()) << base->GetObjectId();
    Place(definitions[i], records[i], &parent);
  }
  auto& s = services.services;
  EXPECT_EQ(s.physics.bodies.size(), 5u);  // two boxes, the volume, the attribute body and its table probe
  EXPECT_EQ(s.sound.sounds.size(), 1u);
  EXPECT_EQ(s.scheduler.liveManipulators, 1);
  EXPECT_EQ(s.draw.modes.size(), 1u);
  EXPECT_EQ(s.effect.live, 1);
  EXPECT_EQ(services.liveDrawables, 3);
  const M::Matrix moved = Scaled(2.0f, {0, 0, 9, 1});
  for (L::ILayoutInstanceObject* object : placed) object->ApplyParentTransform(moved);
  EXPECT_FLOAT_EQ(s.sound.sounds[0].position.z, 9.0f);
  EXPECT_FLOAT_EQ(services.drawables.at(0)->world.m[3][2], 9.0f);
  for (L::ILayoutInstanceObject* object : placed) object->Release();
  placed.clear();
  manager.reset();
  for (const auto& body : s.physics.bodies) EXPECT_EQ(body->refs, 0);
  EXPECT_FALSE(s.sound.sounds[0].alive);
  EXPECT_EQ(s.scheduler.liveManipulators, 0);
  EXPECT_EQ(s.scheduler.unloads, 1);
  EXPECT_EQ(s.effect.live, 0);
  EXPECT_EQ(services.liveDrawables, 0);
  EXPECT_NE(std::find(s.draw.released.begin(), s.draw.released.end(), 7), s.draw.released.end());
}

}  // namespace
