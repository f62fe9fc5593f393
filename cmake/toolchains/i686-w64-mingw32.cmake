# Cross-build for 32-bit Windows with MinGW-w64 (Debian: mingw-w64,
# g++-mingw-w64-i686). The posix thread model: its C++ runtime has
# std::mutex and std::thread, which the embedded host and GoogleTest use.
#
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(VELMORA_MINGW_TRIPLET i686-w64-mingw32)

set(CMAKE_C_COMPILER ${VELMORA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMORA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMORA_MINGW_TRIPLET}-windres)
set(CMAKE_DLLTOOL ${VELMORA_MINGW_TRIPLET}-dlltool)
set(CMAKE_OBJDUMP ${VELMORA_MINGW_TRIPLET}-objdump)

# Doubles in SSE2 registers, rounded to double at every operation: i386 code
# otherwise computes on the x87 unit in 80-bit registers (the host header
# stops such a build, host/float_evaluation.h).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_FIND_ROOT_PATH /usr/${VELMORA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
