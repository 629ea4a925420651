# The skins' pictures. Each drawing in art/ is rendered to PNG (with an SVG twin) twice: for the light skin
# (res/) as drawn, and for the dark skin (res_black/) through dark.palette, or from
# art/dark/NAME.svg when the dark skin has a drawing of its own. Pictures land below
# ${GLIDE_SHIPPED_DIR}/<skin>/ and are part of glide_shipped.
set(_art ${PROJECT_SOURCE_DIR}/art)
set(_art_outputs)

# glide_art(DRAWING PICTURE [SIZE WxH] [VIEW X,Y,W,H]): one drawing (or the part VIEW of it),
# one picture per skin.
macro(glide_art drawing picture)
  cmake_parse_arguments(_A "" "SIZE;VIEW" "" ${ARGN})
  set(_size_args)
  if(_A_SIZE)
    set(_size_args --size ${_A_SIZE})
  endif()
  if(_A_VIEW)
    list(APPEND _size_args --view ${_A_VIEW})
  endif()
  foreach(_skin res res_black)
    set(_src ${_art}/${drawing})
    set(_palette_args)
    set(_palette_dep)
    if(_skin STREQUAL "res_black")
      if(EXISTS ${_art}/dark/${drawing})
        set(_src ${_art}/dark/${drawing})
      else()
        set(_palette_args --palette ${_art}/dark.palette)
        set(_palette_dep ${_art}/dark.palette)
      endif()
    endif()
    set(_out ${GLIDE_SHIPPED_DIR}/${_skin}/${picture})
    # The drawing beside its picture, in the skin's colours at the picture's size: the
    # toolkit draws from it, sharp at any device pixel ratio.
    string(REGEX REPLACE "\\.png$" ".svg" _twin ${_out})
    add_custom_command(OUTPUT ${_out} ${_twin}
      COMMAND glide-svgrender ${_src} ${_out} ${_size_args} ${_palette_args}
      COMMAND glide-svgrender ${_src} ${_twin} ${_size_args} ${_palette_args}
      DEPENDS glide-svgrender ${_src} ${_palette_dep} VERBATIM)
    list(APPEND _art_outputs ${_out} ${_twin})
  endforeach()
endmacro()

# Main window: the mouse (normal, hot, pressed side by side), connection, battery, title bar.
glide_art(mouse.svg Home/mouse.png)
glide_art(usb_connect.svg Home/UsbConnect.png SIZE 24x24)
glide_art(dongle_connect.svg Home/2.4GConnect.png SIZE 24x24)
glide_art(dongle_no_connect.svg Home/2.4GNoConnect.png SIZE 24x24)
glide_art(bluetooth.svg Home/bluetooth.png SIZE 24x24)
glide_art(battery.svg Home/battery.png)
glide_art(charging.svg Home/charging.png)
glide_art(stage_glow.svg Home/stage.png)
glide_art(logo.svg Common/logo.png SIZE 28x28)
glide_art(title_buttons.svg Common/title_buttons.png)

# Popups: close button, check box and radio sprites, message icons, DPI popup.
glide_art(pop_close.svg Pop/close.png)
glide_art(check.svg Pop/check.png)
glide_art(radio.svg Pop/radio.png)
glide_art(icon_info.svg Pop/icon_info.png SIZE 48x48)
glide_art(icon_warn.svg Pop/icon_warn.png SIZE 48x48)
glide_art(icon_no_device.svg Pop/icon_no_device.png SIZE 72x72)
glide_art(icon_wireless.svg Pop/icon_wireless.png SIZE 72x72)
glide_art(opt_tray.svg Pop/opt_tray.png SIZE 28x28)
glide_art(opt_exit.svg Pop/opt_exit.png SIZE 28x28)
glide_art(dpi_badge.svg Pop/dpi_badge.png SIZE 44x44)
glide_art(dpi_thumb.svg Pop/dpi_thumb.png SIZE 14x14)
glide_art(bar_track.svg Pop/bar_track.png)
glide_art(bar_fill.svg Pop/bar_fill.png)

# Macro page: the kinds of steps, press and release, the four movement directions, the
# "ToSave" mark of a macro waiting to be sent and the edit button of a step row.
glide_art(macro/kb.svg MacroDock/png/KB2.png SIZE 24x24)
glide_art(macro/mouse.svg MacroDock/png/mouse.png SIZE 24x24)
glide_art(macro/move.svg MacroDock/png/move.png SIZE 24x24)
glide_art(macro/dpi.svg MacroDock/png/dpi.png SIZE 24x24)
glide_art(macro/scroll.svg MacroDock/png/scroll.png SIZE 24x24)
glide_art(macro/key_down.svg MacroDock/png/KeyDown.png SIZE 25x25)
glide_art(macro/key_up.svg MacroDock/png/KeyUp.png SIZE 25x25)
glide_art(macro/dir_left_down.svg MacroDock/png/1.png SIZE 25x25)
glide_art(macro/dir_left_up.svg MacroDock/png/2.png SIZE 25x25)
glide_art(macro/dir_right_down.svg MacroDock/png/3.png SIZE 25x25)
glide_art(macro/dir_right_up.svg MacroDock/png/4.png SIZE 25x25)
glide_art(macro/to_save.svg MacroDock/png/ToSave.png)
glide_art(macro/edit.svg MacroDock/png/edit.png)

include(${_art}/mice/mice.cmake)

add_custom_target(glide_shipped_art ALL DEPENDS ${_art_outputs})
add_dependencies(glide_shipped glide_shipped_art)
