# glide_add_test(NAME [LABELS l...] [LIBS t...] [SOURCES s...] [DEFINITIONS d...]
#                [DEPENDS targets...])
# One line per test: the source defaults to NAME.cpp beside the calling CMakeLists.txt,
# GoogleTest's main is linked in, and the test runs through ctest with its labels. DEPENDS
# names programs the test runs (built first). When GLIDE_TEST_LABELS is set, tests carrying
# none of those labels are not built at all, so callers never touch the test's target.
function(glide_add_test name)
  cmake_parse_arguments(T "" "" "LABELS;LIBS;SOURCES;DEFINITIONS;DEPENDS" ${ARGN})
  if(GLIDE_TEST_LABELS)
    set(_wanted OFF)
    foreach(l IN LISTS T_LABELS)
      if(l IN_LIST GLIDE_TEST_LABELS)
        set(_wanted ON)
      endif()
    endforeach()
    if(NOT _wanted)
      return()
    endif()
  endif()
  if(NOT T_SOURCES)
    set(T_SOURCES ${name}.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  glide_target(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} glide_test_support GTest::gmock GTest::gtest_main)
  if(T_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${T_DEFINITIONS})
  endif()
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GLIDE_SOURCE_DIR=${PROJECT_SOURCE_DIR};GLIDE_SHIPPED=${PROJECT_BINARY_DIR}/shipped"
    TIMEOUT 300)
endfunction()
