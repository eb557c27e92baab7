# Makes one user's guide: the editor starts in a fresh home under the given locale, writes
# the key tables it registered, and they take the place of the marker in the guide's text.
# The tables thus always show the keys the program has, in the guide's language.
#   cmake -DPROGRAM=<editor> -DLOCALE=<LANG value> -DTEMPLATE=<text> -DOUT=<guide>
#         -DWORK=<scratch folder> -P guide.cmake
foreach(_v PROGRAM LOCALE TEMPLATE OUT WORK)
  if(NOT DEFINED ${_v})
    message(FATAL_ERROR "guide.cmake: ${_v} not given")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home" "${WORK}/runtime" "${WORK}/vst")
# No plug-ins to scan and no leak report at the end: neither belongs to the table.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env
    HOME=${WORK}/home XDG_CONFIG_HOME=${WORK}/home/.config XDG_DATA_HOME=${WORK}/home/.local/share
    XDG_CACHE_HOME=${WORK}/home/.cache XDG_RUNTIME_DIR=${WORK}/runtime XDG_DOCUMENTS_DIR=${WORK}/home
    LANG=${LOCALE} LC_ALL=${LOCALE} LANGUAGE= VST_PATH=${WORK}/vst QT_QPA_PLATFORM=offscreen
    ASAN_OPTIONS=detect_leaks=0
    "${PROGRAM}" --key-tables "${WORK}/keys.html"
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err TIMEOUT 300)
if(NOT _rc EQUAL 0 OR NOT EXISTS "${WORK}/keys.html")
  message(FATAL_ERROR "guide.cmake: ${PROGRAM} --key-tables failed (${_rc}):\n${_out}\n${_err}")
endif()
file(READ "${WORK}/keys.html" _keys)
if(_keys STREQUAL "")
  message(FATAL_ERROR "guide.cmake: the program wrote no key tables")
endif()
file(READ "${TEMPLATE}" _text)
set(_marker "<!-- KEY TABLES -->")
string(FIND "${_text}" "${_marker}" _at)
if(_at LESS 0)
  message(FATAL_ERROR "guide.cmake: ${TEMPLATE} has no ${_marker}")
endif()
string(REPLACE "${_marker}" "${_keys}" _text "${_text}")
file(WRITE "${OUT}.tmp" "${_text}")
file(RENAME "${OUT}.tmp" "${OUT}")
file(REMOVE_RECURSE "${WORK}")
