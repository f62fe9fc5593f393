# Mach-O plug-ins for Apple silicon (.mexmaca64), macOS 11 and later, with
# Debian's clang and ld64.lld (clang, lld, libc++-dev, libnewlib-dev). The
# linker signs each file ad hoc, as macOS requires of arm64 code.
#
#   cmake -S . -B build-maca64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm64-apple-macos.cmake
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(VELMORA_MACOS_MINIMUM 11.0)
include(${CMAKE_CURRENT_LIST_DIR}/apple-macos.cmake)
