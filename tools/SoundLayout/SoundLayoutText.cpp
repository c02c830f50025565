#include "tools/SoundLayout/SoundLayoutText.h"

#include <cstdarg>
#include <cstdio>
#include <type_traits>

namespace Tools::SoundLayout {

namespace {

// Kind numbers of the text's "Type" key.
constexpr int kAmbientKind = 1;
constexpr int kPointKind = 3;
constexpr int kLineKind = 5;
constexpr int kBoxKind = 9;

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
  char buffer[256];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  if (length > 0)
    out.append(buffer, static_cast<std::size_t>(length) < sizeof buffer ? length : sizeof buffer - 1);
}

int Bit(std::uint8_t flags, std::uint8_t mask) {
  return (flags & mask) != 0 ? 1 : 0;
}

void WriteBase(std::string& out, int kind, const Header& h) {
  Append(out, "Type = %d\n", kind);
  Append(out, "Version = %d\n", h.version);
  Append(out, "PointExpansion = %d\n", Bit(h.flags1, 0x02));
  Append(out, "3DFlag = %d\n", Bit(h.flags1, 0x04));
  Append(out, "TopInfinity = %d\n", Bit(h.flags1, 0x08));
  Append(out, "BottomInfinity = %d\n", Bit(h.flags1, 0x10));
  Append(out, "UsefixedDirection = %d\n", Bit(h.flags1, 0x80));
  Append(out, "IsFirstFixedDirection = %d\n", Bit(h.flags2, 0x02));
  Append(out, "UseDistanceFilters = %d\n", Bit(h.flags2, 0x40));
  Append(out, "GroupNo = %d\n", h.group);
  Append(out, "BankID = %d\n", h.bankId);
  Append(out, "LocalID = %d\n", h.localId);
  Append(out, "ABGroupNo = %d\n", h.abGroup);
  out += "\n";
}

void WriteRange(std::string& out, const Range& r) {
  Append(out, "MaxRange = %f\n", r.inner);
  Append(out, "MinRange = %f\n", r.outer);
  Append(out, "Height[0] = %f\n", r.above);
  Append(out, "Height[1] = %f\n", r.below);
  Append(out, "RangeVolume = %f\n", r.rangeVolume);
  Append(out, "Volume = %f\n", r.volume);
  Append(out, "Pitch = %f\n", r.pitch);
  Append(out, "ReverbFac = %f\n", r.reverb);
  Append(out, "DopplerFac = %f\n", r.doppler);
}

void WritePoint(std::string& out, const char* key, const Point3& p) {
  Append(out, "%s = %f %f %f\n", key, p.x, p.y, p.z);
}

void WriteIndexed(std::string& out, int index, const Point3& p) {
  Append(out, "Position[%d] = %f %f %f\n", index, p.x, p.y, p.z);
}

void WriteKind(std::string& out, const AmbientRecord& r) {
  WriteBase(out, kAmbientKind, r.header);
  Append(out, "Volume = %f\n", r.volume);
  Append(out, "Pitch = %f\n", r.pitch);
  Append(out, "ReverbFac = %f\n", r.reverb);
}

void WriteKind(std::string& out, const PointRecord& r) {
  WriteBase(out, kPointKind, r.header);
  WritePoint(out, "Position", r.position);
  WriteRange(out, r.range);
  Append(out, "CenterFac = %f\n", r.centre);
  Append(out, "InteriorFac = %f\n", r.interior);
  Append(out, "Direction = %f\n", r.direction);
}

void WriteKind(std::string& out, const LineRecord& r) {
  WriteBase(out, kLineKind, r.header);
  for (int i = 0; i < 2; ++i) WriteIndexed(out, i, r.points[static_cast<std::size_t>(i)]);
  WriteRange(out, r.range);
}

void WriteKind(std::string& out, const BoxRecord& r) {
  WriteBase(out, kBoxKind, r.header);
  for (int i = 0; i < 4; ++i) WriteIndexed(out, i, r.corners[static_cast<std::size_t>(i)]);
  Append(out, "Height[0] = %f\n", r.above);
  Append(out, "Height[1] = %f\n", r.below);
  Append(out, "ObstacleFac = %f\n", r.obstacle);
  Append(out, "HicutFac = %f\n", r.hicut);
  Append(out, "BlockadeFlag = %d\n", r.blockade & 0x0F);
  Append(out, "FadeRange = %f\n", r.fadeRange);
}

bool IsObstruction(const TextRecord& record) {
  return std::holds_alternative<BoxRecord>(record);
}

}  // namespace

std::string WriteLayoutText(const std::vector<TextPage>& pages) {
  std::string out = "[StartOfSoundLayout]\nSoundLayoutVersion = 0\n\n";
  for (const TextPage& page : pages) {
    out += "[StartOfSoundPage]\n";
    Append(out, "PageID = %d\n", page.id);
    out += "SoundPageVersion = 0\n\n";
    for (const bool obstructions : {false, true}) {
      for (const TextObject& object : page.objects) {
        if (IsObstruction(object.record) != obstructions) continue;
        Append(out, ";-------- SoundObject %d ---------\n", object.id);
        Append(out, "ObjectID = %d\n", object.id);
        std::visit([&out](const auto& record) { WriteKind(out, record); }, object.record);
        out += "[EndOfSoundObject]\n\n";
      }
    }
    out += "[EndOfSoundPage]\n\n";
  }
  out += "[EndOfSoundLayout]\n\n";
  return out;
}

}  // namespace Tools::SoundLayout
