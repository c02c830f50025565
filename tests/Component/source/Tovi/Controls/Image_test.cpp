#include "Component/source/Tovi/Controls/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Media/TalmereImageSource.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/Controls/TemplateRootDouble.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace Tovi::Controls::image_test {

using ::Tovi::Test::TemplateRootDouble;
using ::Tovi::Test::TemplateRootHost;
using Yorb::Misc::Utf8String;

// A desktop with a recording host: the desktop's template root is where
// image sources hold their textures.
class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override { InputElement::SetThreadDesktop(&desktop_); }
  void TearDown() override {
    InputElement::SetThreadDesktop(nullptr);
    InstallThreadContext().GetMeasureQueue().clear();
    InstallThreadContext().GetArrangeQueue().clear();
  }
  TemplateRootDouble& Root() {
    GetRootDrawingContext();
    return *host_.RootOf(&desktop_);
  }
  // What the image draws at `width` by `height`, into a root of its own.
  static std::vector<std::string> Drawn(Image& image, float width, float height) {
    image.SetSkinSize(Size{});
    image.Measure(Size{width, height});
    image.Arrange(RectTemplate<float>{0.0f, 0.0f, width, height});
    FrameworkElement::ProcessSizeQueues();
    TemplateRootDouble context;
    image.OnRender(context);
    return context.calls;
  }

  TemplateRootHost host_;
  ::Tovi::Test::ProbeDesktop desktop_;
};

TEST_F(ImageTest, SourceHoldsEachIdOnceAndLetsItGo) {
  {
    Media::TalmereImageSource source;
    source.SetImageNumber(7);
    source.SetImageNumber(7);
    EXPECT_EQ("7", std::string(source.GetSource().GetBuffer()));
    EXPECT_EQ(1, Root().HoldsOf(7)) << "the same id again is nothing";
    source.SetImageNumber(9);
    EXPECT_EQ(0, Root().HoldsOf(7)) << "a new id lets the old one go";
    EXPECT_EQ(1, Root().HoldsOf(9));
    source.SetImageNumber(-1);
    EXPECT_EQ(0, Root().HoldsOf(9)) << "-1 releases the held id";
    source.SetImageNumber(4);
  }
  EXPECT_EQ(0, Root().HoldsOf(4)) << "a source that goes lets its texture go";
  EXPECT_EQ(Root().acquired, Root().released);
  const std::vector<std::string> expected = {"acquire 7", "acquire 9", "release 7",
                                             "release 9", "acquire 4", "release 4"};
  EXPECT_EQ(expected, Root().calls);
}

TEST_F(ImageTest, SourceLetsGoOnlyOfWhatItHeld) {
  InputElement::SetThreadDesktop(nullptr);
  {
    Media::TalmereImageSource source;
    source.SetImageNumber(6);  // no desktop: nothing held
    EXPECT_STREQ(source.GetSource().GetBuffer(), "6");
    InputElement::SetThreadDesktop(&desktop_);
    EXPECT_EQ(0, Root().acquired);
    source.SetImageNumber(-1);
    EXPECT_EQ(0, Root().released) << "the number it never held is not let go";
    source.SetImageNumber(2);
    source.SetImageNumber(3);
  }
  EXPECT_EQ(Root().acquired, Root().released);
  const std::vector<std::string> expected = {"acquire 2", "acquire 3", "release 2", "release 3"};
  EXPECT_EQ(expected, Root().calls);
}

TEST_F(ImageTest, SourceNameIsTheLatestIdInDecimal) {
  Media::TalmereImageSource source;
  EXPECT_STREQ(source.GetSource().GetBuffer(), "") << "no name before the id first changes";
  source.SetImageNumber(12);
  source.SetImageNumber(-40);
  EXPECT_STREQ(source.GetSource().GetBuffer(), "-40");
  source.SetImageNumber(2147483647);
  EXPECT_STREQ(source.GetSource().GetBuffer(), "2147483647");
  source.SetImageNumber(-1);
  EXPECT_STREQ(source.GetSource().GetBuffer(), "-1");
}

TEST_F(ImageTest, TexturesAreAskedForOnlyOnceInitialised) {
  Image image;
  image.SetTextureId(3);
  image.SetMaskTextureId(5);
  EXPECT_EQ(0, Root().acquired) << "before initialisation the ids are only stored";
  EXPECT_EQ(-1, image.GetTextureSource().GetImageNumber());
  image.OnInitialized();
  EXPECT_EQ(1, Root().HoldsOf(3));
  EXPECT_EQ(1, Root().HoldsOf(5));
  image.SetTextureId(8);
  EXPECT_EQ(0, Root().HoldsOf(3));
  EXPECT_EQ(1, Root().HoldsOf(8));
  image.SetMaskTextureId(-1);
  EXPECT_EQ(0, Root().HoldsOf(5));
}

TEST_F(ImageTest, SourceTextBecomesTheSkinDirectText) {
  Image image;
  EXPECT_TRUE(image.SetValueFromString("Source", Utf8String("skin/frame.png"), Local));
  EXPECT_EQ(std::string("skin/frame.png"), image.GetToviSkinDirect().GetBuffer());
}

TEST_F(ImageTest, DrawsByTheRectanglesThatHaveAWidth) {
  struct Case {
    const char* name;
    int texture;
    int mask;
    RectTemplate<float> draw;
    RectTemplate<float> uv;
    RectTemplate<float> maskUv;
    std::vector<std::string> expected;
  } cases[] = {
      {"no texture draws nothing", -1, 2, {1, 2, 3, 4}, {5, 6, 7, 8}, {}, {}},
      {"zero-width rectangles give the whole area",
       1,
       -1,
       {9, 9, 0, 9},
       {},
       {},
       {"image 1 0,0,40,20 from 0,0,40,20"}},
      {"given rectangles", 1, -1, {2, 3, 10, 5}, {4, 4, 8, 8}, {}, {"image 1 2,3,10,5 from 4,4,8,8"}},
      {"through a mask",
       1,
       2,
       {},
       {4, 4, 8, 8},
       {1, 1, 2, 2},
       {"masked 1 0,0,40,20 from 4,4,8,8 mask 2 1,1,2,2 colour 1,1,1,1"}},
      {"mask without its rectangle",
       1,
       2,
       {},
       {},
       {},
       {"masked 1 0,0,40,20 from 0,0,40,20 mask 2 0,0,40,20 colour 1,1,1,1"}},
  };
  for (const Case& item : cases) {
    Image image;
    image.SetTextureId(item.texture);
    image.SetMaskTextureId(item.mask);
    image.SetDrawRect(item.draw);
    image.SetTextureUVRect(item.uv);
    image.SetMaskTextureUVRect(item.maskUv);
    image.OnInitialized();
    EXPECT_EQ(item.expected, Drawn(image, 40.0f, 20.0f)) << item.name;
  }
  EXPECT_EQ(Root().acquired, Root().released) << "every image let its textures go";
}

TEST_F(ImageTest, IdsAndRectanglesReadAndWriteAsText) {
  Image image;
  EXPECT_TRUE(image.SetValueFromString("TextureId", Utf8String("0x10"), Local));
  EXPECT_EQ(16, image.GetTextureId());
  EXPECT_TRUE(image.SetValueFromString("MaskTextureId", Utf8String("007"), Local));
  EXPECT_EQ(7, image.GetMaskTextureId());
  Utf8String text;
  EXPECT_TRUE(image.GetValueAsString("TextureId", text));
  EXPECT_EQ(std::string("16"), text.GetBuffer());
}

}  // namespace Tovi::Controls::image_test
