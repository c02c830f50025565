# Sourced by the build scripts: ccache settings that let a fresh clone in any
# folder reuse the objects of another clone on the same machine.
#   - paths below the checkout are hashed relative to it (the build adds
#     -ffile-prefix-map, so no object carries the checkout's absolute path);
#   - precompiled headers need the pch_defines and time_macros sloppiness, and
#     the mtime/ctime checks would reject headers a fresh clone just wrote;
#   - depend mode skips the preprocessor run on a miss (Ninja passes -MD);
#   - the cache is bounded (override with CCACHE_MAXSIZE).
# The checkout is found from this file, so sourcing it by hand from a shell
# in any clone gives the same cache keys as the build scripts.
export CCACHE_BASEDIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_DEPEND=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
