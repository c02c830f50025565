#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Yorb::File {

// Data files are named by 32-bit file ids. In the plain layout (the one the
// program uses) id 0x0A1B2C3D is data root + "\data\0A\1B\2C\3D.DAT"; in the
// named layout a loaded name table maps the id's high 16 bits to a directory
// and its low 16 bits to a file name.
//
// The roots, the layout switch and the table are process-wide; start-up writes
// them before any other thread reads them.

constexpr const char kDefaultDataRoot[] = "c:\\talmere";
constexpr std::uint8_t kDataLevelLimit = 15;

void SetDataRoot(const Misc::Utf8String& root);
const Misc::Utf8String& GetDataRoot();
void SetUserRoot(const Misc::Utf8String& root);
const Misc::Utf8String& GetUserRoot();
void SetPlainDataLayout(bool plain);
bool IsPlainDataLayout();

// Replaces `out` with the data file's path; in the named layout an id the table
// does not hold leaves `out` unchanged.
void GetDataFilePath(Misc::Utf8String& out, std::uint32_t fileId);
// The same, starting from an empty path.
Misc::Utf8String GetDataFilePath(std::uint32_t fileId);
bool DataFileExists(std::uint32_t fileId);
// The inverse of GetDataFilePath: the id whose path `path` is, with or
// without the data root in front, either slash, hexadecimal digits of either
// case. False (and `fileId` unchanged) when the path names no data file of
// the current layout.
bool FindDataFileId(const Misc::Utf8String& path, std::uint32_t* fileId);
// user root + "\user\%08X\" + name.
void GetUserFilePath(Misc::Utf8String& out, std::uint32_t userId, const Misc::Utf8String& name);

// Builds the name table from its text file; false when it cannot be opened.
// Does not change the layout switch.
bool LoadDataNameTable(const Misc::Utf8String& path);
// Forgets a loaded name table.
void ReleaseDataNameTable();

}  // namespace Yorb::File
