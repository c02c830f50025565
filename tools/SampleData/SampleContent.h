#pragma once

// What the sample data set holds, as tables, and the generators that make
// each file's bytes. Every file is made from its table row, the profile and a
// seed taken from its path inside the data set, so the same profile always
// gives the same bytes, wherever it is written and in whatever order.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/SampleData/SampleProfile.h"

namespace SampleData {

using Bytes = std::vector<std::uint8_t>;

enum class FileKind {
  kSettings,
  kFont,
  kTexture,
  kEffectGraphList,
  kCut,
  kRegionTable,
  kLayout,
  kPackage,
  kEffectResource,
  kPhysicsData,
  kSoundBank,  // music, effects, ambience (tools/SampleData/SampleSound.h)
  kCredits,
  kSoundLayout,     // the maps' sound emitters (tools/SampleData/SampleSoundLayout.h)
  kCharaSkeleton,   // a benchmark character's skeleton (tools/SampleData/SampleCharacters.h)
  kMotionPackage,   // a character's or a cut's motions ("btm" entries; tools/SampleData/SampleCharacters.h)
  kCutDataSetList,  // the cut motions a cut's character loads (tools/SampleData/SampleCutMotion.h)
  kGround,          // an outdoor terrain block's ground as physics data (tools/MapData)
  kToolkitStyle,    // the toolkit's default style file (tools/SampleData/SampleToolkitStyle.h)
  kSheetList,       // the main or the scene sheet list (SampleSheets.h, SampleSceneSheets.h)
  kSheetBlock,      // a listed sheet's data, offsets or enable file
  kToolkitForm,   // a start-up screen's, dialog's or overlay's form (tools/SampleData/SampleStartupScreens.h)
  kScriptModule,  // a class script of the script client (tools/SampleData/SampleClientScripts.h)
  kStaticActorTable,  // the script client's static-actor table
};

// What the self-check expects of a file once it is read back.
struct Expectation {
  std::uint32_t width = 0, height = 0;  // textures
  std::string mustDraw;                 // fonts: characters that must have glyphs
  std::uint32_t loadingTicks = 0;       // cuts: length of block 0
  std::uint32_t sceneTicks = 0;         // cuts: length of block 1, the end block
  std::int32_t language = 0;            // settings
  // Layouts: base objects by kind (BG chips, BG parts, lights) and blocks;
  // empty when not known (a check from the manifest).
  std::vector<std::pair<std::int32_t, std::int32_t>> baseObjectsOfKind;
  std::uint32_t blocks = 0;
  std::uint32_t instances = 0;  // placed in the blocks (models and lights)
  std::uint32_t joints = 0;     // skeletons: joints and locators; 0 when not known
  std::uint32_t motions = 0;    // motion packages: motions held; 0 when not known
};

struct SampleFile {
  std::string path;  // inside the data set, "/"-separated
  FileKind kind = FileKind::kSettings;
  Bytes bytes;
  Expectation expect;
};

// The Debian files the fonts come from.
inline constexpr const char kFontFolder[] = "/usr/share/fonts/truetype/dejavu";

// One row of the font table: the file id the font module asks for, the
// TrueType file and the design size.
struct FontRow {
  std::uint32_t fileId;
  const char* ttf;
  std::int32_t designSize;
};
// The four faces of the result and loading screens (face 0 is 0x000C0002).
extern const FontRow kFontTable[4];

// The four cuts, in the order the benchmark plays them.
extern const char* const kCutNames[4];

// The language written to config.ini: English, whose run shows the rating
// screen and the logo before the benchmark (the other three show the logo).
inline constexpr std::int32_t kSampleLanguage = 1;
// Length of each cut's loading block: one cut tick, so it ends at once.
inline constexpr std::uint32_t kLoadingBlockTicks = 1;
// The text every result-screen font must be able to draw.
inline constexpr const char kResultScreenText[] = "SCORE: LOAD TIME: ms 0123456789 Corvane";

// "data/%02X/%02X/%02X/%02X.DAT", the plain layout's path of a file id.
std::string DataFilePath(std::uint32_t fileId);
// The region table's file id; layouts and block packages lie under
// data/03/C1 and data/03/C2.
inline constexpr std::uint32_t kRegionTableFileId = 0x03C00000u;

// "client/cut/<name>/<name>.bin".
std::string CutFilePath(const std::string& name);
// CRC-32 of the path inside the data set: the seed of its generator.
std::uint32_t SeedOf(const std::string& path);

// Every file of the profile, in path order. False with a message naming the
// file when one cannot be made (a missing TrueType file, a glyph that does
// not fit).
bool MakeSampleFiles(const Profile& profile, std::vector<SampleFile>* files, std::string* error);

// The single generators (public for the tests).
Bytes MakeSettings(std::int32_t language);
Bytes MakeEffectGraphList();
Bytes MakeCut(std::uint32_t loadingTicks, std::uint32_t sceneTicks);

}  // namespace SampleData
