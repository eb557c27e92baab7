# Run by ctest (through the include file of rm_add_test_suites): asks a test program for its
# tests and its RM_OWN_PROCESS marks and writes the ctest file that registers them, one
# process per suite, and the list of reports scripts/count-tests.sh reads.

cmake_minimum_required(VERSION 3.25)

# The ctest time-out of one process is only a backstop: the program's watchdog
# (tests/support/TestWatchdog.h) ends a test that runs longer than its limit and names it.
# The backstop allows each test of the process that limit, plus the start.
set(RM_TEST_LIMIT_SECONDS 180)
if(DEFINED ENV{RM_TEST_TIMEOUT} AND "$ENV{RM_TEST_TIMEOUT}" MATCHES "^[1-9][0-9]*$")
  set(RM_TEST_LIMIT_SECONDS $ENV{RM_TEST_TIMEOUT})
endif()

function(rm_list_test_suites)
  cmake_parse_arguments(A "" "EXE;CTEST_FILE;LIST_FILE;RESULTS;TARGET;LABEL;WORKING_DIR" "" ${ARGN})
  execute_process(
    COMMAND "${A_EXE}" --rm_list_tests
    WORKING_DIRECTORY "${A_WORKING_DIR}"
    TIMEOUT 120
    OUTPUT_VARIABLE _out
    ERROR_VARIABLE _err
    RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${A_EXE} --rm_list_tests failed (${_rc}):\n${_out}\n${_err}")
  endif()

  # Suites in the order the program lists them, each with its tests.
  set(_suites "")
  set(_own "")
  string(REPLACE "\n" ";" _lines "${_out}")
  foreach(_line IN LISTS _lines)
    # A suite of value-parameterised tests carries its instantiation's prefix ("Prefix/Suite").
    if(_line MATCHES "^test ([A-Za-z0-9_/]+)\\.([A-Za-z0-9_/]+)$")
      set(_suite "${CMAKE_MATCH_1}")
      if(NOT DEFINED _tests_${_suite})
        list(APPEND _suites "${_suite}")
        set(_tests_${_suite} "")
      endif()
      list(APPEND _tests_${_suite} "${CMAKE_MATCH_2}")
    elseif(_line MATCHES "^own ([^\t]+)\t")
      list(APPEND _own "${CMAKE_MATCH_1}")
    elseif(NOT _line STREQUAL "")
      message(FATAL_ERROR "${A_EXE} --rm_list_tests printed a line that is no test: ${_line}")
    endif()
  endforeach()

  set(_script "")
  set(_list "")
  macro(_rm_add name filter report count skip)
    math(EXPR _timeout "${RM_TEST_LIMIT_SECONDS} * (${count} + 1)")
    string(APPEND _script
      "add_test([==[${name}]==] \"${A_EXE}\" [==[--gtest_filter=${filter}]==] \"--gtest_output=xml:${report}\")\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${A_WORKING_DIR}\" LABELS \"${A_LABEL}\""
      " TIMEOUT ${_timeout} COST ${count}")
    if(${skip})
      # A single test that skips shows as skipped; in a suite, the report counts the skips.
      string(APPEND _script " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
    endif()
    string(APPEND _script ")\n")
    string(APPEND _list "${name}\t${report}\t${count}\n")
  endmacro()

  foreach(_suite IN LISTS _suites)
    # Report files are named after their suite, without the folders a prefix would make.
    string(REPLACE "/" "_" _report "${_suite}")
    set(_shared "")
    set(_alone "")
    foreach(_test IN LISTS _tests_${_suite})
      if("${_suite}" IN_LIST _own OR "${_suite}.${_test}" IN_LIST _own)
        list(APPEND _alone "${_test}")
      else()
        list(APPEND _shared "${_test}")
      endif()
    endforeach()
    list(LENGTH _shared _n)
    if(_n GREATER 0)
      set(_filter "${_suite}.*")
      if(_alone)
        list(TRANSFORM _alone PREPEND "${_suite}." OUTPUT_VARIABLE _excluded)
        list(JOIN _excluded ":" _excluded)
        string(APPEND _filter ":-${_excluded}")
      endif()
      _rm_add("${_suite}.*" "${_filter}" "${A_RESULTS}/${A_TARGET}.${_report}.xml" ${_n} FALSE)
    endif()
    foreach(_test IN LISTS _alone)
      string(REPLACE "/" "_" _report_test "${_test}")
      _rm_add("${_suite}.${_test}" "${_suite}.${_test}" "${A_RESULTS}/${A_TARGET}.${_report}.${_report_test}.xml" 1 TRUE)
    endforeach()
  endforeach()

  file(MAKE_DIRECTORY "${A_RESULTS}")
  file(WRITE "${A_LIST_FILE}" "${_list}")
  file(WRITE "${A_CTEST_FILE}" "${_script}")
endfunction()
