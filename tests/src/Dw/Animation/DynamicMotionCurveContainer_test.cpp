#include <gtest/gtest.h>

#include <vector>

#include "src/Dw/Animation/FixedCurves.h"
#include "src/Dw/Animation/MotionCurveContainer.h"

namespace {

namespace A = YORB::Ulka::Engine::Dw::Animation;

std::vector<A::ICurve*> Curves(std::initializer_list<const char*> names) {
  std::vector<A::ICurve*> out;
  for (const char* name : names) out.push_back(new A::ConstantCurve(name, 1.0f));
  return out;
}

TEST(DynamicMotionCurveContainer, NodesWithTheirOwnNamesIdsAndCurves) {
  A::DynamicMotionCurveContainer container;
  container.SetHeaderValue(42.0f);
  container.SetHeaderFlag(true);
  container.AddNode(0, "hip", "Hip_Second", Curves({"tx", "rz", "sy", "qrot", "extra"}));
  container.AddNode(0, 7, "knee", Curves({"ty"}));
  container.AddNode(0, 8, "hip", {});  // the same name again, later
  container.AddNode(1, 3, "arm", Curves({"sx"}));

  EXPECT_EQ(container.GetHeaderValue(), 42.0f);
  EXPECT_TRUE(container.GetHeaderFlag());
  EXPECT_EQ(container.GetStartValue(), 0.0f);
  EXPECT_EQ(container.GetMotionCount(), 2u);
  EXPECT_EQ(container.GetNodeCount(0), 3u);
  EXPECT_EQ(container.GetNodeCount(5), 0u);
  EXPECT_EQ(container.GetNodeId(0, 0), 0xFFFF);  // the named form sets no id
  EXPECT_EQ(container.GetNodeId(0, 1), 7);
  EXPECT_STREQ(container.GetNodeSecondName(0, 0), "Hip_Second");
  EXPECT_STREQ(container.GetNodeSecondName(0, 1), "");  // the id form has none
  EXPECT_STREQ(container.FindSecondNameById(0, 0xFFFF), "Hip_Second");
  EXPECT_EQ(container.FindSecondNameById(0, 99), nullptr);
  EXPECT_EQ(container.FindNode(0, "hip"), 0);  // the lower index wins
  EXPECT_EQ(container.FindNode(0, "none"), A::kNoIndex);
  EXPECT_EQ(container.FindNode(1, "arm"), 0);

  const A::NodeChannels hip = container.GetNodeChannels(0, 0);
  EXPECT_EQ(hip.count, 5);
  // Only translation, Euler and scale channels are flagged.
  EXPECT_EQ(static_cast<std::uint16_t>(hip.flags), 0x0001 | 0x8000 | 0x0020);
  EXPECT_STREQ(hip.curves[3]->GetName(), "qrot");
  const A::NodeChannels empty = container.GetNodeChannels(0, 2);
  EXPECT_EQ(empty.curves, nullptr);
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(container.GetNodeChannels(0, 3).curves, nullptr);  // node = count
  EXPECT_EQ(container.GetNodeName(0, 3), nullptr);
  EXPECT_EQ(container.GetPackedData(), nullptr);
  EXPECT_EQ(container.GetPackedSize(), 0u);
}

TEST(MotionCurveContainer, ConstructEmptiesAndSetNodeGroupRepointsANode) {
  A::MotionCurveContainer container(10.0f, 1, false);
  const std::uint8_t before[4] = {}, after[4] = {};
  A::NodeEntry entry;
  entry.group = before;
  entry.name = "n";
  entry.list.curves = Curves({"tx"});
  container.AddNodeGroup(0, std::move(entry));
  container.SetNodeGroup(0, 0, after);
  EXPECT_EQ(container.GetNode(0, 0)->group, after);
  container.SetNodeGroup(0, 1, before);  // no such node: nothing
  EXPECT_EQ(container.GetNodeCurves(0, 1), nullptr);

  container.Construct(30.0f, 2, true);  // the old node and its curve are gone
  EXPECT_EQ(container.GetMotionCount(), 2u);
  EXPECT_EQ(container.GetNodeCount(0), 0u);
  EXPECT_EQ(container.GetHeaderValue(), 30.0f);
  EXPECT_TRUE(container.GetHeaderFlag());
}

}  // namespace
