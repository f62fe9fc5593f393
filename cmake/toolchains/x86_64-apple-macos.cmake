# Mach-O plug-ins for Intel Macs (.mexmaci64), macOS 10.11 and later, with
# Debian's clang and ld64.lld (clang, lld, libc++-dev, libnewlib-dev).
#
#   cmake -S . -B build-maci64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-apple-macos.cmake
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELMORA_MACOS_MINIMUM 10.11)
include(${CMAKE_CURRENT_LIST_DIR}/apple-macos.cmake)
# With the frame pointer macOS keeps, clang pushes a call's stack arguments
# one by one; the page products' BLAS calls (twelve arguments, six on the
# stack, a thousand calls a page stack) ran 1.2 times as long as the Linux
# file's for it. Stored with moves instead, they run as fast. Only how the
# arguments reach the stack changes, no arithmetic.
string(APPEND CMAKE_CXX_FLAGS_INIT " -mllvm -no-x86-call-frame-opt")
