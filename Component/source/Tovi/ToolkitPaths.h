#pragma once

// Path helpers of the toolkit's file names. Paths stay in the toolkit's form
// ('\' separators) and reach the system only through Yorb::Misc::ToNativePath.

#include <string>
#include <string_view>

namespace Tovi {

// The toolkit's files below the data base directory, used when the host set
// no base directory.
inline constexpr std::string_view kDefaultToolkitRoot = "client\\tovi";

// `path` with every '/' made '\'.
std::string NormalizeSlashes(std::string_view path);

// The path leading from directory `from` to `to`: one "..\" for each segment
// of `from` after their common leading segments (compared ignoring ASCII
// case), then the rest of `to`. Both are normalised first.
std::string MakeRelativePath(std::string_view from, std::string_view to);

// The file `name` joined to the toolkit's base directory, reached from the
// working directory `workingDirectory`; below kDefaultToolkitRoot when no
// base directory is set. An empty working directory joins to the base
// directory as it is.
std::string ResolveDataPath(std::string_view name, std::string_view baseDirectory,
                            std::string_view workingDirectory);

// The process's working directory in the toolkit's form with a closing '\';
// empty when it cannot be read.
std::string WorkingDirectory();

}  // namespace Tovi
