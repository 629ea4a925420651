# System libraries, all from Debian's archive (scripts/bootstrap installs them).

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.9 REQUIRED)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)

if(GLIDE_BUILD_TOOLS OR GLIDE_BUILD_GUI)
  pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET hidapi-hidraw)
  pkg_check_modules(UDEV REQUIRED IMPORTED_TARGET libudev)
  pkg_check_modules(EVDEV REQUIRED IMPORTED_TARGET libevdev)
  pkg_check_modules(XKBCOMMON REQUIRED IMPORTED_TARGET xkbcommon xkbcommon-x11)
  pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
endif()

if(GLIDE_BUILD_GUI)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Svg Network DBus Test)
  set(CMAKE_AUTOMOC OFF)
endif()

if(GLIDE_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(GLIDE_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
