# Cross-build for 64-bit ARM Linux with Debian's cross compiler
# (crossbuild-essential-arm64), its programs run under qemu-aarch64-static
# (qemu-user-static). Libraries of the target (GoogleTest, the 64-bit BLAS)
# come from Debian's arm64 packages, installed beside this machine's own
# (multiarch, /usr/lib/aarch64-linux-gnu: scripts/install-deps.sh).
#
#   cmake -S . -B build-maca64-suites -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The cross compiler's own C library and runtime below /usr/aarch64-linux-gnu,
# the arm64 packages' below /usr/lib/aarch64-linux-gnu; programs of this
# machine.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every test program runs under qemu, its loader and C library the cross
# compiler's.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /usr/aarch64-linux-gnu)
