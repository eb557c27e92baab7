# rm_add_test_suites(<target> <label>): registers the GoogleTest tests of a test program with
# ctest, one process per suite. Each sanitizer process pays a start-up and a leak check of
# about half a second, which one process per test paid two thousand times; the tests of a
# suite share a fixture and rarely more. Tests marked with RM_OWN_PROCESS
# (tests/support/OwnProcess.h) get a process each.
#
# The ctest names are "Suite.*" for a suite and "Suite.Test" for a test of its own, so that
# `ctest -R '^Suite\.'` runs a suite. Each process writes its GoogleTest XML report into
# <build>/gtest-results/; <build>/gtest-results/<target>.list names, for every ctest name, its
# report and the number of tests in it (scripts/count-tests.sh adds them up).
#
# As with gtest_discover_tests(... PRE_TEST), the program lists its tests when ctest starts and
# the program is newer than the list, so that the build does not have to run the programs.
set(RM_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/RmTestSuitesAdd.cmake)

function(rm_add_test_suites target label)
  set(_ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(_include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  set(_results "${CMAKE_BINARY_DIR}/gtest-results")
  file(GENERATE OUTPUT "${_include_file}" CONTENT
"set(_exe \"$<TARGET_FILE:${target}>\")
set(_ctest_file \"${_ctest_file}\")
set(_list \"${_results}/${target}.list\")
if(EXISTS \"\${_exe}\")
  if(NOT EXISTS \"\${_ctest_file}\" OR NOT EXISTS \"\${_list}\" OR
     NOT \"\${_ctest_file}\" IS_NEWER_THAN \"\${_exe}\" OR
     NOT \"\${_ctest_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include(\"${RM_TEST_SUITES_SCRIPT}\")
    rm_list_test_suites(
      EXE \"\${_exe}\"
      CTEST_FILE \"\${_ctest_file}\"
      LIST_FILE \"\${_list}\"
      RESULTS \"${_results}\"
      TARGET \"${target}\"
      LABEL \"${label}\"
      WORKING_DIR \"${CMAKE_CURRENT_BINARY_DIR}\")
  endif()
  include(\"\${_ctest_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include_file}")
endfunction()
