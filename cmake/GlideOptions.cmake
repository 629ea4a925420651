# Warnings, sanitizers and the compiler cache, applied to every target of the project.

find_program(GLIDE_CCACHE ccache)
if(GLIDE_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${GLIDE_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${GLIDE_CCACHE})
endif()

add_library(glide_warnings INTERFACE)
target_compile_options(glide_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(GLIDE_WERROR)
  target_compile_options(glide_warnings INTERFACE -Werror)
endif()

if(GLIDE_BUILD_FUZZ)
  # Everything a fuzzer links is instrumented for coverage, addresses and undefined behaviour.
  # A report of either sanitizer stops the run: the fuzzer counts it as a crash.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

if(GLIDE_SANITIZE)
  add_compile_options(-fsanitize=${GLIDE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${GLIDE_SANITIZE})
endif()

# Every project target calls this: warnings, and the target is listed for its precompiled
# header (cmake/GlidePch.cmake).
function(glide_target target)
  target_link_libraries(${target} PRIVATE glide_warnings)
  set_property(GLOBAL APPEND PROPERTY GLIDE_TARGETS ${target})
endfunction()
