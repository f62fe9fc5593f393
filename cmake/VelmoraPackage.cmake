# The plug-in list: every plug-in with its folder, definitions, family and
# sources, and what every plug-in is compiled and linked with, written to
# build/velmora-plugins.txt (VELMORA_PLUGIN_LIST) from the registry
# (velmora_add_plugin). It is the one list of the plug-ins outside CMake: the
# Octave package (its Makefile) and the MATLAB build script read it, and so
# do the tests, benchmarks, fuzz runs and scripts, each language through one
# reader (verify/registry/, and verify/tests/octave/registeredPlugins.m).
#
# One entry per line, fields separated by spaces, paths relative to the
# source tree:
#   version <version>
#   compile-options <option>...   every source of a plug-in
#   kernel-options <option>...    the plug-ins' own sources
#   include <dir>...
#   export-map <file>
#   octave-definitions <definition>...
#   octave-binding <source>...
#   octave-binding-options <option>...
#   octave-libraries <library>...  besides Octave's own and its BLAS
#   matlab-blas-shim <source>
#   plugin <name> <folder> <reports its interface version: 0|1> <definitions,...|-> <family> <source>...
#
# Help files come from build/help/[<folder>/]<name>.m (velmora_plugin_help).
set(VELMORA_PLUGIN_LIST ${PROJECT_BINARY_DIR}/velmora-plugins.txt)

# velmora_write_plugin_list(): writes the list from the registry as it
# stands; the top-level CMakeLists.txt defers it to its own end, when every
# plug-in is added.
function(velmora_write_plugin_list)
  set(include_dirs "")
  get_target_property(dirs velmora_host_interface INTERFACE_INCLUDE_DIRECTORIES)
  foreach(dir ${dirs})
    file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
    list(APPEND include_dirs ${dir})
  endforeach()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  if(NOT build_type)
    set(build_type RELEASE)
  endif()
  # As velmora_kernel_options sets them: C++17, hidden visibility (the
  # properties CXX_VISIBILITY_PRESET and VISIBILITY_INLINES_HIDDEN).
  separate_arguments(build_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")
  set(compile_options ${build_flags} -std=c++17 -fvisibility=hidden
      -fvisibility-inlines-hidden)
  set(text "version ${PROJECT_VERSION}\n")
  foreach(pair "compile-options;compile_options" "kernel-options;VELMORA_KERNEL_COMPILE_OPTIONS"
               "include;include_dirs" "octave-definitions;VELMORA_OCTAVE_DEFINITIONS"
               "octave-binding;VELMORA_OCTAVE_BINDING_SOURCES"
               "octave-binding-options;VELMORA_OCTAVE_BINDING_OPTIONS"
               "octave-libraries;CMAKE_DL_LIBS" "matlab-blas-shim;VELMORA_MATLAB_BLAS_SHIM")
    list(GET pair 0 key)
    list(GET pair 1 variable)
    list(JOIN ${variable} " " value)
    string(APPEND text "${key} ${value}\n")
  endforeach()
  string(APPEND text "export-map ${VELMORA_EXPORT_MAP}\n")
  foreach(plugin ${VELMORA_PLUGINS})
    foreach(field name folder family definitions sources)
      string(TOUPPER ${field} property)
      get_target_property(${field} ${plugin} VELMORA_PLUGIN_${property})
    endforeach()
    get_target_property(api ${plugin} VELMORA_API_VERSION)
    if(api)
      set(api 1)
    else()
      set(api 0)
    endif()
    if(definitions)
      list(JOIN definitions "," definitions)
    else()
      set(definitions -)
    endif()
    list(JOIN sources " " sources)
    string(APPEND text "plugin ${name} ${folder} ${api} ${definitions} ${family} ${sources}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${VELMORA_PLUGIN_LIST} CONTENT "${text}" @ONLY)
  # Building it brings the list and the help files up to date (CMake's
  # configure step runs again when an input has changed) and does nothing else.
  add_custom_target(velmora_plugin_list)
endfunction()
