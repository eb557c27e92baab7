# Build helpers shared by every folder.

function(rm_apply_sanitizers)
  if(RM_SANITIZE STREQUAL "")
    return()
  endif()
  string(REPLACE ";" "," _san "${RM_SANITIZE}")
  set(_flags "-fsanitize=${_san} -fno-omit-frame-pointer -g")
  if("undefined" IN_LIST RM_SANITIZE)
    # gcc leaves float-to-integer conversions out of "undefined"; stored numbers reach them.
    string(APPEND _flags " -fsanitize=float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow")
  endif()
  foreach(v CMAKE_C_FLAGS CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS CMAKE_SHARED_LINKER_FLAGS CMAKE_MODULE_LINKER_FLAGS)
    set(${v} "${${v}} ${_flags}" PARENT_SCOPE)
  endforeach()
endfunction()

# rm_add_folder_library(<target> [DEPS ...]): a static library of every .cpp below the
# calling folder. A folder without sources yet becomes an interface library, so the
# chain of folders exists from the start.
function(rm_add_folder_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # A folder's program entry (main.cpp) is built as the executable, not into the library.
  list(FILTER _srcs EXCLUDE REGEX "/main\\.cpp$")
  set(_cpp ${_srcs})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(_cpp)
    add_library(${target} STATIC ${_srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# rm_add_plugin(<name> SOURCES ... [DEPS ...]): a loadable module named exactly <name>.so
# in the program directory (the loader is given the absolute path without suffix).
function(rm_add_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${RM_BIN_DIR})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY RM_PLUGINS ${name})
endfunction()
