# Sources that compile on their own in the unity builds (paths from the
# repository root), each with the reason. Add a file here (or to UNITY_EXCLUDE
# of its corvane_module / corvane_test call) when a unity build fails with a
# redefinition between two files of one folder and renaming the file-local
# names is not practical; see cmake/CorvaneBuildSpeed.cmake.
set(CORVANE_UNITY_EXCLUDE
)
