#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "NeutralModelNode.h"
#include "SceneObjectDoubles.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/World.h"

namespace SceneObjectTest = YORB::Ulka::Engine::Fw::SceneObject::SceneObjectTest;
namespace FwTestSupport = YORB::Ulka::Engine::Fw::SceneObject::FwTestSupport;

namespace YORB::Ulka::Engine::Fw::SceneObject::ModelInPlaceTest {

namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace Math = YORB::Ulka::Engine::Math;
using Log = std::vector<std::string>;

// A model node that lives in the model object's fixed block, as the
// renderer's nodes do: it holds only plain values, so the block may go
// without its destructor having run.
class BlockNode final : public FwTestSupport::NeutralModelNode {
 public:
  BlockNode(Log* log, const bool* immediate, bool kept, bool inPlace)
      : NeutralModelNode(false), log_(log), immediate_(immediate), kept_(kept), inPlace_(inPlace) {}
  void AddRef() override {
    log_->push_back("addref");
    ++references;
  }
  void Release() override {
    log_->push_back("release");
    if (--references == 0) {
      // A node that is not destroyed in place goes when its count ends.
      log_->push_back(destructed ? "count ends on a destroyed node" : "count ends");
      if (!destructed) destructed = true;
    }
  }
  bool IsKept() const override { return kept_; }
  bool DestructInPlace() override {
    log_->push_back(std::string("destruct in place, immediate ") + (*immediate_ ? "on" : "off"));
    if (!inPlace_) return false;
    destructed = true;
    return true;
  }

  int references = 0;
  bool destructed = false;

 private:
  Log* log_;
  const bool* immediate_;
  bool kept_;
  bool inPlace_;
};

// Builds every node inside the block the model object hands it, and keeps
// the renderer's immediate-destruction flag.
class BlockCreator : public SO::IModelInstanceCreator {
 public:
  std::size_t GetPartSize(SO::ResourceNode* const*, std::int32_t) override { return sizeof(BlockNode); }
  std::size_t GetWorkingSize(SO::ResourceNode* const*, std::int32_t) override { return 64; }
  void SetNodeBlock(void* block, std::size_t size) override {
    block_ = block;
    size_ = size;
  }
  SO::IModelNode* Build(SO::ResourceNode* const*, std::int32_t, bool, const char*,
                        SO::IReferenceSolver*) override {
    if (block_ == nullptr || size_ < sizeof(BlockNode)) return nullptr;
    last = new (block_) BlockNode(&log, &immediate, kept, inPlace);
    return last;
  }
  void Finish(SO::ResourceNode* const*, std::int32_t, SO::IReferenceSolver*) override {}
  bool SetImmediateDestruction(bool on) override {
    log.push_back(on ? "immediate on" : "immediate off");
    const bool was = immediate;
    immediate = on;
    return was;
  }

  Log log;
  bool immediate = false;
  bool kept = false;
  bool inPlace = true;
  BlockNode* last = nullptr;

 private:
  void* block_ = nullptr;
  std::size_t size_ = 0;
};

class InPlaceWorld : public SO::BaseWorld {
 public:
  InPlaceWorld(SO::IDrawManager* draw, SO::IModelInstanceCreator* creator) {
    SetActorContainer(new SO::ActorContainer(this, draw, creator));
  }
};

TEST(ModelInPlace, ABlockNodeIsDestroyedWhereItStandsUnderTheImmediateFlag) {
  const struct {
    const char* what;
    bool kept;
    bool inPlace;
    bool immediateBefore;
    Log expected;
    int referencesAfter;
  } cases[] = {
      {"flag off before: raised for the destruction, lowered again",
       false,
       true,
       false,
       {"release", "immediate on", "destruct in place, immediate on", "immediate off", "addref", "release"},
       1},
      {"flag on before: stays on",
       false,
       true,
       true,
       {"release", "immediate on", "destruct in place, immediate on", "immediate on", "addref", "release"},
       1},
      {"kept by its builder: not destroyed, its count ends",
       true,
       true,
       false,
       {"release", "release", "count ends"},
       0},
      {"a node outside the block goes by its count",
       false,
       false,
       false,
       {"release", "immediate on", "destruct in place, immediate on", "immediate off", "release",
        "count ends"},
       0},
  };
  for (const auto& c : cases) {
    SceneObjectTest::DrawManagerDouble draw;
    BlockCreator creator;
    creator.kept = c.kept;
    creator.inPlace = c.inPlace;
    InPlaceWorld world(&draw, &creator);
    auto* actor = new SO::Actor("A", 0, world.GetActorContainer());
    SO::ModelObject* model = actor->GetModelObject();
    SO::ResourceNode* none = nullptr;
    ASSERT_TRUE(model->CreateModel(&none, 1, false, 0, true)) << c.what;
    BlockNode* node = creator.last;
    creator.immediate = c.immediateBefore;
    creator.log.clear();
    model->ReleaseModel();
    EXPECT_EQ(creator.log, c.expected) << c.what;
    EXPECT_EQ(creator.immediate, c.immediateBefore) << c.what;
    // The node's storage is still the model's block: readable until it goes.
    EXPECT_EQ(node->references, c.referencesAfter) << c.what;
    EXPECT_TRUE(node->destructed) << c.what;
    delete actor;  // the model object frees its block
  }
}

TEST(ModelInPlace, ARebuildDestroysTheFirstNodeBeforeItsBlockGoes) {
  SceneObjectTest::DrawManagerDouble draw;
  BlockCreator creator;
  InPlaceWorld world(&draw, &creator);
  auto* actor = new SO::Actor("A", 0, world.GetActorContainer());
  SO::ModelObject* model = actor->GetModelObject();
  SO::ResourceNode* none = nullptr;
  ASSERT_TRUE(model->CreateModel(&none, 1, false, 0, true));
  creator.log.clear();
  ASSERT_TRUE(model->CreateModel(&none, 1, false, 0, true));
  // The first node went (in its block) before the second was built.
  const Log firstGoes = {"release",       "immediate on", "destruct in place, immediate on",
                         "immediate off", "addref",       "release"};
  ASSERT_GE(creator.log.size(), firstGoes.size());
  EXPECT_EQ(Log(creator.log.begin(), creator.log.begin() + static_cast<std::ptrdiff_t>(firstGoes.size())),
            firstGoes);
  EXPECT_FALSE(creator.last->destructed);
  delete actor;
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::ModelInPlaceTest
