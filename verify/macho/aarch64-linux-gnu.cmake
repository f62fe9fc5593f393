# Cross-build for aarch64 Linux with Debian's cross compiler
# (crossbuild-essential-arm64); its programs run under qemu-aarch64-static.
# The Mach-O loader's own aarch64 test is built with it, and so is a tree
# of the embedded host and the suites that runs arm64 macOS MEX files:
#
#   cmake -S . -B build-a64 -DCMAKE_TOOLCHAIN_FILE=verify/macho/aarch64-linux-gnu.cmake \
#         -DVELMORA_MACHO_PLUGINS=ON -DVELMORA_PLUGIN_SUFFIX=.mexmaca64 \
#         -DVELMORA_OCTAVE=OFF -DVELMORA_BENCHMARKS=OFF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The target's C library and loader are found under the cross root.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /usr/aarch64-linux-gnu)
# GoogleTest compiled for the target from Debian's sources, as for Windows.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/../../cmake/windows)
