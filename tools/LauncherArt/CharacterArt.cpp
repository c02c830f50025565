#include "tools/LauncherArt/CharacterArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace LauncherArt {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

struct Colour {
  int r, g, b;
};

std::uint32_t Pack(Colour c) {
  auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
  return kOpaque | (clamp(c.r) << 16) | (clamp(c.g) << 8) | clamp(c.b);
}

Colour Mix(Colour a, Colour b, double t) {
  return {static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
          static_cast<int>(a.b + (b.b - a.b) * t)};
}

// How a preset looks: the race's backdrop, skin and garment colours and its
// build; the form (male or female) changes shoulders and hair.
struct Look {
  Colour backdrop;
  Colour skin;
  Colour garment;
  Colour hair;
  double height;  // share of the picture the figure fills
  double width;   // shoulder width scale
  bool pointedEars;
  bool female;
};

Look LookOf(int preset) {
  static const Look kRaces[5] = {
      {{58, 96, 160}, {236, 200, 170}, {170, 40, 48}, {92, 60, 30}, 0.80, 1.00, false, false},
      {{44, 130, 88}, {245, 222, 196}, {52, 110, 60}, {230, 210, 120}, 0.86, 0.85, true, false},
      {{150, 92, 44}, {196, 150, 110}, {90, 70, 140}, {40, 30, 30}, 0.66, 1.25, false, false},
      {{120, 60, 140}, {250, 230, 220}, {230, 160, 40}, {200, 90, 150}, 0.60, 0.80, false, false},
      {{40, 120, 140}, {210, 170, 140}, {60, 60, 70}, {240, 240, 240}, 0.84, 0.95, true, false},
  };
  static const int kRaceOfPreset[8] = {0, 0, 1, 1, 2, 2, 3, 4};
  Look look = kRaces[kRaceOfPreset[preset]];
  look.female = preset < 6 ? (preset % 2 == 1) : (preset == 7);
  return look;
}

class Canvas {
 public:
  explicit Canvas(Picture* picture) : p_(picture) {}

  void Plot(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= p_->width || y >= p_->height) return;
    p_->pixels[static_cast<std::size_t>(y) * p_->width + x] = Pack(c);
  }
  void Rect(double x0, double y0, double x1, double y1, Colour c) {
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
      for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) Plot(x, y, c);
  }
  void Ellipse(double cx, double cy, double rx, double ry, Colour c) {
    for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry); ++y) {
      for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx); ++x) {
        double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        if (dx * dx + dy * dy <= 1.0) Plot(x, y, c);
      }
    }
  }
  // A ring between two radii, limited to the angles [from, to] (radians,
  // 0 pointing right, growing clockwise on screen).
  void Arc(double cx, double cy, double inner, double outer, double from, double to, Colour c) {
    for (int y = static_cast<int>(cy - outer); y <= static_cast<int>(cy + outer); ++y) {
      for (int x = static_cast<int>(cx - outer); x <= static_cast<int>(cx + outer); ++x) {
        double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        double r = std::sqrt(dx * dx + dy * dy);
        double a = std::atan2(dy, dx);
        if (r >= inner && r <= outer && a >= from && a <= to) Plot(x, y, c);
      }
    }
  }
  // A filled quadrilateral with horizontal top and bottom edges.
  void Trapezoid(double top, double bottom, double topLeft, double topRight, double bottomLeft,
                 double bottomRight, Colour c) {
    for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y) {
      double t = (y - top) / (bottom - top);
      Rect(topLeft + (bottomLeft - topLeft) * t, y, topRight + (bottomRight - topRight) * t, y + 1, c);
    }
  }
  void Triangle(double x0, double y0, double x1, double y1, double x2, double y2, Colour c) {
    auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
      return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    int minX = static_cast<int>(std::min({x0, x1, x2})), maxX = static_cast<int>(std::max({x0, x1, x2}));
    int minY = static_cast<int>(std::min({y0, y1, y2})), maxY = static_cast<int>(std::max({y0, y1, y2}));
    for (int y = minY; y <= maxY; ++y) {
      for (int x = minX; x <= maxX; ++x) {
        double px = x + 0.5, py = y + 0.5;
        double a = edge(x0, y0, x1, y1, px, py), b = edge(x1, y1, x2, y2, px, py),
               d = edge(x2, y2, x0, y0, px, py);
        if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) Plot(x, y, c);
      }
    }
  }

 private:
  Picture* p_;
};

void DrawBackdrop(Canvas& canvas, Colour top) {
  const Colour bottom{16, 18, 24};
  for (int y = 0; y < kPictureHeight; ++y) {
    canvas.Rect(0, y, kPictureWidth, y + 1, Mix(top, bottom, static_cast<double>(y) / (kPictureHeight - 1)));
  }
  // The floor the figure stands on.
  canvas.Ellipse(kPictureWidth / 2.0, kPictureHeight - 14, 58, 8, Mix(top, bottom, 0.8));
}

void DrawFigure(Canvas& canvas, const Look& look) {
  const double cx = kPictureWidth / 2.0;
  const double feet = kPictureHeight - 14;
  const double tall = kPictureHeight * look.height;
  const double top = feet - tall;
  const double head = tall * 0.11;
  const double headY = top + head;
  const double neck = headY + head;
  const double shoulders = 30 * look.width * (look.female ? 0.85 : 1.0);
  const double waist = neck + tall * 0.36;
  const double hips = shoulders * (look.female ? 0.95 : 0.75);
  const Colour dark = Mix(look.garment, {0, 0, 0}, 0.45);

  // Legs, then the body, arms and head in front of them.
  canvas.Rect(cx - hips * 0.7, waist, cx - 3, feet, dark);
  canvas.Rect(cx + 3, waist, cx + hips * 0.7, feet, dark);
  if (look.female) {
    canvas.Trapezoid(waist - 6, waist + tall * 0.22, cx - hips * 0.8, cx + hips * 0.8, cx - hips * 1.25,
                     cx + hips * 1.25, look.garment);
  }
  canvas.Trapezoid(neck, waist, cx - shoulders, cx + shoulders, cx - hips, cx + hips, look.garment);
  canvas.Trapezoid(neck + 2, waist + 10, cx - shoulders - 10, cx - shoulders, cx - shoulders - 14,
                   cx - shoulders - 4, look.skin);
  canvas.Trapezoid(neck + 2, waist + 10, cx + shoulders, cx + shoulders + 10, cx + shoulders + 4,
                   cx + shoulders + 14, look.skin);
  canvas.Rect(cx - 4, neck - 4, cx + 4, neck + 2, look.skin);
  if (look.female) {
    // Long hair behind the head, falling on both sides of the neck.
    canvas.Ellipse(cx, headY, head * 1.25, head * 1.15, look.hair);
    canvas.Rect(cx - head * 1.25, headY, cx - head * 0.55, neck + 12, look.hair);
    canvas.Rect(cx + head * 0.55, headY, cx + head * 1.25, neck + 12, look.hair);
  }
  if (look.pointedEars) {
    canvas.Triangle(cx - head * 0.8, headY - 2, cx - head * 0.8, headY + 6, cx - head * 2.0, headY - 10,
                    look.skin);
    canvas.Triangle(cx + head * 0.8, headY - 2, cx + head * 0.8, headY + 6, cx + head * 2.0, headY - 10,
                    look.skin);
  }
  canvas.Ellipse(cx, headY, head * 0.9, head, look.skin);
  canvas.Ellipse(cx, headY - head * 0.55, head * 0.95, head * 0.55, look.hair);
  canvas.Ellipse(cx - head * 0.35, headY + head * 0.1, 1.8, 2.2, {20, 20, 30});
  canvas.Ellipse(cx + head * 0.35, headY + head * 0.1, 1.8, 2.2, {20, 20, 30});
}

void DrawQuestionMark(Canvas& canvas) {
  const Colour mark{250, 220, 90};
  const double cx = kPictureWidth / 2.0;
  const double pi = std::acos(-1.0);
  canvas.Arc(cx, 74, 18, 32, -pi, pi * 0.5, mark);
  canvas.Rect(cx - 7, 100, cx + 7, 132, mark);
  canvas.Ellipse(cx, 156, 10, 10, mark);
}

void DrawFrame(Canvas& canvas) {
  const Colour edge{230, 230, 235};
  canvas.Rect(0, 0, kPictureWidth, 2, edge);
  canvas.Rect(0, kPictureHeight - 2, kPictureWidth, kPictureHeight, edge);
  canvas.Rect(0, 0, 2, kPictureHeight, edge);
  canvas.Rect(kPictureWidth - 2, 0, kPictureWidth, kPictureHeight, edge);
}

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

}  // namespace

Picture DrawCharacterPicture(int preset) {
  Picture picture;
  if (preset < 0 || preset >= kPresetCount) return picture;
  picture.width = kPictureWidth;
  picture.height = kPictureHeight;
  picture.pixels.assign(static_cast<std::size_t>(kPictureWidth) * kPictureHeight, kOpaque);
  Canvas canvas(&picture);
  if (preset == kRandomPreset) {
    DrawBackdrop(canvas, {90, 90, 100});
    DrawQuestionMark(canvas);
  } else {
    Look look = LookOf(preset);
    DrawBackdrop(canvas, look.backdrop);
    DrawFigure(canvas, look);
  }
  DrawFrame(canvas);
  return picture;
}

std::vector<std::uint8_t> EncodeBmp32(const Picture& picture) {
  constexpr std::uint32_t kFileHeaderSize = 14;
  constexpr std::uint32_t kInfoHeaderSize = 40;
  constexpr std::uint32_t kBitsPerPixel = 32;
  const auto pixelBytes = static_cast<std::uint32_t>(picture.pixels.size() * sizeof(std::uint32_t));
  std::vector<std::uint8_t> out;
  out.reserve(kFileHeaderSize + kInfoHeaderSize + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  PutU32(out, kFileHeaderSize + kInfoHeaderSize + pixelBytes);
  PutU32(out, 0);
  PutU32(out, kFileHeaderSize + kInfoHeaderSize);
  PutU32(out, kInfoHeaderSize);
  PutU32(out, static_cast<std::uint32_t>(picture.width));
  PutU32(out, static_cast<std::uint32_t>(picture.height));  // positive: bottom row first
  PutU16(out, 1);                                           // planes
  PutU16(out, kBitsPerPixel);
  PutU32(out, 0);  // BI_RGB
  PutU32(out, pixelBytes);
  PutU32(out, 2835);  // 72 dpi
  PutU32(out, 2835);
  PutU32(out, 0);
  PutU32(out, 0);
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x)
      PutU32(out, picture.pixels[static_cast<std::size_t>(y) * picture.width + x]);
  }
  return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace LauncherArt
