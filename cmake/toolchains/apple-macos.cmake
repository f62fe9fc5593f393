# What both macOS toolchain files share, for the target they set first
# (CMAKE_SYSTEM_PROCESSOR, and VELMORA_MACOS_MINIMUM, the oldest macOS the
# files load on): Debian's clang compiling for Darwin and ld64.lld
# linking Mach-O, with no Apple SDK. What a plug-in links (the host libraries
# and the system library) are text stubs the build writes itself
# (cmake/VelmoraMatlabLibraries.cmake).
#
# Headers: libc++'s (-stdlib=libc++, libc++-dev) over a C library's
# declarations, which Darwin's are not: newlib's (libnewlib-dev), written for
# many processors in one set and free of glibc's assembler names (glibc's
# C++ strchr, for one, is bound to "strchr", not Darwin's "_strchr"), placed
# after the compiler's own headers as system headers are (-idirafter). The
# plug-ins call only a few C library functions (snprintf, strchr),
# declared alike in every LP64 C library; the system library's stub lists
# exactly those, so that a call of anything else fails the link. The
# plug-ins start no thread: libc++ is told so, and needs no threads header.
set(CMAKE_SYSTEM_NAME Darwin)
set(VELMORA_MACOS_TARGET ${CMAKE_SYSTEM_PROCESSOR}-apple-macos${VELMORA_MACOS_MINIMUM})
set(CMAKE_OSX_DEPLOYMENT_TARGET ${VELMORA_MACOS_MINIMUM})
set(CMAKE_OSX_ARCHITECTURES ${CMAKE_SYSTEM_PROCESSOR})

find_program(VELMORA_CLANG NAMES clang clang-14 REQUIRED)
find_program(VELMORA_CLANGXX NAMES clang++ clang++-14 REQUIRED)
find_program(VELMORA_LD64 NAMES ld64.lld ld64.lld-14 HINTS /usr/lib/llvm-14/bin REQUIRED)
find_program(CMAKE_OBJDUMP NAMES llvm-objdump llvm-objdump-14 REQUIRED)
set(CMAKE_C_COMPILER ${VELMORA_CLANG})
set(CMAKE_CXX_COMPILER ${VELMORA_CLANGXX})
set(CMAKE_C_COMPILER_TARGET ${VELMORA_MACOS_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${VELMORA_MACOS_TARGET})

# libc++'s headers lie beside the compiler: <llvm>/bin/clang++, <llvm>/include/c++/v1.
get_filename_component(_clang ${VELMORA_CLANGXX} REALPATH)
get_filename_component(_llvm ${_clang} DIRECTORY)
get_filename_component(_llvm ${_llvm} DIRECTORY)
set(_c_library /usr/include/newlib)
set(CMAKE_C_FLAGS_INIT "-nostdlibinc -idirafter ${_c_library}")
set(_headers "-stdlib=libc++ -nostdlibinc -isystem ${_llvm}/include/c++/v1 -idirafter ${_c_library}")
string(APPEND _headers " -D_LIBCPP_HAS_NO_THREADS")
set(CMAKE_CXX_FLAGS_INIT "${_headers}")

# ld64.lld, told that it is a recent ld64 (so the driver passes
# -platform_version, the only form it takes). The header options above reach
# the link line too, where they mean nothing.
set(_link "-fuse-ld=lld --ld-path=${VELMORA_LD64} -mlinker-version=711 -Wno-unused-command-line-argument")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_link}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_link}")

# Nothing here can link a program for macOS: the compiler checks build a
# static library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
