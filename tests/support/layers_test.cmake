# The layer check (cmake/check-layers.cmake) on a house with one break of each kind
# (tests/data/layers): it must fail and name every one of them.
#   cmake -DCHECK=cmake/check-layers.cmake -DFIXTURE=tests/data/layers -P layers_test.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DLAYERS=${FIXTURE}/layers.cmake -DFIXTURE=${FIXTURE}
                        -DREADME=${FIXTURE}/README.md -P ${CHECK}
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
set(_all "${_out}${_err}")
if(_rc EQUAL 0)
  message(FATAL_ERROR "the check passed a house with breaks:\n${_all}")
endif()
set(_expected
  "src/low/Low.cpp: includes \"high/High.h\" of high, which low does not link"
  "src/low/Low.cpp: includes <WindowThing> of Fake Window, which low does not link"
  "src/low/Low.cpp: includes <mystery.h>, which no library is known to own"
  "high links Fake Window, but none of its files includes a header of it"
  "high links itself through the libraries it links: a library linked upward"
  "mid links itself through the libraries it links: a library linked upward"
  "README.md: the list of libraries and their links is not the build's"
  "7 breaks of the layers")
set(_missing "")
foreach(_e ${_expected})
  string(FIND "${_all}" "${_e}" _at)
  if(_at LESS 0)
    string(APPEND _missing "\n  ${_e}")
  endif()
endforeach()
if(_missing)
  message(FATAL_ERROR "the check did not report:${_missing}\nIt said:\n${_all}")
endif()
# Nothing else: a header of a linked library and the system's own headers pass.
foreach(_ok "<CoreThing>" "<vector>" "\"mid/Mid.h\"")
  string(FIND "${_all}" "${_ok}" _at)
  if(NOT _at LESS 0)
    message(FATAL_ERROR "the check reported an include that holds, ${_ok}:\n${_all}")
  endif()
endforeach()
