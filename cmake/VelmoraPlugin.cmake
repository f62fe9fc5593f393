# How a plug-in is built: one shared library per plug-in, exporting its
# gateway (and mexfilerequiredapiversion where it has one) and nothing else,
# with floating-point contraction off so no product and sum are ever fused.

set(VELMORA_PLUGIN_DIR ${PROJECT_BINARY_DIR}/plugins)
set(VELMORA_PLUGINS "" CACHE INTERNAL "Every plug-in target")
# The plug-ins as the package and the MATLAB build script see them, one entry
# each (written out by velmora_write_plugin_list).
set_property(GLOBAL PROPERTY VELMORA_PLUGIN_ENTRIES "")
# Options of every kernel and gateway, whichever build compiles them.
set(VELMORA_KERNEL_COMPILE_OPTIONS -ffp-contract=off -fno-fast-math -Wall -Wextra)
# What a plug-in exports (relative to the source tree).
set(VELMORA_EXPORT_MAP cmake/plugin.map)

# Sanitizer builds (each in a build directory of its own). VELMORA_SANITIZE
# instruments the plug-ins, the embedded host and the tests with
# AddressSanitizer and UndefinedBehaviorSanitizer, any report ending the
# program; VELMORA_FUZZ_COVERAGE adds libFuzzer's coverage instrumentation
# (clang), so a fuzzer sees the branches of the plug-ins it loads.
option(VELMORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VELMORA_FUZZ_COVERAGE "Instrument for libFuzzer coverage (clang only)" OFF)

# velmora_sanitize(<target> [PUBLIC_LINK]): the sanitizer flags of this build
# on <target>. PUBLIC_LINK also links whatever links <target> with the
# sanitizer runtimes (the embedded host, which every test, benchmark and demo
# links).
function(velmora_sanitize target)
  cmake_parse_arguments(ARG "PUBLIC_LINK" "" "" ${ARGN})
  set(flags "")
  if(VELMORA_FUZZ_COVERAGE)
    list(APPEND flags -fsanitize=fuzzer-no-link)
  endif()
  if(VELMORA_SANITIZE)
    list(APPEND flags -fsanitize=address,undefined -fno-sanitize-recover=all
         -fno-omit-frame-pointer)
  endif()
  if(NOT flags)
    return()
  endif()
  set(link_flags ${flags})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # One shared runtime for the program and the plug-ins it loads, found
    # where the compiler keeps it.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                    OUTPUT_VARIABLE runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(runtime_dir "${runtime}" DIRECTORY)
    list(APPEND link_flags -shared-libsan -Wl,-rpath,${runtime_dir})
  endif()
  target_compile_options(${target} PRIVATE ${flags})
  if(ARG_PUBLIC_LINK)
    target_link_options(${target} PUBLIC ${link_flags})
  else()
    target_link_options(${target} PRIVATE ${link_flags})
  endif()
endfunction()

# Compile options every kernel and gateway gets.
function(velmora_kernel_options target)
  target_compile_features(${target} PRIVATE cxx_std_17)
  target_compile_options(${target} PRIVATE ${VELMORA_KERNEL_COMPILE_OPTIONS})
  if(VELMORA_ARCH)
    target_compile_options(${target} PRIVATE -march=${VELMORA_ARCH})
  endif()
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  velmora_sanitize(${target})
endfunction()

# velmora_plugin_module(<target> NAME <name> DIR <dir> SUFFIX <suffix>
#                       LINK <library>... SOURCES <src>... DEFINITIONS <def>...)
# One plug-in library for one host: <dir>/<name><suffix>, linked to that
# host's binding, exporting only what the export map names.
function(velmora_plugin_module target)
  cmake_parse_arguments(ARG "" "NAME;DIR;SUFFIX" "LINK;SOURCES;DEFINITIONS" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  velmora_kernel_options(${target})
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
  target_link_libraries(${target} PRIVATE velmora_host_interface ${ARG_LINK})
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/${VELMORA_EXPORT_MAP} -Wl,--no-undefined)
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX ${ARG_SUFFIX} OUTPUT_NAME ${ARG_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${ARG_DIR}
    LINK_DEPENDS ${PROJECT_SOURCE_DIR}/${VELMORA_EXPORT_MAP})
endfunction()

# velmora_plugin_help: each plug-in's help file and the index of them all.
include(VelmoraHelp)

# velmora_add_plugin(<name> SOURCES <src>... [DEFINITIONS <def>...]
#                    [SUBDIR <dir>] [TARGET <target>] [API_VERSION])
# API_VERSION: the plug-in also exports mexfilerequiredapiversion.
# Builds plug-in <name> for the embedded host into plugins/[<dir>/]<name>.so,
# and for every other host this build knows (Octave, MATLAB) from the same
# sources.
function(velmora_add_plugin name)
  cmake_parse_arguments(ARG "API_VERSION" "SUBDIR;TARGET" "SOURCES;DEFINITIONS" ${ARGN})
  get_property(written GLOBAL PROPERTY VELMORA_PLUGIN_LIST_WRITTEN)
  if(written)
    message(FATAL_ERROR "velmora_add_plugin(${name}): the plug-in list is already written, and "
                        "what reads it would miss this plug-in; add its folder before "
                        "velmora_write_plugin_list() in the top-level CMakeLists.txt")
  endif()
  set(target ${name})
  if(ARG_TARGET)
    set(target ${ARG_TARGET})
  endif()
  velmora_plugin_module(${target} NAME ${name} DIR ${VELMORA_PLUGIN_DIR}/${ARG_SUBDIR}
                        SUFFIX .so LINK velmora_embedded
                        SOURCES ${ARG_SOURCES} DEFINITIONS ${ARG_DEFINITIONS})
  # The registry: VELMORA_PLUGINS lists every plug-in target, and each
  # target says which plug-in it is, where it lies below the plug-in
  # directory and which family it belongs to. Whatever must know every
  # plug-in (the export and contraction checks, the sweeps, the Octave suite,
  # the benchmarks, the fuzzers and their coverage report) reads it from here.
  set(file ${name})
  if(ARG_SUBDIR)
    set(file ${ARG_SUBDIR}/${name})
  endif()
  # The family: the folder that registers it (scatter, pages, ...).
  get_filename_component(family ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set_target_properties(${target} PROPERTIES VELMORA_API_VERSION "${ARG_API_VERSION}"
                        VELMORA_PLUGIN_NAME ${name} VELMORA_PLUGIN_FILE ${file}
                        VELMORA_PLUGIN_FAMILY ${family})
  set(VELMORA_PLUGINS ${VELMORA_PLUGINS} ${target} CACHE INTERNAL "Every plug-in target")

  # name, folder, whether it reports its interface version, definitions,
  # sources (relative to the source tree)
  set(entry "${name}" ".")
  if(ARG_SUBDIR)
    set(entry "${name}" "${ARG_SUBDIR}")
  endif()
  if(ARG_API_VERSION)
    list(APPEND entry 1)
  else()
    list(APPEND entry 0)
  endif()
  if(ARG_DEFINITIONS)
    string(REPLACE ";" "," definitions "${ARG_DEFINITIONS}")
    list(APPEND entry "${definitions}")
  else()
    list(APPEND entry "-")
  endif()
  foreach(source ${ARG_SOURCES})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
    list(APPEND entry ${source})
  endforeach()
  string(REPLACE ";" " " entry "${entry}")
  set_property(GLOBAL APPEND PROPERTY VELMORA_PLUGIN_ENTRIES "plugin ${entry}")
  velmora_plugin_help(${name} "${ARG_SUBDIR}" help SOURCES ${ARG_SOURCES}
                      DEFINITIONS ${ARG_DEFINITIONS})

  if(COMMAND velmora_add_octave_plugin)
    velmora_add_octave_plugin(${name} TARGET ${target} SUBDIR "${ARG_SUBDIR}"
                              SOURCES ${ARG_SOURCES} DEFINITIONS ${ARG_DEFINITIONS})
  endif()
  if(COMMAND velmora_add_matlab_plugin)
    velmora_add_matlab_plugin(${name} TARGET ${target} SUBDIR "${ARG_SUBDIR}"
                              SOURCES ${ARG_SOURCES} DEFINITIONS ${ARG_DEFINITIONS})
  endif()
endfunction()

# velmora_registered_plugin_files(<out>): the file below the plug-in directory
# of every plug-in registered so far ("scatterSum", "win32/nearestNodeLookup"),
# comma-separated, for code that must reach every plug-in.
function(velmora_registered_plugin_files out)
  set(files "")
  foreach(plugin ${VELMORA_PLUGINS})
    get_target_property(file ${plugin} VELMORA_PLUGIN_FILE)
    list(APPEND files ${file})
  endforeach()
  string(REPLACE ";" "," files "${files}")
  set(${out} "${files}" PARENT_SCOPE)
endfunction()
