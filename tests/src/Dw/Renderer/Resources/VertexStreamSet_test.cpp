#include <gtest/gtest.h>

#include <memory>

#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/VertexDeclaration.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Resources/MeshContainer.h"
#include "tests/src/Dw/Renderer/Resources/ResourceFixture.h"

namespace R = YORB::Ulka::Engine::Dw::Renderer;

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

namespace D3D = Platform::D3D9;
using Dw::RenderInterface::VertexBuffer;

constexpr std::uint32_t kIndexedData = 1u << 30;
constexpr std::uint32_t kInstanceData = 2u << 30;

struct BufferDeleter {
  void operator()(VertexBuffer* b) const { delete b; }
};
using BufferPtr = std::unique_ptr<VertexBuffer, BufferDeleter>;

class VertexStreamSetTest : public ResourceFixture {
 protected:
  BufferPtr MakeBuffer() {
    const std::uint8_t bytes[64] = {};
    return BufferPtr(VertexBuffer::Create(sizeof bytes, 0, 0, bytes));
  }
  // A description of one stream: position (float3) and a colour word, stride 16.
  static R::StreamDescription* Describe(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t slot,
                                        bool position = true) {
    auto* d = new (R::kCategoryStreamInfo) R::StreamDescription;
    if (position) d->elements.push_back({stream, 0, 16, 3, 1, 0, 0, buffer, slot});
    d->elements.push_back({stream, 12, 16, 4, 3, 3, 0, buffer, slot});
    return d;
  }
  D3D::DeviceState State() { return D3D::AsRecording(device_)->GetState(); }
};

TEST_F(VertexStreamSetTest, StreamsAreAddedWithTheirPositionStreamAndOwnership) {
  BufferPtr a = MakeBuffer(), b = MakeBuffer();
  R::VertexStreamSet set;
  set.Clear();
  EXPECT_EQ(set.positionStream, -1);
  set.AddStream(Describe(0, a.get(), 0, false), a.get(), false);
  EXPECT_EQ(set.positionStream, -1);
  R::StreamDescription* shared = Describe(1, b.get(), 1);
  set.AddSharedStream(shared);
  EXPECT_EQ(set.positionStream, 1);
  set.AddStream(Describe(2, b.get(), 2), b.get(), false);
  EXPECT_EQ(set.positionStream, 1);  // the first stream with a position keeps it
  EXPECT_EQ(set.ownedMask, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(set.buffers, (std::vector<VertexBuffer*>{a.get(), nullptr, b.get()}));
  EXPECT_NE(set.declaration, nullptr);
  EXPECT_EQ(set.GetElementStride(1, 1), 16u);
  EXPECT_EQ(set.GetElementStride(3, 0), 0u);
  EXPECT_EQ(set.GetElementStride(0, 1), 0u);
  set.AddStream(nullptr, nullptr, false);  // empties the set, frees what it owns
  EXPECT_EQ(set.positionStream, -1);
  EXPECT_TRUE(set.streamInfos.empty());
  delete shared;
}

TEST_F(VertexStreamSetTest, ApplyBindsEachStreamWithItsSlotBufferAndClearsTheRest) {
  BufferPtr own0 = MakeBuffer(), own1 = MakeBuffer(), slot0 = MakeBuffer(), stale = MakeBuffer();
  R::VertexStreamSet set;
  set.Clear();
  set.AddStream(Describe(0, own0.get(), 0), own0.get(), false);
  set.AddStream(Describe(1, own1.get(), 3, false), own1.get(), false);
  // A stream of an earlier draw that the set does not use.
  Dw::RenderInterface::GRC::SetStreamSource(7, stale.get(), 0, 32);
  Dw::RenderInterface::GRC::ApplyVertexStreams(set.declaration);
  ASSERT_EQ(State().streams[7].buffer, stale->GetBuffer());
  struct Case {
    const char* name;
    std::vector<VertexBuffer*> slots;
    VertexBuffer* stream0;
    VertexBuffer* stream1;
  };
  const Case cases[] = {
      {"own buffers without slots", {}, own0.get(), own1.get()},
      {"slot buffers replace them", {slot0.get(), nullptr, nullptr, own0.get()}, slot0.get(), own0.get()},
      {"an empty slot clears its stream", {slot0.get()}, slot0.get(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set.Apply(c.slots.empty() ? nullptr : c.slots.data(), static_cast<std::uint32_t>(c.slots.size()));
    const D3D::DeviceState s = State();
    EXPECT_EQ(s.streams[0].buffer, c.stream0->GetBuffer());
    EXPECT_EQ(s.streams[0].stride, 16u);
    EXPECT_EQ(s.streams[1].buffer, c.stream1 != nullptr ? c.stream1->GetBuffer() : nullptr);
    EXPECT_EQ(s.streams[7].buffer, nullptr);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(s.streamFrequencies[k], 1u) << k;
    EXPECT_EQ(s.declaration, set.declaration->GetDeclaration());
  }
}

TEST_F(VertexStreamSetTest, AnInstanceStreamSetsEveryStreamsFrequency) {
  BufferPtr mesh = MakeBuffer(), matrices = MakeBuffer(), slot = MakeBuffer();
  R::VertexStreamSet set;
  set.Clear();
  set.AddStream(Describe(0, mesh.get(), 0), mesh.get(), false);
  R::StreamDescription instance;
  instance.elements.push_back({1, 0, 48, 4, 1, 8, 1, matrices.get(), 1});
  instance.instancing = R::StreamDescription::kInstancingOn;
  instance.instanceStreamIndex = 1;
  instance.instanceCount = 5;
  instance.instanceVertexCount = 24;
  set.AddStream(&instance, nullptr, true);
  EXPECT_TRUE(set.HasInstanceStream());
  EXPECT_EQ(set.instanceStream, 1u);
  EXPECT_EQ(set.instanceCount, 5u);
  EXPECT_EQ(set.instanceVertexCount, 24u);

  // The instance stream keeps its own buffer whatever the slots say.
  VertexBuffer* slots[2] = {slot.get(), slot.get()};
  set.Apply(slots, 2);
  const D3D::DeviceState s = State();
  EXPECT_EQ(s.streams[0].buffer, slot->GetBuffer());
  EXPECT_EQ(s.streamFrequencies[0], kIndexedData | 5u);
  EXPECT_EQ(s.streams[1].buffer, matrices->GetBuffer());
  EXPECT_EQ(s.streams[1].stride, 48u);
  EXPECT_EQ(s.streamFrequencies[1], kInstanceData | 1u);
  for (int k = 2; k < 16; ++k) {
    EXPECT_EQ(s.streams[k].buffer, nullptr) << k;
    EXPECT_EQ(s.streamFrequencies[k], 1u) << k;
  }
  EXPECT_EQ(s.declaration, set.declaration->GetDeclaration());

  // Without it, drawing is per vertex again.
  set.RemoveInstanceStream();
  EXPECT_FALSE(set.HasInstanceStream());
  EXPECT_EQ(set.instanceCount, 0u);
  ASSERT_EQ(set.streamInfos.size(), 1u);
  set.Apply(nullptr);
  EXPECT_EQ(State().streamFrequencies[0], 1u);
  EXPECT_EQ(State().streams[1].buffer, nullptr);
}

TEST_F(VertexStreamSetTest, TheDeclarationListsEveryElementSortedByStream) {
  BufferPtr a = MakeBuffer();
  R::VertexStreamSet set;
  set.Clear();
  set.AddStream(Describe(2, a.get(), 0), a.get(), false);
  set.AddStream(Describe(0, a.get(), 0, false), a.get(), false);
  ASSERT_NE(set.declaration, nullptr);
  auto* recorded =
      dynamic_cast<D3D::RecordingVertexDeclaration*>(D3D::AsRecording(set.declaration->GetDeclaration()));
  ASSERT_NE(recorded, nullptr);
  std::vector<std::pair<int, int>> streamOffset;
  for (const D3D::D3DVERTEXELEMENT9& e : recorded->Elements()) {
    if (e.Stream == 0xFF) break;
    streamOffset.emplace_back(e.Stream, e.Offset);
  }
  EXPECT_EQ(streamOffset, (std::vector<std::pair<int, int>>{{0, 12}, {2, 0}, {2, 12}}));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
