#pragma once

#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Yorb::Misc {

// Field splitting. Each appends to `fields`; the delimiter set is a string of
// single characters.
// The maximal runs of non-delimiter characters; no empty fields. Answers the
// number of fields appended.
int SplitString(const Utf8String& text, const Utf8String& delimiters, std::vector<Utf8String>& fields);
std::vector<Utf8String> SplitString(const Utf8String& text, const Utf8String& delimiters);
// Fields separated by runs of delimiters: a leading delimiter gives an empty
// first field, trailing delimiters an empty last field and the result -1; an
// empty text gives no field and 0; otherwise the number of fields appended.
int SplitFields(const Utf8String& text, const Utf8String& delimiters, std::vector<Utf8String>& fields);
// The first field ends at any delimiter; every later field runs to the next
// occurrence of the delimiter character just before it (quoted fields).
int SplitQuoted(const Utf8String& text, const Utf8String& delimiters, std::vector<Utf8String>& fields);

// Ordering as a reader expects it: letters by the collation table (case
// ignored; accented Latin-1 letters next to, or with foldAccents on, equal to
// their base letter), other characters by their bytes. Answers -1, 0 or 1.
int CompareCollated(const char* a, const char* b, bool foldAccents);
int CompareCollatedStrings(const Utf8String& a, const Utf8String& b, bool foldAccents);

// Paths; "/" and "\" both separate, extensions follow the last ".".
Utf8String GetFileName(const Utf8String& path);
Utf8String GetBaseName(const Utf8String& path);
Utf8String GetExtension(const Utf8String& path);
Utf8String GetDirectory(const Utf8String& path);
Utf8String GetDirectoryWithSeparator(const Utf8String& path);
// In place: replaces the last "." and what follows with `extension` (which
// brings its own dot); appends it when there is no ".".
void ReplaceExtension(Utf8String& path, const Utf8String& extension);
void RemoveTrailingSeparator(Utf8String& path);
// In place: with '\\' every '/' becomes '\\', with '/' the reverse; any
// other separator changes nothing.
void NormalizeSeparators(Utf8String& path, char separator);
void NormalizeBackslashes(Utf8String& path);

}  // namespace Yorb::Misc
