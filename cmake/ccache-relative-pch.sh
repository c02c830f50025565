#!/usr/bin/env bash
# Compiler launcher of clang builds with precompiled headers: runs the rest of
# its command line (ccache and the compiler) with the precompiled headers'
# paths made relative to the build folder, where Ninja runs every compile.
# CMake hands them to clang as "-Xclang -include -Xclang <absolute path>",
# arguments that ccache does not make relative to CCACHE_BASEDIR, so without
# this a clone in another folder would miss the cache on every source.
args=()
for arg in "$@"; do
  case $arg in
    "$PWD"/CMakeFiles/corvane_pch_*) args+=("${arg#"$PWD"/}") ;;
    *) args+=("$arg") ;;
  esac
done
exec "${args[@]}"
