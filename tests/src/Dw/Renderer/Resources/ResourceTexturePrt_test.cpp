#include <gtest/gtest.h>

#include <cstring>

#include "src/Dw/Device/Texture.h"
#include "src/Dw/Renderer/Core/ChunkTree.h"
#include "src/Dw/Renderer/Resources/PrtBuffer.h"
#include "src/Dw/Renderer/Resources/PrtDecode.h"
#include "src/Dw/Renderer/Resources/PrtResourceNode.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "src/Dw/SceneGraph/ResourceAsyncManager.h"
#include "tests/src/Dw/Renderer/Resources/ResourceFixture.h"
#include "tests/src/Dw/SceneGraph/FakeHandle.h"
#include "tools/RendererData/RendererDataFiles.h"

namespace R = YORB::Ulka::Engine::Dw::Renderer;

namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

using YORB::Ulka::Engine::Dw::SceneGraph::Held;
using YORB::Ulka::Engine::Dw::SceneGraph::ResourceAsyncManager;

class ResourceTextureTest : public ResourceFixture {};

TEST_F(ResourceTextureTest, TheImageOffsetFollowsTheHeaderAndTheImageIsMarked) {
  const Bytes dds = RendererData::MakeDds(4, 4, 3);
  struct Case {
    const char* name;
    std::uint16_t header;
    std::uint32_t imageOffset;
    std::size_t expected;
  };
  const Case cases[] = {
      {"offset value 16", 16, 0, 64}, {"offset value 0", 0, 0, 48}, {"offset value 64", 64, 96, 96}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = RendererData::WriteTexture(dds, c.header, c.imageOffset);
    std::size_t at = 0;
    ASSERT_TRUE(R::LocateTxbImage(file.data(), file.size(), &at));
    EXPECT_EQ(at, c.expected);
    Held<R::TextureResourceNodeDDX> node(
        Make<R::TextureResourceNodeDDX>(R::kTypeTextureTxb, "wall.txb", file));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetType(), R::kTypeTextureTxb) << "found by its type among a package's nodes";
    EXPECT_EQ(node->GetBindState(), 1);
    EXPECT_EQ(R::LoadLittleEndian32(node->GetImage() + R::TextureResourceNodeDDX::kMarkOffset),
              R::TextureResourceNodeDDX::kMark);
    ASSERT_NE(node->GetRecord(), nullptr);
    ASSERT_NE(node->GetRecord()->GetTexture(), nullptr);
    EXPECT_EQ(node->GetRecord()->GetTexture()->GetWidth(), 4u);
    EXPECT_EQ(node->GetRecord()->name, "wall.txb");
  }
}

TEST_F(ResourceTextureTest, APlainDdsNodeHoldsItsTextureAndAnUnreadableImageGivesNone) {
  Held<R::TextureResourceNode> node(
      Make<R::TextureResourceNode>(R::kTypeTextureDds, "stone.dds", RendererData::MakeDds(8, 2, 1)));
  ASSERT_TRUE(node && node->GetRecord() && node->GetRecord()->GetTexture());
  EXPECT_EQ(node->GetType(), R::kTypeTextureDds);
  EXPECT_EQ(node->GetRecord()->GetTexture()->GetHeight(), 2u);
  EXPECT_EQ(node->GetRecord()->liveness, R::TextureRecord::kAlive);
  Held<R::TextureResourceNode> junk(Make<R::TextureResourceNode>(R::kTypeTextureDds, "junk", Bytes(40, 'x')));
  ASSERT_TRUE(junk && junk->GetRecord());
  EXPECT_EQ(junk->GetRecord()->GetTexture(), nullptr);
}

TEST_F(ResourceTextureTest, ABlockMovedBeforeBindingIsReadWhereItNowIs) {
  ResourceAsyncManager manager;
  manager.SetBudget(-1);  // one update binds everything, however slow the machine
  const int group = manager.CreateGroup("textures");
  manager.SetCurrentGroup(group);
  SceneGraphTest::FakeHandle handle(RendererData::WriteTexture(RendererData::MakeDds(4, 4, 9), 16));
  Held<SG::ResourceNode> node(
      Factory(R::kTypeTextureTxb)->CreateFromHandle(R::kTypeTextureTxb, "moved", &handle, 0, nullptr));
  auto* texture = dynamic_cast<R::TextureResourceNodeDDX*>(node.Get());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetType(), R::kTypeTextureTxb);
  EXPECT_EQ(texture->GetBindState(), 0);
  handle.Move();
  EXPECT_EQ(texture->GetImage(), static_cast<std::uint8_t*>(handle.Address()) + 64);
  manager.CloseGroup();
  manager.Update();
  ASSERT_EQ(texture->GetBindState(), 1);
  ASSERT_NE(texture->GetRecord()->GetTexture(), nullptr);
  // Binding again replaces the record and its texture.
  const R::TextureRecord* first = texture->GetRecord();
  texture->Bind();
  EXPECT_NE(texture->GetRecord(), first);
  manager.RemoveGroup(group);
  node.Reset();
  EXPECT_EQ(handle.ListenerCount(), 0u);
}

// Options a caller sets when it builds one texture node for an owner of its
// own: the creation word travels to the node, a second image is read in place
// (and stays the caller's), and the owner takes the parentless node.
TEST_F(ResourceTextureTest, CreationOptionsReachTheNodeAndItsOwner) {
  const Bytes file = RendererData::WriteTexture(RendererData::MakeDds(4, 4, 5), 16);
  SceneGraphTest::FakeHandle image(RendererData::WriteTexture(RendererData::MakeDds(8, 8, 6), 16));
  Held<SG::ResourceRoot> owner(new (SG::ResourceRoot::kCategory) SG::ResourceRoot(SG::ResourceUid{}, 0));
  struct Case {
    const char* name;
    bool secondImage;
    std::uint32_t creationWord;
    std::uint32_t expectedWidth;
  };
  const Case cases[] = {{"copied bytes", false, 77, 4}, {"second image in place", true, 5, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SG::ResourceAllocationContext context;
    context.creationWord = c.creationWord;
    context.secondaryData = c.secondImage ? &image : nullptr;
    context.referenceResource = owner.Get();
    SG::ResourceNode* made = SG::ResourceManager::GetInstance()->CreateNodeCopy(
        nullptr, "owned.txb", SG::ResourceUid{}, R::kTypeTextureTxb, file.data(),
        static_cast<std::uint32_t>(file.size()), &context);
    auto* texture = dynamic_cast<R::TextureResourceNodeDDX*>(made);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetCreationWord(), c.creationWord);
    EXPECT_EQ(texture->GetParent(), owner.Get());
    ASSERT_TRUE(texture->GetRecord() && texture->GetRecord()->GetTexture());
    EXPECT_EQ(texture->GetRecord()->GetTexture()->GetWidth(), c.expectedWidth);
  }
  owner.Reset();
  // The node read the caller's image without taking it over.
  EXPECT_EQ(image.ListenerCount(), 0u);
  EXPECT_NE(image.Address(), nullptr);
}

TEST_F(ResourceTextureTest, ARecordBindsItsTextureWithTheSamplerStatesOfItsSettings) {
  using namespace Platform::D3D9;
  // Direct3D texture address values.
  constexpr DWORD D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3;
  Held<R::TextureResourceNode> plain(
      Make<R::TextureResourceNode>(R::kTypeTextureDds, "one", RendererData::MakeDds(4, 4, 1)));
  Held<R::TextureResourceNode> mipped(
      Make<R::TextureResourceNode>(R::kTypeTextureDds, "three", RendererData::MakeDds(4, 4, 2, 3)));
  ASSERT_TRUE(plain && mipped && plain->GetRecord()->GetTexture() && mipped->GetRecord()->GetTexture());
  ASSERT_EQ(mipped->GetRecord()->levelCount, 3u);
  RecordingDevice* device = AsRecording(device_);
  struct Case {
    const char* name;
    const R::TextureRecord* record;
    std::vector<std::uint8_t> settings;
    DWORD address, minFilter, mipFilter;
  };
  const Case cases[] = {
      {"one level, no settings: clamp, no mips",
       plain->GetRecord(),
       {},
       D3DTADDRESS_CLAMP,
       D3DTEXF_LINEAR,
       D3DTEXF_NONE},
      {"mipped, no settings: wrap, linear mips",
       mipped->GetRecord(),
       {},
       D3DTADDRESS_WRAP,
       D3DTEXF_LINEAR,
       D3DTEXF_LINEAR},
      {"settings: point, point mips, mirror",
       mipped->GetRecord(),
       {0, 0, 0, 1, 2},
       D3DTADDRESS_MIRROR,
       D3DTEXF_POINT,
       D3DTEXF_POINT},
      {"settings on one level: clamp whatever the mode",
       plain->GetRecord(),
       {1, 1, 0, 1, 0},
       D3DTADDRESS_CLAMP,
       D3DTEXF_LINEAR,
       D3DTEXF_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.record->Bind(1, c.settings.empty() ? nullptr : c.settings.data()), c.record->GetTexture());
    const DeviceState state = device->GetState();
    EXPECT_NE(state.Texture(1), nullptr);
    EXPECT_EQ(state.SamplerState(1, D3DSAMP_ADDRESSU), c.address);
    EXPECT_EQ(state.SamplerState(1, D3DSAMP_ADDRESSV), c.address);
    EXPECT_EQ(state.SamplerState(1, D3DSAMP_MINFILTER), c.minFilter);
    EXPECT_EQ(state.SamplerState(1, D3DSAMP_MIPFILTER), c.mipFilter);
  }
  R::TextureRecord empty;
  EXPECT_EQ(empty.Bind(1, nullptr), nullptr);
}

TEST(ResourcePrtDecode, WordCodingLiteralsAndRepeatingCopies) {
  // A literal stored as 02 81 7F FF is 0x7F0204.
  const std::uint8_t literal[] = {0x02, 0x81, 0x7F, 0xFF};
  Bytes out;
  ASSERT_TRUE(R::PrtWordLzDecode(literal, sizeof literal, &out, 1024));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(R::LoadLittleEndian32(out.data()), 0x7F0204u);
  // A, B, then a copy of length 6 at distance 2: A B A B A B A B.
  Bytes coded(12);
  R::StoreLittleEndian32(coded.data(), 0x000010u);      // A = 0x20
  R::StoreLittleEndian32(coded.data() + 4, 0x000020u);  // B = 0x40
  R::StoreLittleEndian32(coded.data() + 8, 1u | (6u << 1) | (2u << 11));
  ASSERT_TRUE(R::PrtWordLzDecode(coded.data(), coded.size(), &out, 1024));
  ASSERT_EQ(out.size(), 32u);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(R::LoadLittleEndian32(out.data() + 4 * i), i % 2 == 0 ? 0x20u : 0x40u) << i;
  // A copy from before the first word is refused.
  R::StoreLittleEndian32(coded.data() + 8, 1u | (6u << 1) | (3u << 11));
  EXPECT_FALSE(R::PrtWordLzDecode(coded.data(), coded.size(), &out, 1024));
}

TEST(ResourcePrtDecode, HuffmanRoundTripsAndRefusesShortOrCorruptData) {
  Bytes data;
  for (int i = 0; i < 3000; ++i)
    data.push_back(static_cast<std::uint8_t>((i * i) % 7 + (i % 3 == 0 ? 200 : 0)));
  const Bytes coded = RendererData::PrtHuffmanEncode(data);
  Bytes out;
  ASSERT_TRUE(R::PrtHuffmanDecode(coded.data(), coded.size(), &out, 1 << 20));
  EXPECT_EQ(out, data);
  EXPECT_FALSE(R::PrtHuffmanDecode(coded.data(), 512, &out, 1 << 20));
  // Cut before the end symbol: the walk runs out of input.
  EXPECT_FALSE(R::PrtHuffmanDecode(coded.data(), 520, &out, 1 << 20));
  EXPECT_FALSE(R::PrtHuffmanDecode(coded.data(), coded.size(), &out, 100));
}

RendererData::PrtStreamFile TwoSets() {
  RendererData::PrtStreamFile file;
  RendererData::PrtSet one;
  one.name = "body";
  one.lists.resize(1);
  one.lists[0].entries = {{11, Bytes{4, 0, 0, 0, 8, 0, 0, 0}}};
  RendererData::PrtSet two;
  two.name = "hair";
  two.lists.resize(2);
  two.lists[0].entries = {{21, Bytes{12, 0, 0, 0}}};
  // The word coding carries words with a low byte of a multiple of 4.
  two.lists[1].entries = {{22, Bytes(64, 0)}, {23, Bytes{4, 2, 0}}};
  file.sets = {one, two};
  return file;
}

class ResourcePrtTest : public ResourceFixture {};

TEST_F(ResourcePrtTest, StreamFilesLoadEverySetListAndEntryUnderEachCoding) {
  for (std::uint32_t flags : {0x000u, 0x100u, 0x001u, 0x101u}) {
    SCOPED_TRACE(flags);
    RendererData::PrtStreamFile file = TwoSets();
    file.flags = flags;
    Bytes bytes;
    ASSERT_TRUE(RendererData::WritePrtStream(file, &bytes));
    Held<R::PRTStreamResourceNode> node(Make<R::PRTStreamResourceNode>(R::kTypePrtStream, "prt", bytes));
    ASSERT_TRUE(node);
    ASSERT_EQ(node->GetBindState(), 1);
    const R::PrtStreamData& data = *node->GetData();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].name, "body");
    ASSERT_EQ(data[0].lists.size(), 1u);
    ASSERT_EQ(data[1].lists.size(), 2u);
    ASSERT_EQ(data[0].lists[0].entries.size(), 1u);
    ASSERT_EQ(data[1].lists[1].entries.size(), 2u);
    EXPECT_EQ(data[0].lists[0].entries[0].value, 11u);
    EXPECT_EQ(data[0].lists[0].entries[0].wordCount, 2u);
    EXPECT_EQ(data[0].lists[0].entries[0].bytes, (Bytes{4, 0, 0, 0, 8, 0, 0, 0}));
    EXPECT_EQ(data[1].lists[1].entries[1].value, 23u);
    EXPECT_EQ(data[1].lists[1].entries[1].wordCount, 0u);  // 3 bytes: no word, no block
    EXPECT_TRUE(data[1].lists[1].entries[1].bytes.empty());
    EXPECT_EQ(data[1].lists[1].entries[0].bytes.size(), 64u);
  }
}

TEST_F(ResourcePrtTest, AStreamLoadsOneEntryPerSliceUnderABudget) {
  std::uint64_t now = 0;
  ResourceAsyncManager manager([&now] { return now += 1000; });
  manager.SetBudget(1000);
  const int group = manager.CreateGroup("prt");
  manager.SetCurrentGroup(group);
  Bytes bytes;
  ASSERT_TRUE(RendererData::WritePrtStream(TwoSets(), &bytes));
  Held<R::PRTStreamResourceNode> node(Make<R::PRTStreamResourceNode>(R::kTypePrtStream, "prt", bytes));
  ASSERT_TRUE(node);
  EXPECT_EQ(node->GetBindState(), 0);
  manager.CloseGroup();
  int updates = 0;
  while (!manager.IsGroupComplete(group) && updates < 10) {
    manager.Update();
    ++updates;
  }
  EXPECT_EQ(node->GetBindState(), 1);
  EXPECT_GT(updates, 2);  // five entries spread over frames
  manager.RemoveGroup(group);
}

TEST_F(ResourcePrtTest, BlockSetsReadBothArraysAndRefuseMoreThanSixteen) {
  const Bytes bytes = RendererData::WritePrtBlockSet({1, 2, 3}, {7, 8, 9});
  Held<R::PRTBlockSetResourceNode> node(Make<R::PRTBlockSetResourceNode>(R::kTypePrtBlockSet, "pbs", bytes));
  ASSERT_TRUE(node);
  EXPECT_EQ(node->GetCount(), 3);
  EXPECT_EQ(node->GetFirst(), (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(node->GetSecond(), (std::vector<std::uint32_t>{7, 8, 9}));
  Bytes tooMany = bytes;
  R::StoreBigEndian32(tooMany.data() + 48 + 32 + 16, 17);
  EXPECT_EQ(Make<R::PRTBlockSetResourceNode>(R::kTypePrtBlockSet, "pbs", tooMany), nullptr);
  EXPECT_EQ(Factory(R::kTypePrtBlockSet)->CreateFromHandle(R::kTypePrtBlockSet, "pbs", nullptr, 0, nullptr),
            nullptr);
}

TEST_F(ResourcePrtTest, PrtBuffersCarryAVertexBufferOrAColour) {
  const std::uint8_t colour[4] = {255, 128, 0, 255};
  std::unique_ptr<R::PRTDataBuffer> material(R::CreatePRTBuffer({2, 1, colour, 4}, 3));
  ASSERT_TRUE(material);
  EXPECT_EQ(material->GetKind(), 2u);
  auto* m = static_cast<R::PRTMaterialBuffer*>(material.get());
  EXPECT_FLOAT_EQ(m->color[1], 0.50196081f);
  EXPECT_EQ(m->color[2], 0.0f);
  const std::uint32_t values[3] = {1, 2, 3};
  std::unique_ptr<R::PRTDataBuffer> vertex(
      R::CreatePRTBuffer({1, 3, reinterpret_cast<const std::uint8_t*>(values), sizeof values}, 0));
  ASSERT_TRUE(vertex);
  EXPECT_EQ(DeviceBytes(static_cast<R::PRTVertexBuffer*>(vertex.get())->buffer),
            HostBytes(std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(R::CreatePRTBuffer({1, 4, reinterpret_cast<const std::uint8_t*>(values), sizeof values}, 0),
            nullptr);
  EXPECT_EQ(R::CreatePRTBuffer({3, 1, colour, 4}, 0), nullptr);
}

TEST_F(ResourcePrtTest, DefaultResourcesAndTheLineWords) {
  EXPECT_EQ(R::RegisterRendererResources(), nullptr);  // already there
  for (int i = 0; i < R::RendererDefaultResources::kTextureCount; ++i)
    EXPECT_NE(defaults_->GetDefaultTexture(i), nullptr) << i;
  EXPECT_EQ(R::TangentFrameLines::Pack(0xFFFF0000u), 0xFF00007Fu);
  const auto words = defaults_->GetLines()->VertexWords();
  EXPECT_EQ(words[1], 0xFF0000FFu);
  R::StreamDescription list;
  defaults_->GetLines()->SetupElements(list, {{0, 0, 12, 3, 1, 0, 0, nullptr, 0}});
  ASSERT_EQ(list.elements.size(), 1u);  // no usage-3 element: instance data only
  EXPECT_EQ(list.elements[0].stream, 1u);
}

TEST(ResourceFixedPool, BumpsInSixteenByteStepsUpToTheCapacity) {
  alignas(16) std::uint8_t block[64];
  std::size_t used = 0;
  EXPECT_EQ(R::FixedPool::Allocate(1), nullptr);
  R::FixedPool::Install(block, &used, sizeof block);
  EXPECT_EQ(R::FixedPool::Allocate(1), block);
  EXPECT_EQ(used, 16u);
  EXPECT_EQ(R::FixedPool::Allocate(48), block + 16);
  EXPECT_EQ(R::FixedPool::Allocate(1), nullptr);
  used = 15;
  EXPECT_EQ(R::FixedPool::Allocate(49), nullptr);
  R::FixedPool::Uninstall();
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
