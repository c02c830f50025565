#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Component/source/Tovi/Utility/StyleResources.h"
#include "tests/Component/source/Tovi/Utility/StyleFileWriting.h"

namespace Tovi::Utility::style_file_threads_test {

namespace UM = Tools::UiMarkup;

class StyleFileThreadsTest : public ToolkitFileTest {
 protected:
  void TearDown() override {
    FinalizeThreadRegistries();
    ToolkitFileTest::TearDown();
  }
};

// The main thread's toolkit and the scene thread's renderer each load their
// own copy of the same files and share nothing.
TEST_F(StyleFileThreadsTest, EachThreadAcquiresItsOwnCopy) {
  UM::SkinFileMarkup skins;
  skins.AddImageSkin("Face", "ui/face.png");
  WriteToolkit("ui/t.skin", MarkupText(skins.Root()));
  UM::StyleFileMarkup styles("ui/t.skin");
  UM::MarkupElement& widget = styles.AddWidget("W");
  UM::StyleFileMarkup::AddProperty(UM::StyleFileMarkup::AddFrame(UM::StyleFileMarkup::AddStyle(widget, "s")),
                                   {"SkinNormal", "Face"});
  WriteToolkit("ui/t.style", MarkupText(styles.Root()));

  const StyleResources* mainFile = &AcquireStyleResources("ui/t.style");
  const Skin* mainSkin = mainFile->GetSkins()->FindSkin("Face");
  const StyleResources* otherFile = nullptr;
  const Skin* otherSkin = nullptr;
  const Skin* otherProperty = nullptr;
  std::thread other([&] {
    const StyleResources& file = AcquireStyleResources("ui/t.style");
    otherFile = &file;
    otherSkin = file.GetSkins()->FindSkin("Face");
    otherProperty = file.FindWidget("W")->FindStyle("s")->FindParts("Frame")->FindProperty("SkinNormal").skin;
    ReleaseStyleResources("ui/t.style");
    FinalizeThreadRegistries();
  });
  other.join();
  EXPECT_NE(otherFile, mainFile);
  EXPECT_NE(otherSkin, nullptr);
  EXPECT_NE(otherSkin, mainSkin);
  EXPECT_EQ(otherProperty, otherSkin);
  // The other thread's release left this thread's copy alone.
  EXPECT_EQ(mainFile->GetReferenceCount(), 1);
  EXPECT_EQ(mainFile->FindWidget("W")->FindStyle("s")->FindParts("Frame")->FindProperty("SkinNormal").skin,
            mainSkin);
}

}  // namespace Tovi::Utility::style_file_threads_test
