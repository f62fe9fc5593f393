# Mach-O plug-ins for Intel Macs (.mexmaci64), macOS 10.11 and later, with
# Debian's clang and ld64.lld (clang, lld, libc++-dev, libnewlib-dev).
#
#   cmake -S . -B build-maci64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-apple-macos.cmake
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELMORA_MACOS_TARGET x86_64-apple-macos10.11)
include(${CMAKE_CURRENT_LIST_DIR}/apple-macos.cmake)
