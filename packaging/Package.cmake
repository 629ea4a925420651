# `make package`: glide_<version>_amd64.deb from what `cmake --install` installs, with the
# libraries it needs found by dpkg-shlibdeps and a postinst that applies the udev rule.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glide)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Glide developers")
set(CPACK_PACKAGE_CONTACT ${GLIDE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "configure the buttons, DPI, lighting and macros of a gaming mouse")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Glide configures a gaming mouse reached by USB cable, 2.4 GHz receiver or
Bluetooth LE: the buttons, DPI levels, lighting, report rate, sensor and power
options, three profiles and keyboard macros, all written into the mouse.
.
The package holds the window (glide), the command-line tool (glidectl, with
'glidectl doctor' to find out why a mouse is not found), a virtual mouse to
try Glide without one (glide-vmouse) and the udev rule that lets the
logged-in user open the mice.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GLIDE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at their first use (dlopen), so dpkg-shlibdeps cannot see them: libcurl for the
# update check, libcrypto for the Bluetooth device list.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libssl3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udev")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bluez")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
