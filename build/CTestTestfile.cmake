# CMake generated Testfile for 
# Source directory: /work/main
# Build directory: /work/main/build
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/main/build/platform_test[1]_include.cmake")
include("/work/main/build/shell_test[1]_include.cmake")
add_test([=[boundary]=] "/work/main/tools/check-boundary.sh" "/work/main")
set_tests_properties([=[boundary]=] PROPERTIES  _BACKTRACE_TRIPLES "/work/main/CMakeLists.txt;95;add_test;/work/main/CMakeLists.txt;0;")
