# What both MinGW-w64 toolchain files share, for the triplet they set first
# (VELMORA_MINGW_TRIPLET): the posix thread model's compilers, whose C++
# runtime has std::mutex and std::thread (the embedded host and GoogleTest use
# them), the binutils the build calls, and libraries and headers found only
# below /usr/<triplet>.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${VELMORA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMORA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMORA_MINGW_TRIPLET}-windres)
set(CMAKE_DLLTOOL ${VELMORA_MINGW_TRIPLET}-dlltool)
set(CMAKE_OBJDUMP ${VELMORA_MINGW_TRIPLET}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${VELMORA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
