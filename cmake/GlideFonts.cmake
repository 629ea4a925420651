# The interface fonts: the faces the language files name (FontName), copied at build time
# from the Debian font packages scripts/bootstrap installs, each package's licence beside
# them, into ${GLIDE_SHIPPED_DIR}/res/Font. res/Language/ExFont.json lists the same files.
# Only the faces used are copied. One Noto Sans CJK collection holds the Simplified Chinese,
# Traditional Chinese, Japanese and Korean faces; its bold collection (20 MB more) is left
# out, bold CJK text is emboldened from the regular face. DejaVu Sans holds Latin, Greek,
# Cyrillic and the Arabic script with its Latin letters, digits and brackets. Configuring
# fails, naming the package, when a file is missing.
set(_glide_fonts
  # package               font file
  "fonts-dejavu-core|/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "fonts-dejavu-core|/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
  "fonts-noto-cjk|/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
  "fonts-tlwg-loma-otf|/usr/share/fonts/opentype/tlwg/Loma.otf"
  "fonts-tlwg-loma-otf|/usr/share/fonts/opentype/tlwg/Loma-Bold.otf"
)
set(_font_dir ${GLIDE_SHIPPED_DIR}/res/Font)
set(_font_outputs)
set(_font_packages)
foreach(_entry IN LISTS _glide_fonts)
  string(REPLACE "|" ";" _entry "${_entry}")
  list(GET _entry 0 _package)
  list(GET _entry 1 _file)
  if(NOT EXISTS ${_file})
    message(FATAL_ERROR "Font ${_file} is missing: install the Debian package ${_package} "
      "(scripts/bootstrap installs it)")
  endif()
  get_filename_component(_name ${_file} NAME)
  add_custom_command(OUTPUT ${_font_dir}/${_name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_file} ${_font_dir}/${_name}
    DEPENDS ${_file} VERBATIM)
  list(APPEND _font_outputs ${_font_dir}/${_name})
  list(APPEND _font_packages ${_package})
endforeach()
list(REMOVE_DUPLICATES _font_packages)
foreach(_package IN LISTS _font_packages)
  set(_licence /usr/share/doc/${_package}/copyright)
  if(NOT EXISTS ${_licence})
    message(FATAL_ERROR "The licence of ${_package} (${_licence}) is missing: install the "
      "Debian package ${_package} (scripts/bootstrap installs it)")
  endif()
  add_custom_command(OUTPUT ${_font_dir}/${_package}.copyright
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_licence} ${_font_dir}/${_package}.copyright
    DEPENDS ${_licence} VERBATIM)
  list(APPEND _font_outputs ${_font_dir}/${_package}.copyright)
endforeach()
add_custom_target(glide_shipped_fonts ALL DEPENDS ${_font_outputs})
add_dependencies(glide_shipped glide_shipped_fonts)
