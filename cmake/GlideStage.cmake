# Stages the shipped data in the build tree (build/shipped/res, build/shipped/res_black): the
# committed skin and data folders plus the files the build makes. Tools that make shipped
# files write them below ${GLIDE_SHIPPED_DIR} and add their target to glide_shipped.
set(GLIDE_SHIPPED_DIR ${PROJECT_BINARY_DIR}/shipped)
set(_staged)
foreach(top res res_black)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS LIST_DIRECTORIES false
    RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${top}/*)
  foreach(f IN LISTS _files)
    add_custom_command(OUTPUT ${GLIDE_SHIPPED_DIR}/${f}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/${f} ${GLIDE_SHIPPED_DIR}/${f}
      DEPENDS ${PROJECT_SOURCE_DIR}/${f} VERBATIM)
    list(APPEND _staged ${GLIDE_SHIPPED_DIR}/${f})
  endforeach()
endforeach()
# The installed version as the version window shows it, beside res/ (Version/LocalVersion.json).
# The addresses stay empty: an installation that offers downloads fills them in.
configure_file(${PROJECT_SOURCE_DIR}/cmake/LocalVersion.json.in
  ${GLIDE_SHIPPED_DIR}/Version/LocalVersion.json @ONLY)
add_custom_target(glide_shipped ALL DEPENDS ${_staged})
install(DIRECTORY ${GLIDE_SHIPPED_DIR}/ DESTINATION share/glide)
