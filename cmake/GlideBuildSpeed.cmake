# What makes a cold build fast: precompiled headers, lighter options for test code, and lld.
#
# Precompiled headers: the standard library, the JSON library, the test framework and Qt are
# parsed once per build instead of once per source file. Three families share one precompiled
# header each, since a header only serves sources compiled with the same options: the core
# libraries and programs without Qt, the tests without Qt, and everything built on Qt (which
# compiles position-independent). A source that needs a header still includes it itself.
#
# On by default unless a compiler cache serves the build: a cached build gets its objects
# from the cache, which a precompiled header (different in every build folder) would defeat.
# A cold build (CI, CCACHE_DISABLE=1, no ccache installed) is where the headers cost.
#
# No unity builds: they would let a helper's name clash with another file's only in the
# builds that use them, which the builds with a compiler cache would never show.
if(GLIDE_CCACHE AND NOT "$ENV{CCACHE_DISABLE}" MATCHES "^(1|true|yes)$")
  set(_glide_pch_default OFF)
else()
  set(_glide_pch_default ON)
endif()
option(GLIDE_PCH "Precompile the heavy library headers" ${_glide_pch_default})

# The warnings GCC's optimiser gives from what it inlined change with the headers seen first,
# so a precompiled header can raise one that the same source without it never shows (GCC 12's
# array-bounds and restrict false positives on string concatenation). A build with the header
# must not fail where the builds without it (every developer's, with ccache) pass: there they
# are warnings; the builds without the header keep them errors.
if(GLIDE_PCH AND GLIDE_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(glide_warnings INTERFACE -Wno-error=array-bounds -Wno-error=restrict
    -Wno-error=stringop-overflow -Wno-error=stringop-overread -Wno-error=maybe-uninitialized)
endif()

# The linker: lld links a test program in a quarter of the time GNU ld takes (reading the
# libraries' debug information is most of a link), which a build of some 130 programs feels,
# the sanitizer builds most. GNU ld where lld is not installed.
find_program(GLIDE_LD_LLD ld.lld)
set(_glide_lld_default OFF)
if(GLIDE_LD_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld GLIDE_LINKER_TAKES_LLD)
  set(_glide_lld_default ${GLIDE_LINKER_TAKES_LLD})
endif()
option(GLIDE_LLD "Link with lld" ${_glide_lld_default})
if(GLIDE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

set(GLIDE_PCH_STD <algorithm> <array> <atomic> <chrono> <cstdint> <cstdio> <filesystem>
  <functional> <map> <memory> <mutex> <optional> <set> <span> <string> <string_view> <thread>
  <utility> <vector> <nlohmann/json.hpp>)
set(GLIDE_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
set(GLIDE_PCH_QT <QString> <QStringList> <QWidget> <QPainter> <QImage> <QPixmap>
  <QGuiApplication> <QApplication> <QTimer> <QDir> <QFile> <QEvent> <QMouseEvent> <QKeyEvent>)

set(_glide_pch_dir ${CMAKE_CURRENT_LIST_DIR}/pch)

# glide_pch_owner(NAME HEADERS... LIBS...): a small library whose only job is to hold one
# family's precompiled header, built with the options of LIBS.
function(glide_pch_owner name)
  cmake_parse_arguments(P "" "" "HEADERS;LIBS" ${ARGN})
  add_library(${name} STATIC ${_glide_pch_dir}/pch_owner.cpp)
  glide_target(${name})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()

# What `target` reaches through what it links: OUT_QT is "widgets" (Qt Widgets), "other"
# (Qt without Widgets, which no family serves) or OFF; OUT_TEST tells whether the test
# framework is linked. Follows project targets and their interface links; the walk stops at
# targets outside the project.
function(_glide_pch_links target out_qt out_test)
  set(qt OFF)
  set(test OFF)
  set(todo ${target})
  set(seen)
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL "Qt6::Widgets")
      set(qt widgets)
    elseif(t MATCHES "^Qt6::" AND NOT qt)
      set(qt other)
    elseif(t MATCHES "^GTest::")
      set(test ON)
    elseif(TARGET ${t})
      get_target_property(aliased ${t} ALIASED_TARGET)
      if(aliased)
        list(APPEND todo ${aliased})
        continue()
      endif()
      get_target_property(type ${t} TYPE)
      set(props INTERFACE_LINK_LIBRARIES)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        list(APPEND props LINK_LIBRARIES)
      endif()
      foreach(prop IN LISTS props)
        get_target_property(libs ${t} ${prop})
        foreach(l IN LISTS libs)
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
          if(l AND NOT l MATCHES "^\\$<|^-")
            list(APPEND todo ${l})
          endif()
        endforeach()
      endforeach()
    endif()
  endwhile()
  set(${out_qt} ${qt} PARENT_SCOPE)
  set(${out_test} ${test} PARENT_SCOPE)
endfunction()

# Gives every project target (glide_target registers them) the precompiled header of its
# family, and the test code (tests and their helpers) its options: line tables instead of
# full debug information, and -O1 in optimised builds. Test code is compiled once and run
# once, so the time an optimiser or full debug information takes is not won back; the code
# under test keeps the build's options. Called once, after every target is defined. Targets
# with the property GLIDE_NO_PCH (built with options of their own, such as the fuzzers) are
# left alone.
function(glide_apply_build_speed)
  get_property(targets GLOBAL PROPERTY GLIDE_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(skip ${t} GLIDE_NO_PCH)
    if(skip)
      continue()
    endif()
    if(t MATCHES "^glide_pch_(.*)$")
      set(family ${CMAKE_MATCH_1})
    else()
      _glide_pch_links(${t} qt test)
      set(family core)
      if(qt STREQUAL "other")
        set(family none)
      elseif(qt AND test)
        set(family qt_test)
      elseif(qt)
        set(family qt)
      elseif(test)
        set(family test)
      endif()
    endif()
    if(family MATCHES "test")
      target_compile_options(${t} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>
        $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
    endif()
    if(GLIDE_PCH AND TARGET glide_pch_${family} AND NOT t MATCHES "^glide_pch_")
      target_precompile_headers(${t} REUSE_FROM glide_pch_${family})
    endif()
  endforeach()
endfunction()

if(GLIDE_PCH)
  glide_pch_owner(glide_pch_core HEADERS ${GLIDE_PCH_STD} LIBS nlohmann_json::nlohmann_json)
  if(GLIDE_BUILD_TESTS)
    glide_pch_owner(glide_pch_test HEADERS ${GLIDE_PCH_STD} ${GLIDE_PCH_TEST}
      LIBS nlohmann_json::nlohmann_json GTest::gmock GTest::gtest)
  endif()
  if(GLIDE_BUILD_GUI)
    glide_pch_owner(glide_pch_qt HEADERS ${GLIDE_PCH_STD} ${GLIDE_PCH_QT}
      LIBS nlohmann_json::nlohmann_json Qt6::Widgets)
    if(GLIDE_BUILD_TESTS)
      glide_pch_owner(glide_pch_qt_test HEADERS ${GLIDE_PCH_STD} ${GLIDE_PCH_QT} ${GLIDE_PCH_TEST}
        LIBS nlohmann_json::nlohmann_json Qt6::Widgets
        GTest::gmock GTest::gtest)
    endif()
  endif()
endif()
