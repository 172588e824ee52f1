# Shared build settings and helper functions.

set(DW_WARNINGS -Wall -Wextra)
set(CMAKE_AUTOMOC OFF)

# Compressed debug sections: the many test executables of a sanitizer build
# take a third of the disk, and symbolizers read them as they are.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-gz DW_HAVE_GZ)
if(DW_HAVE_GZ)
  add_compile_options(-gz)
  add_link_options(-gz)
endif()

if(DW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Applies the project's warning flags to one of our own targets.
function(dw_warnings target)
  target_compile_options(${target} PRIVATE ${DW_WARNINGS})
endfunction()

# A deliverable shared library built from an OBJECT library NAME_obj that the
# caller declares: NAME is the shared library (hidden visibility, only DW_EXPORT
# symbols visible) and NAME_static links the same objects for the library's own
# tests, which may reach non-exported classes.
function(dw_shared_library name)
  set_target_properties(${name}_obj PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  dw_warnings(${name}_obj)
  add_library(${name} SHARED $<TARGET_OBJECTS:${name}_obj>)
  target_link_libraries(${name} PUBLIC ${name}_obj)
  add_library(${name}_static STATIC $<TARGET_OBJECTS:${name}_obj>)
  target_link_libraries(${name}_static PUBLIC ${name}_obj)
endfunction()

# A GoogleTest executable registered with CTest, its cases named
# NAME.Suite.Case so that `ctest -R NAME` selects them.
#   dw_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [GUI] [XVFB])
# GUI links a main that starts a QApplication on the offscreen platform;
# otherwise a QCoreApplication-free gtest main is used. XVFB (implies GUI) runs
# the cases on the xcb platform under xvfb-run, labelled "xvfb"; without
# xvfb-run they are skipped.
# The sanitizer options every test runs with, so that a plain ctest in the
# build folder catches leaks and undefined behaviour as scripts/test.sh does.
set(DW_TEST_SANITIZER_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")

# Gives the discovered cases of a test binary their environment: a script
# that CTest includes after the binary's discovered list, since a list value
# does not survive gtest_discover_tests' PROPERTIES.
function(dw_test_environment name)
  if(NOT DW_SANITIZE)
    return()
  endif()
  set(environment ${ARGN} ${DW_TEST_SANITIZER_ENVIRONMENT})
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${script}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

function(dw_add_gtest name)
  cmake_parse_arguments(A "GUI;XVFB" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  dw_warnings(${name})
  if(A_GUI OR A_XVFB)
    target_link_libraries(${name} PRIVATE dw_testmain_gui Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE dw_testmain)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock)
  if(A_XVFB)
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tests/support/xvfb-run-test.sh")
    gtest_discover_tests(${name}
      TEST_PREFIX "${name}."
      DISCOVERY_TIMEOUT 120
      PROPERTIES
        LABELS xvfb
        SKIP_RETURN_CODE 77
        TIMEOUT 300)
    dw_test_environment(${name})
  else()
    gtest_discover_tests(${name}
      TEST_PREFIX "${name}."
      DISCOVERY_TIMEOUT 60
      PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT 300)
    dw_test_environment(${name} "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
