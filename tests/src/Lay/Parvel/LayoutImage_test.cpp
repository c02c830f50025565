#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/Lay/Parvel/LayResourceNode.h"
#include "tests/src/Lay/Parvel/LayoutFixture.h"

namespace LayApi = YORB::Ulka::Engine::Lay::Parvel::API;

namespace LayResource = YORB::Ulka::Engine::Lay::Parvel::Resource;

namespace Lay = YORB::Ulka::Engine::Lay::Parvel;

namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace {

using namespace LayoutTesting;
namespace Kind = Lay::ObjectKind;
constexpr std::size_t kHeader = LayoutFiles::kFileHeaderSize;

// A layout with settings, a shared folder of two instances and a block.
struct SmallImage {
  LayoutFiles::LayoutWriter writer;
  LayoutFiles::RecordRef folder;
  LayoutFiles::RecordRef instance;
  LayoutFiles::RecordRef tail;  // its block of 8 letters ends the image
  LayoutFiles::Bytes file;
  SmallImage() {
    writer.AddSettings(LayoutFiles::Settings{});
    instance = Place(writer, Kind::kNull, "one");
    folder = writer.AddSharedFolder("folder", {instance});
    writer.AddDivideMap("block", 0, 0, 0, {instance});
    LayoutFiles::PointerField letters;
    letters.at = 16;
    letters.target = LayoutFiles::PointerField::Target::kBlock;
    letters.block = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    tail = writer.AddRecord(LayoutFiles::ClassPath::kPrt, "tail", LayoutFiles::Bytes(4, 0), {letters}, false);
    file = writer.Write();
  }
  std::uint32_t Image(std::uint32_t imageOffset) const {
    return LayoutFiles::GetU32(file, kHeader + imageOffset);
  }
  void Put(std::uint32_t imageOffset, std::uint32_t value) {
    LayoutFiles::PutU32(file, kHeader + imageOffset, value);
  }
  std::uint32_t TableAt() const { return (writer.ImageSize() + 3u) & ~3u; }
};

TEST_F(LayoutFixture, DamagedImagesAreRefusedWithAClearError) {
  struct Case {
    const char* name;
    void (*damage)(SmallImage&);
    const char* expected;
  };
  const Case cases[] = {
      {"slot offset outside the image",
       [](SmallImage& s) { s.Put(s.writer.RecordOffset(s.instance) + 8, s.writer.ImageSize() + 64); },
       "outside the image"},
      {"misaligned slot in the table",
       [](SmallImage& s) { s.Put(s.TableAt() + 4, s.Image(s.TableAt() + 4) + 2); }, "aligned"},
      {"slot listed past the image", [](SmallImage& s) { s.Put(s.TableAt() + 4, s.writer.ImageSize()); },
       "outside"},
      {"cyclic class chain",
       [](SmallImage& s) {
         // The root class's parent becomes the instance class: a loop.
         s.Put(s.writer.ClassOffset(LayoutFiles::ClassPath::kRoot) + 16,
               s.writer.ClassOffset(LayoutFiles::ClassPath::kInstance));
       },
       "does not end"},
      {"unterminated name",
       [](SmallImage& s) {
         // The name becomes the letters that run to the image's end without a terminator.
         s.Put(s.writer.RecordOffset(s.instance) + 8, s.Image(s.writer.RecordOffset(s.tail) + 16));
       },
       "not terminated"},
      {"oversized object count", [](SmallImage& s) { s.Put(s.writer.RootOffset() + 4, 0x40000000u); },
       "object count"},
      {"negative object count", [](SmallImage& s) { s.Put(s.writer.RootOffset() + 4, 0xFFFFFFFFu); },
       "object count"},
      {"oversized child count",
       [](SmallImage& s) { s.Put(s.writer.RecordOffset(s.folder) + 20, 0x10000000u); }, "child count"},
      {"image size beyond the file", [](SmallImage& s) { s.Put(4, 0x7FFFFFF0u); }, "does not fit"},
      {"table count beyond the file", [](SmallImage& s) { s.Put(s.TableAt(), 0x3FFFFFFFu); }, "reach past"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallImage image;
    c.damage(image);
    Held<ResourceNode> node(MakeLayoutNode(image.file));
    ASSERT_NE(node.Get(), nullptr);
    L::ILayoutManager* manager = LayApi::GetLayoutSystem()->CreateLayoutManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->SetupFromResource(node.Get(), nullptr));
    const std::string& error = dynamic_cast<L::LayoutManager*>(manager)->GetSetupError();
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(manager->GetBaseObjectCount(), 0);
    EXPECT_EQ(manager->GetRootSharedFolder()->GetInstanceObjectCount(), 0u);
    LayApi::GetLayoutSystem()->DestroyLayoutManager(manager);
    // Through the layout system: no manager stays behind.
    const std::int32_t before = LayApi::GetLayoutWorld()->GetLayoutManagerCount();
    EXPECT_EQ(LayApi::GetLayoutSystem()->CreateLayoutFromResource(node.Get(), nullptr), nullptr);
    EXPECT_EQ(LayApi::GetLayoutWorld()->GetLayoutManagerCount(), before);
  }
}

// The block grid is 8 bytes a cell, sized by the settings' x and z counts
// (low 16 bits): the counts must hold every block the divide map places, a
// side past 64 may reach no further than the divide map's farthest block,
// and a small image may not ask for more cells than a small grid or a byte
// of image each (a 200-byte file could otherwise ask for 34 GB).
TEST_F(LayoutFixture, BlockGridsMustAgreeWithTheDivideMapAndTheImage) {
  struct Block {
    std::int32_t x, z;
  };
  struct Case {
    const char* name;
    std::uint32_t x, z;
    std::vector<Block> blocks;  // besides the block at (0, 0)
    std::size_t padding;        // bytes of an extra record that make the image larger
    const char* refusal;        // null: accepted
  } const cases[] = {
      {"the largest counts", 0xFFFF, 0xFFFF, {}, 0, "larger than the image"},
      {"the largest counts, the divide map reaching them",
       0xFFFF,
       0xFFFF,
       {{0x7FFF, 0x7FFF}},
       0,
       "larger than"},
      {"one column past the small grid", 65, 64, {}, 0, "larger than the image"},
      {"the small grid", 64, 64, {}, 0, nullptr},
      {"high bits masked away", 0x10000 + 64, 0x30000 + 64, {}, 0, nullptr},
      {"a small grid holding every block", 4, 4, {{3, 3}, {1, 2}}, 0, nullptr},
      {"a block one column past a small grid", 4, 4, {{4, 0}}, 0, "does not hold"},
      {"a block one row past a small grid", 4, 4, {{0, 4}}, 0, "does not hold"},
      {"a block before the grid", 4, 4, {{-1, 0}}, 0, "before the block grid"},
      {"a block past the masked count", 0x10000 + 2, 2, {{2, 0}}, 0, "does not hold"},
      {"a larger grid reached by its blocks in a larger image", 90, 90, {{89, 89}}, 9000, nullptr},
      {"a larger grid reached on one side only", 90, 90, {{89, 0}}, 9000, "reaches past"},
      {"a larger grid whose blocks stop short", 90, 90, {{60, 60}}, 9000, "reaches past"},
      {"a larger grid reached by its blocks in a smaller image",
       90,
       90,
       {{89, 89}},
       4000,
       "larger than the image"},
      {"a long thin grid reached by its blocks", 200, 2, {{199, 1}}, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutFiles::LayoutWriter writer;
    LayoutFiles::Settings settings;
    settings.blockCount = {c.x, 1, c.z};
    writer.AddSettings(settings);
    const LayoutFiles::RecordRef instance = Place(writer, Kind::kNull, "one");
    writer.AddDivideMap("block", 0, 0, 0, {instance});
    for (const Block& b : c.blocks) writer.AddDivideMap("far", b.x, 0, b.z, {instance});
    if (c.padding != 0)
      writer.AddRecord(LayoutFiles::ClassPath::kPrt, "padding", LayoutFiles::Bytes(c.padding, 0), {}, false);
    Held<ResourceNode> node(MakeLayoutNode(writer.Write()));
    ASSERT_NE(node.Get(), nullptr);
    L::ILayoutManager* manager = LayApi::GetLayoutSystem()->CreateLayoutManager();
    ASSERT_NE(manager, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager->SetupFromResource(node.Get(), nullptr), c.refusal == nullptr);
    const std::string logged = testing::internal::GetCapturedStderr();
    const std::string& error = dynamic_cast<L::LayoutManager*>(manager)->GetSetupError();
    if (c.refusal == nullptr) {
      EXPECT_TRUE(error.empty()) << error;
      EXPECT_TRUE(manager->RebuildBlock(Lay::LayoutBlockCoordinate{0, 0, 0}));
      for (const Block& b : c.blocks)
        EXPECT_TRUE(
            manager->RebuildBlock(Lay::LayoutBlockCoordinate{std::int16_t(b.x), 0, std::int16_t(b.z)}));
    } else {
      EXPECT_NE(error.find("block grid"), std::string::npos) << error;
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
      EXPECT_NE(logged.find(error), std::string::npos) << logged;
      EXPECT_EQ(manager->GetBaseObjectCount(), 0);
    }
    LayApi::GetLayoutSystem()->DestroyLayoutManager(manager);
  }
}

TEST_F(LayoutFixture, TheSoundImageSetsUpAndIsCheckedOnce) {
  SmallImage image;
  Held<ResourceNode> node(MakeLayoutNode(image.file));
  auto* layout = dynamic_cast<LayResource::LayResourceNode*>(node.Get());
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->GetType(), LayResource::GetLayoutTypeCode());
  EXPECT_EQ(LayResource::GetLayoutTypeCode(), 0x006C7962u);
  EXPECT_TRUE(layout->CheckImage());
  // Damage after the check is not seen again: the check ran once (the
  // manager still reads every record through the bounds-checked view).
  const std::vector<std::uint8_t> before(layout->GetData(), layout->GetData() + layout->GetSize());
  EXPECT_TRUE(layout->CheckImage());
  EXPECT_EQ(std::memcmp(before.data(), layout->GetData(), before.size()), 0);  // nothing rewritten
  L::ILayoutManager* manager = LayApi::GetLayoutSystem()->CreateLayoutFromResource(node.Get(), nullptr);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(std::memcmp(before.data(), layout->GetData(), before.size()), 0);
  EXPECT_EQ(manager->GetResourceNode(), node.Get());
  LayApi::GetLayoutSystem()->DestroyLayoutManager(manager);
}

TEST_F(LayoutFixture, EitherHeaderByteOrderGivesTheSameLayout) {
  SmallImage image;
  const LayoutFiles::Bytes native = image.writer.Write(LayoutFiles::HeaderOrder::kNative);
  const LayoutFiles::Bytes swapped = image.writer.Write(LayoutFiles::HeaderOrder::kSwapped);
  ASSERT_EQ(swapped[12], 1);
  Held<ResourceNode> a(MakeLayoutNode(native));
  Held<ResourceNode> b(MakeLayoutNode(swapped));
  const auto* na = dynamic_cast<LayResource::LayResourceNode*>(a.Get());
  const auto* nb = dynamic_cast<LayResource::LayResourceNode*>(b.Get());
  ASSERT_TRUE(na != nullptr && nb != nullptr);
  // The fixed header equals the native one except for its marker byte.
  EXPECT_EQ(std::memcmp(na->GetData(), nb->GetData(), 12), 0);
  EXPECT_EQ(std::memcmp(na->GetData() + 13, nb->GetData() + 13, na->GetSize() - 13), 0);
  EXPECT_EQ(nb->GetData()[12], 1);
  EXPECT_NE(Load(swapped), nullptr);
}

TEST_F(LayoutFixture, NodesHoldTheirBytesAsGivenOrInPlace) {
  SmallImage image;
  LayoutFiles::Bytes swapped = image.writer.Write(LayoutFiles::HeaderOrder::kSwapped);
  const LayoutFiles::Bytes original = swapped;
  {
    LayResource::LayResourceNode copy("c", LayResource::GetLayoutTypeCode(), swapped.data(),
                                      static_cast<std::uint32_t>(swapped.size()), false);
    EXPECT_NE(copy.GetData(), swapped.data());
    EXPECT_EQ(swapped, original);  // the caller's bytes stay as they were
  }
  {
    LayResource::LayResourceNode inPlace("p", LayResource::GetLayoutTypeCode(), swapped.data(),
                                         static_cast<std::uint32_t>(swapped.size()), true);
    EXPECT_EQ(inPlace.GetData(), swapped.data());
    EXPECT_NE(swapped, original);  // the header was fixed in the caller's buffer
  }
  LayResource::LayoutResourceNodeFactory factory;
  ResourceNode* made = nullptr;
  ASSERT_TRUE(factory.Create(&made, LayResource::GetLayoutTypeCode(), "e", swapped.data(), 0, nullptr));
  Held<ResourceNode> empty(made);
  EXPECT_EQ(dynamic_cast<LayResource::LayResourceNode*>(made)->GetData(), nullptr);
  EXPECT_FALSE(dynamic_cast<LayResource::LayResourceNode*>(made)->CheckImage());
  // A node of another type code is not a layout.
  ASSERT_TRUE(factory.Create(&made, 0x12345678u, "o", original.data(),
                             static_cast<std::uint32_t>(original.size()), nullptr));
  Held<ResourceNode> other(made);
  L::ILayoutManager* manager = LayApi::GetLayoutSystem()->CreateLayoutManager();
  EXPECT_FALSE(manager->SetupFromResource(other.Get(), nullptr));
  EXPECT_FALSE(manager->SetupFromResource(empty.Get(), nullptr));
  EXPECT_FALSE(manager->SetupFromResource(nullptr, nullptr));
  LayApi::GetLayoutSystem()->DestroyLayoutManager(manager);
}

TEST_F(LayoutFixture, IsKindOfWalksABoundedChain) {
  SmallImage image;
  image.Put(image.writer.ClassOffset(LayoutFiles::ClassPath::kRoot) + 16,
            image.writer.ClassOffset(LayoutFiles::ClassPath::kInstance));
  // Set up the intact image, then ask about the cyclic one through a manager
  // whose image is the damaged copy: the walk ends.
  L::LayoutManager manager(nullptr);
  const Yorb::Misc::InPlace region(image.file.data() + kHeader, image.file.size() - kHeader);
  EXPECT_FALSE(manager.Setup(region, nullptr));
  LayoutFiles::LayoutWriter intact;
  const LayoutFiles::RecordRef one = Place(intact, Kind::kNull, "one");
  LayoutFiles::Bytes file = intact.Write();
  L::LayoutManager reader(nullptr);
  ASSERT_TRUE(reader.Setup(Yorb::Misc::InPlace(file.data() + kHeader, file.size() - kHeader), nullptr));
  const std::uint8_t* record = reader.GetImage().Base() + intact.RecordOffset(one);
  EXPECT_TRUE(reader.IsKindOf(record, "RefObjects/InstanceObject"));
  EXPECT_TRUE(reader.IsKindOf(record, "Root/RootObject"));
  EXPECT_FALSE(reader.IsKindOf(record, "BaseObjects/BaseObject"));
  // Now loop the chain in place: the walk stops after a bounded number of steps.
  LayoutFiles::PutU32(file, kHeader + intact.ClassOffset(LayoutFiles::ClassPath::kRoot) + 16,
                      intact.ClassOffset(LayoutFiles::ClassPath::kInstance));
  EXPECT_FALSE(reader.IsKindOf(record, "Nowhere/Class"));
}

}  // namespace
