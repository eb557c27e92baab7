# Build helpers shared by every folder.

# The sanitizer trees keep line tables and function names (-g1): enough for the file and line
# of every frame of a sanitizer report, at a fraction of the size and link time of full
# debug information. Configure with -DRM_SANITIZE_DEBUG_INFO=-g to step through them in gdb.
set(RM_SANITIZE_DEBUG_INFO "-g1" CACHE STRING "Debug information level of the sanitizer trees")

# The code under test is optimised for debugging (-Og) in the sanitizer trees: at -O0 every
# std::max and sample accessor of an inner loop stays a call, and the tests that run hours of
# audio through it spent most of their time there. With gcc, -Og cost 6 % more compile time,
# took 9 % off the tests' time and halved the sanitizers' data each process loads; frames and
# variables of a report stay. The test programs' own code stays at -O0 (rm_lighten_test_checks).
set(RM_SANITIZE_OPTIMIZE "-Og" CACHE STRING "Optimisation of the code under test in the sanitizer trees")
# The window libraries run no audio loop of their own: their tests spend their time in Qt, and
# at -O0 clang compiles them in 70 % of the time -Og takes. They share a precompiled header
# of their own (clang refuses one built at another optimisation level).
set(RM_SANITIZE_WINDOW_LIBS rm_gui rm_arranger rm_box rm_cutter rm_dialogs rm_cd rm_dde rm_SPOOLeditImport
    CACHE STRING "Libraries compiled at -O0 in the sanitizer trees")

function(rm_apply_sanitizers)
  if(RM_SANITIZE STREQUAL "")
    return()
  endif()
  string(REPLACE ";" "," _san "${RM_SANITIZE}")
  set(_flags "-fsanitize=${_san} -fno-omit-frame-pointer ${RM_SANITIZE_DEBUG_INFO} ${RM_SANITIZE_OPTIMIZE}")
  if("undefined" IN_LIST RM_SANITIZE)
    # gcc leaves float-to-integer conversions out of "undefined"; stored numbers reach them.
    string(APPEND _flags " -fsanitize=float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow")
  endif()
  foreach(v CMAKE_C_FLAGS CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS CMAKE_SHARED_LINKER_FLAGS CMAKE_MODULE_LINKER_FLAGS)
    set(${v} "${${v}} ${_flags}" PARENT_SCOPE)
  endforeach()
  # Programs of the sanitizer trees are linked at a fixed address: as position-independent
  # executables, the pointers in the sanitizers' metadata (a million relative relocations in
  # a test program) were relocated at every start, and ctest starts one process per test.
  set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} ${_flags} -no-pie" PARENT_SCOPE)
  # Debug's own -g would come after the level above and win.
  foreach(v CMAKE_C_FLAGS_DEBUG CMAKE_CXX_FLAGS_DEBUG)
    string(REGEX REPLACE "(^| )-g( |$)" " " _d "${${v}}")
    set(${v} "${_d}" PARENT_SCOPE)
  endforeach()
endfunction()

# rm_lighten_test_checks(<target>): the test programs' own code is compiled at -O0 and without
# the undefined-behaviour checks for null and misaligned pointers. Half of a test program's code and
# three quarters of its data were those checks, each registered with AddressSanitizer at every
# start; AddressSanitizer reports a null dereference anyway, x86-64 loads misaligned data, and
# the code under test (src/, rmtool, the plug-ins) keeps every check.
function(rm_lighten_test_checks target)
  if("undefined" IN_LIST RM_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=null,alignment)
  endif()
  if(NOT RM_SANITIZE STREQUAL "")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# A faster linker where one is installed (mold, else lld): most of a sanitizer tree's link
# time is the GNU linker reading the static libraries and their debug information.
set(RM_LINKER "auto" CACHE STRING "Linker: auto (mold, else lld, else the default), mold, lld, bfd or default")
function(rm_choose_linker)
  if(RM_LINKER STREQUAL "default")
    return()
  endif()
  include(CheckLinkerFlag)
  if(RM_LINKER STREQUAL "auto")
    set(_candidates mold lld)
  else()
    set(_candidates ${RM_LINKER})
  endif()
  foreach(_l ${_candidates})
    check_linker_flag(CXX "-fuse-ld=${_l}" RM_HAVE_LINKER_${_l})
    if(RM_HAVE_LINKER_${_l})
      add_link_options(-fuse-ld=${_l})
      message(STATUS "Linking with ${_l}")
      return()
    endif()
  endforeach()
  if(NOT RM_LINKER STREQUAL "auto")
    message(FATAL_ERROR "RM_LINKER=${RM_LINKER}, but the compiler cannot link with it")
  endif()
endfunction()

# Libraries are compiled a few files per translation unit: the headers every file of a folder
# includes (Qt's above all) are then parsed once per batch, not once per file.
option(RM_UNITY "Compile the libraries in batches of files" ON)
set(RM_UNITY_BATCH 8 CACHE STRING "Files per batch of a library")
# A class of a file's anonymous namespace (a test fixture, a parser's helper) used by a class
# of that file is fine; GCC warns about it once the file is included into a batch.
if(RM_UNITY)
  add_compile_options($<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
endif()

# rm_add_folder_library(<target> [DEPS ...] [PROGRAM_SOURCES ...]): a static library of every
# .cpp below the calling folder, but for sub-folders with a CMakeLists.txt of their own (each
# a library of its own). A folder without sources yet becomes an interface library, so the
# chain of folders exists from the start. PROGRAM_SOURCES (files of the folder) are compiled
# into every program that links the library, directly or through others, instead of into
# the library: a layer's start (the window layer's dialogs, the sound layer's devices) is
# then in place in exactly the programs that have the layer, whatever else they use of it.
function(rm_add_folder_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PROGRAM_SOURCES" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # A folder's program entry (main.cpp) is built as the executable, not into the library.
  list(FILTER _srcs EXCLUDE REGEX "/main\\.cpp$")
  file(GLOB_RECURSE _sub_libraries CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(_sub ${_sub_libraries})
    get_filename_component(_sub_dir ${_sub} DIRECTORY)
    list(FILTER _srcs EXCLUDE REGEX "^${_sub_dir}/")
  endforeach()
  set(_program_srcs "")
  foreach(_p ${ARG_PROGRAM_SOURCES})
    list(REMOVE_ITEM _srcs ${CMAKE_CURRENT_SOURCE_DIR}/${_p})
    list(APPEND _program_srcs ${CMAKE_CURRENT_SOURCE_DIR}/${_p})
  endforeach()
  set(_cpp ${_srcs})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(_cpp)
    add_library(${target} STATIC ${_srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    foreach(_p ${_program_srcs})
      target_sources(${target} INTERFACE $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${_p}>)
    endforeach()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    # A folder whose headers declare Qt objects compiles their moc output with the header too.
    set(_hdrs ${_srcs})
    list(FILTER _hdrs INCLUDE REGEX "\\.h$")
    set(_moc_headers "")
    foreach(_h ${_hdrs})
      file(STRINGS ${_h} _qobject REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(_qobject)
        set(_moc_headers MOCS)
        break()
      endif()
    endforeach()
    set(_pch_group "")
    if(NOT RM_SANITIZE STREQUAL "" AND target IN_LIST RM_SANITIZE_WINDOW_LIBS)
      target_compile_options(${target} PRIVATE -O0)
      set(_pch_group WINDOW)
    endif()
    rm_use_pch(${target} ${_moc_headers} ${_pch_group})
    if(RM_UNITY)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RM_UNITY_BATCH})
      # A file with a "tr" helper of its own translates in its own context; two of them
      # cannot share a translation unit, so they are compiled alone.
      foreach(_f ${_cpp})
        file(STRINGS ${_f} _own_tr REGEX "^(static |inline )?QString tr\\(const char")
        if(_own_tr)
          set_source_files_properties(${_f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
    endif()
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

# Precompiled headers: the Qt and standard headers nearly every file includes are parsed
# once per tree instead of once per file. One header is built for the libraries (on
# rm_basic) and one for the test programs (on the first test program); the other targets
# reuse it, which works only while their compile flags match (-fPIC for libraries, -fPIE for
# programs: the two cannot share one). GCC says so with -Winvalid-pch.
option(RM_PCH "Precompiled headers for Qt and the standard library" ON)
set(RM_PCH_HEADERS
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QMutex>
  <QObject> <QString> <QStringList>
  <algorithm> <atomic> <cmath> <cstdint> <cstdio> <cstring> <functional> <map> <memory>
  <mutex> <string> <vector>)
# The tests' own printers of Qt's strings (tests/support/QtPrinters.h) come with GoogleTest:
# every test file must see them, or files would print the same type differently.
set(RM_TEST_PCH_HEADERS ${RM_PCH_HEADERS} <QRegularExpression> <QTemporaryDir>
  <gtest/gtest.h> "${PROJECT_SOURCE_DIR}/tests/support/QtPrinters.h")

# rm_skip_pch_for_mocs(<target>): a target's collection of moc output is compiled without the
# precompiled header. For most test programs it is empty, and loading the header took seconds;
# a library with Qt objects in its headers parses Qt there like any batch (a second saved).
function(rm_skip_pch_for_mocs target)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# rm_own_pch_in_batches(<target> <header>...): a target whose flags are neither the libraries'
# nor the test programs' precompiles the headers named for itself, and compiles in batches.
function(rm_own_pch_in_batches target)
  if(RM_PCH)
    rm_skip_pch_for_mocs(${target})
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
  if(RM_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RM_UNITY_BATCH})
  endif()
endfunction()

# rm_use_pch(<target> [MOCS] [WINDOW]): a library of src/ (the first one given builds the header);
# MOCS: its moc output is compiled with the header too; WINDOW: one of the libraries compiled
# at -O0 in a sanitizer tree, which share a header of their own.
function(rm_use_pch target)
  if(NOT RM_PCH)
    return()
  endif()
  if(NOT "MOCS" IN_LIST ARGN)
    rm_skip_pch_for_mocs(${target})
  endif()
  set(_group RM_PCH_HOST)
  if("WINDOW" IN_LIST ARGN)
    set(_group RM_PCH_HOST_WINDOW)
  endif()
  get_property(_host GLOBAL PROPERTY ${_group})
  if(_host)
    target_precompile_headers(${target} REUSE_FROM ${_host})
  else()
    target_precompile_headers(${target} PRIVATE ${RM_PCH_HEADERS})
    set_property(GLOBAL PROPERTY ${_group} ${target})
  endif()
endfunction()

# rm_use_test_pch(<target>): a test program (the first one given builds the header).
function(rm_use_test_pch target)
  if(NOT RM_PCH)
    return()
  endif()
  rm_skip_pch_for_mocs(${target})
  get_property(_host GLOBAL PROPERTY RM_TEST_PCH_HOST)
  if(_host)
    target_precompile_headers(${target} REUSE_FROM ${_host})
  else()
    target_precompile_headers(${target} PRIVATE ${RM_TEST_PCH_HEADERS})
    set_property(GLOBAL PROPERTY RM_TEST_PCH_HOST ${target})
  endif()
endfunction()

# rm_has_meta_objects(<target> <out>): whether AUTOMOC would find anything to moc in the
# target, i.e. a meta-object macro in one of its sources or in a header beside a source of
# the same base name (where AUTOMOC looks). A source made during the build counts as one.
function(rm_has_meta_objects target out)
  set(${out} ON PARENT_SCOPE)
  get_target_property(_srcs ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  foreach(_s ${_srcs})
    if(_s MATCHES "\\$<")
      return()
    endif()
    if(NOT IS_ABSOLUTE "${_s}")
      set(_s ${_dir}/${_s})
    endif()
    if(NOT EXISTS "${_s}")
      return()
    endif()
    set(_files ${_s})
    if(_s MATCHES "\\.(c|cc|cpp|cxx)$")
      get_filename_component(_path ${_s} DIRECTORY)
      get_filename_component(_base ${_s} NAME_WE)
      foreach(_h .h .hh .hpp .hxx _p.h)
        if(EXISTS ${_path}/${_base}${_h})
          list(APPEND _files ${_path}/${_base}${_h})
        endif()
      endforeach()
    endif()
    foreach(_f ${_files})
      file(STRINGS ${_f} _hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA" LIMIT_COUNT 1)
      if(_hits)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} OFF PARENT_SCOPE)
endfunction()

# rm_moc_own_headers_only(): every target's AUTOMOC runs moc through a script that leaves the
# compiler's implicit include directories out of moc's search path (see the script). The
# moc output is the same; it is made in a third of the time, three trees over. A target
# with nothing to moc (the plug-ins, the fuzz harnesses, most test programs) gets no AUTOMOC
# at all: its scan step and the compile of its empty moc collection cost each tree seconds.
function(rm_moc_own_headers_only)
  get_target_property(_moc Qt6::moc LOCATION)
  if(NOT _moc)
    return()
  endif()
  set(_skipped "")
  foreach(_d ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES} ${CMAKE_C_IMPLICIT_INCLUDE_DIRECTORIES})
    list(APPEND _skipped "\"-I${_d}\"")
  endforeach()
  list(REMOVE_DUPLICATES _skipped)
  if(NOT _skipped)
    return()
  endif()
  string(REPLACE ";" "|" RM_MOC_SKIPPED "${_skipped}")
  set(RM_MOC "${_moc}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/moc-own-headers.sh.in ${CMAKE_BINARY_DIR}/moc-own-headers.sh
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                 WORLD_READ WORLD_EXECUTE)
  set(_dirs ${PROJECT_SOURCE_DIR})
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    get_property(_sub DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_sub})
    get_property(_targets DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_t ${_targets})
      get_target_property(_type ${_t} TYPE)
      if(_type STREQUAL "INTERFACE_LIBRARY" OR _type STREQUAL "UTILITY")
        continue()
      endif()
      get_target_property(_automoc ${_t} AUTOMOC)
      if(_automoc)
        rm_has_meta_objects(${_t} _meta)
        if(_meta)
          set_target_properties(${_t} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc-own-headers.sh)
        else()
          set_target_properties(${_t} PROPERTIES AUTOMOC OFF)
        endif()
      endif()
    endforeach()
  endwhile()
endfunction()

# The house's layers, for the test that holds them (cmake/check-layers.cmake): every library
# and program of src/ and tools/ with its folder, sources and direct links, and every outside
# library they link with its include directories and links. rm_name_dependency gives an
# outside library the name the README's list uses and the headers it owns where its include
# directory is the system's own.
function(rm_name_dependency dep name)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY RM_DEPENDENCY_NAMES "${dep}=${name}")
  foreach(_h ${ARG_HEADERS})
    set_property(GLOBAL APPEND PROPERTY RM_DEPENDENCY_HEADERS "${_h}=${dep}")
  endforeach()
endfunction()

# Links as the check compares them: without generator expressions ($<LINK_ONLY:x> is x) and
# without what only exists in some trees (the sanitizers' and the real-time probe's).
function(_rm_plain_links out)
  set(_r "")
  foreach(_l ${ARGN})
    if(_l MATCHES "^\\$<LINK_ONLY:(.*)>$")
      set(_l "${CMAKE_MATCH_1}")
    endif()
    if(_l MATCHES "\\$<" OR _l MATCHES "^-")
      continue()
    endif()
    list(APPEND _r "${_l}")
  endforeach()
  set(${out} "${_r}" PARENT_SCOPE)
endfunction()

function(rm_write_layers file)
  set(_text "# Written by rm_write_layers (cmake/rm.cmake) at configure time.\n")
  string(APPEND _text "set(RM_SOURCE_ROOT \"${PROJECT_SOURCE_DIR}\")\n")
  set(_targets "")
  set(_deps "")
  set(_dirs ${PROJECT_SOURCE_DIR})
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    get_property(_sub DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_sub})
    if(NOT _dir MATCHES "^${PROJECT_SOURCE_DIR}/(src|tools)(/|$)")
      continue()
    endif()
    get_property(_ts DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_t ${_ts})
      get_target_property(_type ${_t} TYPE)
      if(NOT _type MATCHES "^(STATIC_LIBRARY|INTERFACE_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      list(APPEND _targets ${_t})
      string(APPEND _text "set(RM_TARGET_${_t}_TYPE ${_type})\n")
      string(APPEND _text "set(RM_TARGET_${_t}_DIR \"${_dir}\")\n")
      if(_type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(_links ${_t} INTERFACE_LINK_LIBRARIES)
      else()
        get_target_property(_links ${_t} LINK_LIBRARIES)
      endif()
      if(NOT _links)
        set(_links "")
      endif()
      _rm_plain_links(_links ${_links})
      if(_type STREQUAL "EXECUTABLE")
        # A program's object libraries are part of it: their sources and links are its own.
        set(_parts ${_t})
        set(_own_links "")
        foreach(_l ${_links})
          if(TARGET ${_l})
            get_target_property(_ltype ${_l} TYPE)
            if(_ltype STREQUAL "OBJECT_LIBRARY")
              list(APPEND _parts ${_l})
              get_target_property(_more ${_l} LINK_LIBRARIES)
              _rm_plain_links(_more ${_more})
              list(APPEND _own_links ${_more})
              continue()
            endif()
          endif()
          list(APPEND _own_links ${_l})
        endforeach()
        set(_links ${_own_links})
        set(_abs "")
        foreach(_part ${_parts})
          get_target_property(_srcs ${_part} SOURCES)
          get_target_property(_pdir ${_part} SOURCE_DIR)
          foreach(_s ${_srcs})
            if(_s MATCHES "\\$<")
              continue()
            endif()
            if(NOT IS_ABSOLUTE "${_s}")
              set(_s "${_pdir}/${_s}")
            endif()
            list(APPEND _abs "${_s}")
          endforeach()
        endforeach()
        string(APPEND _text "set(RM_TARGET_${_t}_SOURCES \"${_abs}\")\n")
      endif()
      string(APPEND _text "set(RM_TARGET_${_t}_LINKS \"${_links}\")\n")
      list(APPEND _deps ${_links})
    endforeach()
  endwhile()
  string(APPEND _text "set(RM_TARGETS \"${_targets}\")\n")
  # The outside libraries, with what they link in turn (Qt Widgets brings Qt Gui and Core).
  set(_seen "")
  while(_deps)
    list(POP_FRONT _deps _d)
    if(_d IN_LIST _seen OR _d IN_LIST _targets)
      continue()
    endif()
    list(APPEND _seen "${_d}")
    string(MAKE_C_IDENTIFIER "${_d}" _id)
    set(_incs "")
    set(_links "")
    if(TARGET ${_d})
      get_target_property(_aliased ${_d} ALIASED_TARGET)
      if(_aliased)
        set(_links ${_aliased})
      else()
        get_target_property(_incs ${_d} INTERFACE_INCLUDE_DIRECTORIES)
        get_target_property(_links ${_d} INTERFACE_LINK_LIBRARIES)
        if(NOT _incs)
          set(_incs "")
        endif()
        if(NOT _links)
          set(_links "")
        endif()
        list(FILTER _incs EXCLUDE REGEX "\\$<|^/usr/include$")
        _rm_plain_links(_links ${_links})
        list(FILTER _links INCLUDE REGEX "::")
      endif()
    endif()
    string(APPEND _text "set(RM_DEP_${_id}_NAME \"${_d}\")\n")
    string(APPEND _text "set(RM_DEP_${_id}_INCLUDES \"${_incs}\")\n")
    string(APPEND _text "set(RM_DEP_${_id}_LINKS \"${_links}\")\n")
    list(APPEND _deps ${_links})
  endwhile()
  string(APPEND _text "set(RM_DEPS \"${_seen}\")\n")
  get_property(_names GLOBAL PROPERTY RM_DEPENDENCY_NAMES)
  get_property(_headers GLOBAL PROPERTY RM_DEPENDENCY_HEADERS)
  string(APPEND _text "set(RM_DEPENDENCY_NAMES \"${_names}\")\n")
  string(APPEND _text "set(RM_DEPENDENCY_HEADERS \"${_headers}\")\n")
  file(WRITE ${file} "${_text}")
endfunction()
