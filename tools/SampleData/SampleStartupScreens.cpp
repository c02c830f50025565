#include "tools/SampleData/SampleStartupScreens.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tools/Font/FontWriter.h"
#include "tools/Image/ImageFiles.h"
#include "tools/SampleData/SampleToolkitStyle.h"
#include "tools/UiMarkup/DialogFormMarkup.h"
#include "tools/UiMarkup/FormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace SampleData {

namespace {

using Tools::UiMarkup::MarkupElement;

constexpr char kStartupToolkitFolder[] = "client/tovi/";
constexpr char kRatingFormPath[] = "client/tovi/system/common/ESRB.form";
constexpr char kLogoFormPath[] = "client/tovi/system/common/YorbLogoPhaseHd.form";
constexpr char kLoadingFormPath[] = "client/tovi/system/common/NowLoading.form";
constexpr char kOkDialogPath[] = "client/tovi/system/errordialog/ErrorDialogOk.form";
constexpr char kYesNoDialogPath[] = "client/tovi/system/errordialog/ErrorDialogYesNo.form";
constexpr char kMessageDialogPath[] = "client/tovi/system/errordialog/ErrorDialogMsg.form";
constexpr char kCandidateListPath[] = "client/tovi/system/ime/TalmereCandidateList.form";
constexpr char kLogoFrameFormat[] = "client/tovi/system/common/yorblogo/YorbLogoPhaseHd_%d.win32.gtex";
constexpr char kCandidateItemPrefix[] = "ListBoxItem_Ime_";
constexpr int kCandidateSlots = 9;
// GTEX pixel format of 32-bit texels stored B, G, R, A.
constexpr std::uint8_t kGtexArgb32 = 4;

// B, G, R, A.
struct Texel {
  std::uint8_t b, g, r, a;
};

std::string WriteStartupForm(const MarkupElement& root) {
  std::string text;
  std::string error;
  if (!Tools::UiMarkup::WriteMarkupDocument(root, &text, &error)) return std::string();
  return text;
}

MarkupElement RatingForm() {
  MarkupElement window = Tools::UiMarkup::MakeWindow("Window_ESRB");
  // The window's elements take their skins from the rating screen's own
  // style file, whose skin file registers the card's picture; the picture
  // takes the card's style.
  window.Set("HorizontalAlignment", "Stretch")
      .Set("VerticalAlignment", "Stretch")
      .Set("ToviStyleFile", kRatingStyleName);
  MarkupElement& border = window.Add("Border");
  border.Set("Name", "Border_ESRB")
      .Set("Width", std::to_string(kRatingCardWidth))
      .Set("Height", std::to_string(kRatingCardHeight))
      .Set("HorizontalAlignment", "Center")
      .Set("VerticalAlignment", "Center")
      .Set("RenderTransformOrigin", "0.5,0.5");
  // The screen's scale reaches the drawing through the border's own scale
  // transform, about the card's centre, so the scaled card stays centred.
  border.Add("Border.RenderTransform").Add("ScaleTransform");
  border.Add("Image")
      .Set("Name", "Image_ESRB")
      .Set("ToviStyle", kRatingCardSkin)
      .Set("Width", std::to_string(kRatingCardWidth))
      .Set("Height", std::to_string(kRatingCardHeight));
  return window;
}

MarkupElement LogoForm() {
  MarkupElement window = Tools::UiMarkup::MakeWindow("Window_Logo");
  // The picture takes the logo's style from the logo's own style file: its
  // skin plays the frames, so the window actor draws each frame's texture
  // in turn where the picture lies.
  window.Set("HorizontalAlignment", "Stretch")
      .Set("VerticalAlignment", "Stretch")
      .Set("ToviStyleFile", kLogoStyleName);
  MarkupElement& border = window.Add("Border");
  border.Set("Name", "Border_Logo")
      .Set("Width", std::to_string(kLogoFrameWidth))
      .Set("Height", std::to_string(kLogoFrameHeight))
      .Set("HorizontalAlignment", "Center")
      .Set("VerticalAlignment", "Center");
  border.Add("Image")
      .Set("Name", "Image_Logo")
      .Set("ToviStyle", kLogoSkin)
      .Set("Width", std::to_string(kLogoFrameWidth))
      .Set("Height", std::to_string(kLogoFrameHeight));
  return window;
}

MarkupElement LoadingForm() {
  MarkupElement window = Tools::UiMarkup::MakeWindow("Window_NowLoading");
  window.Set("HorizontalAlignment", "Right").Set("VerticalAlignment", "Bottom");
  window.Add("TextBlock").Set("Name", "TextBlock_NowLoading").SetText("Now Loading...");
  return window;
}

MarkupElement DialogForm(const char* windowName, std::vector<Tools::UiMarkup::DialogButtonMarkup> buttons) {
  Tools::UiMarkup::DialogFormMarkup form;
  form.windowName = windowName;
  form.messageName = "TextBox_ErrorMessage";
  form.buttons = std::move(buttons);
  return Tools::UiMarkup::MakeDialogForm(form);
}

MarkupElement CandidateListForm() {
  MarkupElement window = Tools::UiMarkup::MakeWindow("Window_ImeCandidate");
  MarkupElement& panel = window.Add("StackPanel");
  MarkupElement& list = panel.Add("ListBox");
  list.Set("Name", "ListBox_Ime");
  for (int slot = 1; slot <= kCandidateSlots; ++slot) {
    MarkupElement& item = list.Add("ListBoxItem");
    item.Set("Name", kCandidateItemPrefix + std::to_string(slot));
    MarkupElement& button = item.Add("Button");
    button.Set("Name", "TemplateButton_ImeCandidate");
    button.Add("Label").Set("Name", "TemplateLabel_ImeCandidateString");
  }
  MarkupElement& pages = panel.Add("StackPanel");
  pages.Set("Orientation", "Horizontal");
  pages.Add("Label").Set("Name", "Label_ImeCandidatePageNum");
  pages.Add("Label").Set("Name", "Label_ImeCandidatePageSize");
  return window;
}

struct FormRow {
  const char* path;
  std::function<MarkupElement()> make;
  std::vector<StartupFormName> names;
};

const std::vector<FormRow>& FormRows() {
  static const std::vector<FormRow> rows = {
      {kRatingFormPath, RatingForm, {{"Border", "Border_ESRB"}}},
      {kLoadingFormPath, LoadingForm, {{"Window", "Window_NowLoading"}}},
      {kLogoFormPath, LogoForm, {{"Window", "Window_Logo"}, {"Image", "Image_Logo"}}},
      {kMessageDialogPath,
       [] { return DialogForm("Window_ErrorDialogMsg", {}); },
       {{"TextBlock", "TextBox_ErrorMessage"}}},
      {kOkDialogPath,
       [] {
         return DialogForm("Window_ErrorDialogOk", {{"Button_Ok", "OK"}});
       },
       {{"TextBlock", "TextBox_ErrorMessage"}, {"Button", "Button_Ok"}}},
      {kYesNoDialogPath,
       [] {
         return DialogForm("Window_ErrorDialogYesNo", {{"Button_Yes", "Yes"}, {"Button_No", "No"}});
       },
       {{"TextBlock", "TextBox_ErrorMessage"}, {"Button", "Button_Yes"}, {"Button", "Button_No"}}},
      {kCandidateListPath,
       CandidateListForm,
       {{"ListBox", "ListBox_Ime"},
        {"ListBoxItem", "ListBoxItem_Ime_1"},
        {"ListBoxItem", "ListBoxItem_Ime_9"},
        {"Label", "Label_ImeCandidatePageNum"},
        {"Label", "Label_ImeCandidatePageSize"}}},
  };
  return rows;
}

const FormRow* FindFormRow(const std::string& path) {
  for (const FormRow& row : FormRows()) {
    if (path == row.path) return &row;
  }
  return nullptr;
}

const FontTool::WrittenGlyph* GlyphOf(const FontTool::BuiltFont& font, char c) {
  const auto glyph =
      std::find_if(font.glyphs.begin(), font.glyphs.end(), [c](const FontTool::WrittenGlyph& g) {
        return g.code == static_cast<char32_t>(static_cast<unsigned char>(c));
      });
  return glyph == font.glyphs.end() ? nullptr : &*glyph;
}

std::int32_t TextWidth(const FontTool::BuiltFont& font, const std::string& text) {
  std::int32_t width = 0;
  for (char c : text) {
    if (const FontTool::WrittenGlyph* glyph = GlyphOf(font, c)) width += glyph->advance;
  }
  return width;
}

std::uint8_t BlendChannel(std::uint8_t under, std::uint8_t over, int cover) {
  return static_cast<std::uint8_t>((under * (255 - cover) + over * cover) / 255);
}

// Draws `text` centred on row `top` with the glyphs' coverage (scaled by
// `strength`, 0 to 255) blending `ink` over the texels.
void DrawCentredText(std::vector<Texel>& texels, std::uint32_t width, std::uint32_t height,
                     const FontTool::BuiltFont& font, std::size_t atlasWidth, const std::string& text,
                     std::int32_t top, Texel ink, int strength) {
  std::int32_t penX = (static_cast<std::int32_t>(width) - TextWidth(font, text)) / 2;
  for (char c : text) {
    const FontTool::WrittenGlyph* glyph = GlyphOf(font, c);
    if (glyph == nullptr) continue;
    if (glyph->texture >= 0 && static_cast<std::size_t>(glyph->texture) < font.atlases.size()) {
      const Bytes& atlas = font.atlases[static_cast<std::size_t>(glyph->texture)];
      for (std::int32_t gy = 0; gy < glyph->height; ++gy) {
        for (std::int32_t gx = 0; gx < glyph->width; ++gx) {
          const std::int32_t x = penX + glyph->x + gx;
          const std::int32_t y = top + glyph->y + gy;
          if (x < 0 || y < 0 || x >= static_cast<std::int32_t>(width) ||
              y >= static_cast<std::int32_t>(height))
            continue;
          const std::size_t from = (static_cast<std::size_t>(glyph->texelY + gy) * atlasWidth +
                                    static_cast<std::size_t>(glyph->texelX + gx)) *
                                       4 +
                                   static_cast<std::size_t>(glyph->channel);
          if (from >= atlas.size()) continue;
          const int cover = atlas[from] * strength / 255;
          Texel& t = texels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
          t.b = BlendChannel(t.b, ink.b, cover);
          t.g = BlendChannel(t.g, ink.g, cover);
          t.r = BlendChannel(t.r, ink.r, cover);
        }
      }
    }
    penX += glyph->advance;
  }
}

Bytes WriteGtexImage(const std::vector<Texel>& texels, std::uint32_t width, std::uint32_t height) {
  ImageFiles::GtexDescription gtex;
  gtex.format = kGtexArgb32;
  gtex.levels = 1;
  gtex.width = static_cast<std::uint16_t>(width);
  gtex.height = static_cast<std::uint16_t>(height);
  gtex.pixels.reserve(texels.size() * 4);
  for (const Texel& t : texels) gtex.pixels.insert(gtex.pixels.end(), {t.b, t.g, t.r, t.a});
  gtex.table = {{0, static_cast<std::uint32_t>(gtex.pixels.size())}};
  return ImageFiles::WriteGtex(gtex);
}

using StartupNode = Component::Xml::DOM_Node;

std::string NodeAttribute(const StartupNode& node, const char* name) {
  return node.GetAttribute(Yorb::Misc::Utf8String(name)).ToStdString();
}

bool IsStartupElement(const StartupNode& node, const char* tag) {
  return node.IsElement() && node.GetName().Equals(tag);
}

void CollectNames(const StartupNode& node, std::multimap<std::string, std::string>* names) {
  if (node.IsElement()) {
    const std::string name = NodeAttribute(node, "Name");
    if (!name.empty()) names->emplace(name, node.GetName().ToStdString());
  }
  for (const StartupNode* child : node.GetChildren()) CollectNames(*child, names);
}

}  // namespace

std::vector<StartupForm> StartupForms() {
  std::vector<StartupForm> forms;
  for (const FormRow& row : FormRows()) forms.push_back({row.path, row.names});
  std::sort(forms.begin(), forms.end(),
            [](const StartupForm& a, const StartupForm& b) { return a.path < b.path; });
  return forms;
}

std::string RatingCardPath() {
  return std::string(kStartupToolkitFolder) + "system/common/ESRB.win32.gtex";
}

std::string LogoFramePath(std::int32_t n) {
  char path[128];
  std::snprintf(path, sizeof path, kLogoFrameFormat, n);
  return path;
}

std::string MakeStartupFormDocument(const std::string& path) {
  const FormRow* row = FindFormRow(path);
  return row != nullptr ? WriteStartupForm(row->make()) : std::string();
}

Bytes MakeRatingCard(const FontTool::BuiltFont& font, std::size_t atlasWidth) {
  constexpr std::uint32_t w = kRatingCardWidth, h = kRatingCardHeight;
  constexpr std::uint32_t kFrame = 8;
  // A white card in a dark frame, a grey band at its foot, "SAMPLE DATA" on
  // two lines: neutral, no rating body's mark.
  std::vector<Texel> texels(static_cast<std::size_t>(w) * h, Texel{250, 250, 250, 255});
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const bool frame = x < kFrame || y < kFrame || x >= w - kFrame || y >= h - kFrame;
      const bool band = y >= h - 80 && y < h - kFrame;
      if (frame)
        texels[y * w + x] = Texel{30, 30, 30, 255};
      else if (band)
        texels[y * w + x] = Texel{200, 200, 200, 255};
    }
  }
  const Texel ink{20, 20, 20, 255};
  const std::int32_t line = font.lineHeight > 0 ? font.lineHeight : 32;
  const std::int32_t top = static_cast<std::int32_t>(h - 80) / 2 - line;
  DrawCentredText(texels, w, h, font, atlasWidth, "SAMPLE", top, ink, 255);
  DrawCentredText(texels, w, h, font, atlasWidth, "DATA", top + line, ink, 255);
  DrawCentredText(texels, w, h, font, atlasWidth, "Corvane",
                  static_cast<std::int32_t>(h) - 80 + (72 - line) / 2, ink, 255);
  return WriteGtexImage(texels, w, h);
}

Bytes MakeLogoFrame(const FontTool::BuiltFont& font, std::size_t atlasWidth, std::int32_t n) {
  constexpr std::uint32_t w = kLogoFrameWidth, h = kLogoFrameHeight;
  // The word mark fades in from black: frame n has n / (count - 1) of its
  // ink.
  std::vector<Texel> texels(static_cast<std::size_t>(w) * h, Texel{0, 0, 0, 255});
  const int strength = std::clamp(n, 0, kLogoFrameCount - 1) * 255 / (kLogoFrameCount - 1);
  const std::int32_t line = font.lineHeight > 0 ? font.lineHeight : 32;
  DrawCentredText(texels, w, h, font, atlasWidth, "Corvane", (static_cast<std::int32_t>(h) - line) / 2,
                  Texel{255, 255, 255, 255}, strength);
  return WriteGtexImage(texels, w, h);
}

void AppendStartupScreenFiles(const FontTool::BuiltFont& font, std::size_t atlasWidth,
                              std::vector<SampleFile>* files) {
  for (const FormRow& row : FormRows()) {
    SampleFile form;
    form.path = row.path;
    form.kind = FileKind::kToolkitForm;
    const std::string text = WriteStartupForm(row.make());
    form.bytes.assign(text.begin(), text.end());
    files->push_back(std::move(form));
  }
  SampleFile card;
  card.path = RatingCardPath();
  card.kind = FileKind::kTexture;
  card.bytes = MakeRatingCard(font, atlasWidth);
  card.expect.width = kRatingCardWidth;
  card.expect.height = kRatingCardHeight;
  files->push_back(std::move(card));
  for (std::int32_t n = 0; n < kLogoFrameCount; ++n) {
    SampleFile frame;
    frame.path = LogoFramePath(n);
    frame.kind = FileKind::kTexture;
    frame.bytes = MakeLogoFrame(font, atlasWidth, n);
    frame.expect.width = kLogoFrameWidth;
    frame.expect.height = kLogoFrameHeight;
    files->push_back(std::move(frame));
  }
}

bool KindOfStartupScreenPath(const std::string& path, FileKind* kind) {
  if (FindFormRow(path) != nullptr) {
    *kind = FileKind::kToolkitForm;
    return true;
  }
  if (path == RatingCardPath()) {
    *kind = FileKind::kTexture;
    return true;
  }
  for (std::int32_t n = 0; n < kLogoFrameCount; ++n) {
    if (path == LogoFramePath(n)) {
      *kind = FileKind::kTexture;
      return true;
    }
  }
  return false;
}

std::string CheckStartupForm(const std::string& path, const Bytes& bytes) {
  const FormRow* row = FindFormRow(path);
  if (row == nullptr) return "is no start-up form";
  Component::Xml::DOMParser parser;
  if (parser.Parse(reinterpret_cast<const char*>(bytes.data()), static_cast<std::int32_t>(bytes.size())) !=
      Component::Xml::DOMParser::kOk) {
    return "does not parse as XML";
  }
  const StartupNode* root = parser.GetDocument()->GetFirstChild();
  while (root != nullptr && !root->IsElement()) root = root->GetNextSibling();
  if (root == nullptr || !IsStartupElement(*root, "Window")) return "has no Window at its root";
  std::multimap<std::string, std::string> names;
  CollectNames(*root, &names);
  for (const StartupFormName& wanted : row->names) {
    const auto range = names.equal_range(wanted.name);
    if (range.first == range.second) return std::string("has no element named ") + wanted.name;
    if (std::none_of(range.first, range.second,
                     [&](const auto& entry) { return entry.second == wanted.type; }))
      return std::string("names ") + wanted.name + " on no " + wanted.type;
  }
  return std::string();
}

}  // namespace SampleData
