# The plug-in list: every plug-in with its folder, definitions, family and
# sources, the families' titles, and what every plug-in is compiled and
# linked with, written from the registry (velmora_add_plugin) into
# build/registry/, once per language that needs it, each in that language's
# own syntax, so that no consumer reads a format of ours:
#   plugin_list.h        C++: velmora::registry::registeredPlugins() (the
#                        sweeps, the demo, the fuzz seeds, the benchmarks)
#   plugin_list.json     Python, through its json module (the benchmark
#                        coverage check)
#   velmoraPluginList.m  Octave and MATLAB, a script that sets velmoraBuild
#                        (the build's facts) and velmoraPlugins (a struct per
#                        plug-in): the Octave suite, the package's
#                        buildVelmora.m
#   plugins.mk           make: the package's Makefile includes it
#   plugins.sh           bash, sourced (registry/plugin-list.sh reads its
#                        arrays): the package, release, fuzz and benchmark
#                        scripts
# The package takes plugins.mk and velmoraPluginList.m along
# (scripts/make-octave-package.sh). Paths are relative to the source tree;
# help files come from build/help/[<folder>/]<name>.m (velmora_plugin_help).
set(VELMORA_PLUGIN_LIST_DIR ${PROJECT_BINARY_DIR}/registry)
set(VELMORA_PLUGIN_LIST_HEADER ${VELMORA_PLUGIN_LIST_DIR}/plugin_list.h)
set(VELMORA_PLUGIN_LIST_JSON ${VELMORA_PLUGIN_LIST_DIR}/plugin_list.json)
set(VELMORA_PLUGIN_LIST_SHELL ${VELMORA_PLUGIN_LIST_DIR}/plugins.sh)
set(VELMORA_PLUGIN_LIST_MAKE ${VELMORA_PLUGIN_LIST_DIR}/plugins.mk)
# The Octave suite and benchmarks find it through the environment variable
# of the same name.
set(VELMORA_PLUGIN_LIST ${VELMORA_PLUGIN_LIST_DIR}/velmoraPluginList.m)

# _velmora_quote(<out> <language> <value>): <value> as a literal string of
# <language> (cxx, shell, matlab).
function(_velmora_quote out language value)
  if(language STREQUAL "cxx")
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set(value "\"${value}\"")
  elseif(language STREQUAL "shell")
    string(REPLACE "'" "'\\''" value "${value}")
    set(value "'${value}'")
  elseif(language STREQUAL "matlab")
    string(REPLACE "'" "''" value "${value}")
    set(value "'${value}'")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# _velmora_quote_list(<out> <language> <separator> <value>...): each value
# quoted, joined by <separator>.
function(_velmora_quote_list out language separator)
  set(quoted "")
  foreach(value ${ARGN})
    _velmora_quote(value ${language} "${value}")
    list(APPEND quoted "${value}")
  endforeach()
  list(JOIN quoted "${separator}" quoted)
  set(${out} "${quoted}" PARENT_SCOPE)
endfunction()

# _velmora_list_fact(<key> <text|number|list> <value>...): the build's fact
# <key> appended to each list, in its language: the variables shell, matlab,
# make, json and cxx_build of the caller. A text is one value (given quoted:
# it may hold semicolons), a number one number, a list any number of values
# (the makefile's as words).
macro(_velmora_list_fact key kind)
  string(TOUPPER ${key} _upper)
  if("${kind}" STREQUAL "list")
    set(_values ${ARGN})
    list(JOIN _values " " _words)
    string(APPEND make "${_upper} := ${_words}\n")
    _velmora_quote_list(_value shell " " ${_values})
    string(APPEND shell "velmora_${key}=(${_value})\n")
    _velmora_quote_list(_value matlab ", " ${_values})
    string(APPEND matlab "velmoraBuild.${key} = {${_value}};\n")
    _velmora_quote_list(_value cxx ", " ${_values})
    string(APPEND cxx_build "inline const std::vector<std::string> ${key}{${_value}};\n")
    set(_array "[]")
    set(_position 0)
    foreach(_item ${_values})
      _velmora_quote(_item cxx "${_item}")
      string(JSON _array SET "${_array}" ${_position} "${_item}")
      math(EXPR _position "${_position} + 1")
    endforeach()
    string(JSON json SET "${json}" ${key} "${_array}")
  elseif("${kind}" STREQUAL "number")
    set(_words "${ARGV2}")
    string(APPEND make "${_upper} := ${_words}\n")
    string(APPEND shell "velmora_${key}=${_words}\n")
    string(APPEND matlab "velmoraBuild.${key} = ${_words};\n")
    string(APPEND cxx_build "inline constexpr int ${key} = ${_words};\n")
    string(JSON json SET "${json}" ${key} "${_words}")
  elseif("${kind}" STREQUAL "text")
    set(_words "${ARGV2}")
    string(APPEND make "${_upper} := ${_words}\n")
    _velmora_quote(_value shell "${_words}")
    string(APPEND shell "velmora_${key}=${_value}\n")
    _velmora_quote(_value matlab "${_words}")
    string(APPEND matlab "velmoraBuild.${key} = ${_value};\n")
    _velmora_quote(_value cxx "${_words}")
    string(APPEND cxx_build "inline const std::string ${key}{${_value}};\n")
    string(JSON json SET "${json}" ${key} "${_value}")
  else()
    message(FATAL_ERROR "velmora: plug-in list: fact ${key} of no kind ${kind}")
  endif()
endmacro()

# _velmora_package_description(<out> <plug-in count> <family title>...): the
# package's description (its DESCRIPTION's Description, which pkg describe
# shows): what it holds, and what of its results is the same bit for bit.
function(_velmora_package_description out count)
  set(titles "")
  foreach(title ${ARGN})
    string(SUBSTRING "${title}" 0 1 first)
    string(SUBSTRING "${title}" 1 -1 rest)
    string(TOLOWER "${first}" first)
    list(APPEND titles "${first}${rest}")
  endforeach()
  list(LENGTH titles families)
  list(POP_BACK titles last)
  list(JOIN titles ", " families_named)
  if(families_named)
    set(families_named "${families_named} and ${last}")
  else()
    set(families_named "${last}")
  endif()
  set(${out} "${count} compiled numeric kernels (MEX plug-ins) for discretised dynamic \
problems, in ${families} families: ${families_named}. The page products' last bits depend \
on the BLAS in use; every other plug-in gives the same bits on every run, host and build \
(a fixed order of operations, no fused multiply-add)." PARENT_SCOPE)
endfunction()

# velmora_write_plugin_list(): writes the lists from the registry as it
# stands; the top-level CMakeLists.txt defers it to its own end, when every
# plug-in is added. A file is written only when its text changes.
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
  set(export_map ${VELMORA_EXPORT_MAP})
  # What every plug-in is compiled and linked with: <key> list <variable>.
  set(build_facts compile_options list compile_options
                  kernel_options list VELMORA_KERNEL_COMPILE_OPTIONS
                  include list include_dirs
                  octave_definitions list VELMORA_OCTAVE_DEFINITIONS
                  octave_binding list VELMORA_OCTAVE_BINDING_SOURCES
                  octave_binding_options list VELMORA_OCTAVE_BINDING_OPTIONS
                  octave_libraries list CMAKE_DL_LIBS
                  matlab_blas_shim list VELMORA_MATLAB_BLAS_SHIM
                  export_map list export_map)
  get_property(plugins GLOBAL PROPERTY VELMORA_PLUGINS)
  get_property(families GLOBAL PROPERTY VELMORA_FAMILIES)
  set(titles "")
  foreach(family ${families})
    get_property(title GLOBAL PROPERTY VELMORA_FAMILY_TITLE_${family})
    list(APPEND titles "${title}")
  endforeach()
  set(names "")
  foreach(plugin ${plugins})
    get_target_property(name ${plugin} VELMORA_PLUGIN_NAME)
    list(APPEND names ${name})
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(LENGTH names plugin_count)
  _velmora_package_description(description ${plugin_count} ${titles})

  set(written "the build (cmake/VelmoraPackage.cmake) from the registry")
  set(cxx "")
  set(shell "# Written by ${written}. Do not edit.\n"
            "# Sourced, it sets the arrays that registry/plugin-list.sh reads.\n")
  string(JOIN "" shell ${shell})
  set(matlab "% Written by ${written}. Do not edit.\n"
             "% Run as a script, it sets velmoraBuild, the build's facts, and\n"
             "% velmoraPlugins, one element per plug-in build in the order they are added.\n")
  string(JOIN "" matlab ${matlab})
  set(make "# Written by ${written}. Do not edit.\n")
  set(json "{}")
  set(cxx_build "")

  # The build's facts, each as <key> <kind> <variable>: one line each, every
  # list writing every fact (_velmora_list_fact).
  set(facts version text PROJECT_VERSION
            release_date text VELMORA_RELEASE_DATE
            plugin_count number plugin_count
            description text description
            families list families
            family_titles list titles
            ${build_facts})
  string(APPEND matlab "velmoraBuild = struct();\n")
  list(LENGTH facts count)
  math(EXPR last "${count} - 1")
  foreach(index RANGE 0 ${last} 3)
    math(EXPR kind_index "${index} + 1")
    math(EXPR variable_index "${index} + 2")
    list(GET facts ${index} key)
    list(GET facts ${kind_index} kind)
    list(GET facts ${variable_index} variable)
    if(kind STREQUAL "list")
      _velmora_list_fact(${key} ${kind} ${${variable}})
    else()
      _velmora_list_fact(${key} ${kind} "${${variable}}")
    endif()
  endforeach()

  string(APPEND matlab "velmoraPlugins = struct('name', {}, 'folder', {}, 'family', {}, 'api', {}, ...\n"
                       "                        'definitions', {}, 'sources', {});\n")
  set(targets "")
  set(json_plugins "[]")
  set(shell_fields name folder file api definitions family sources)
  foreach(field ${shell_fields})
    set(shell_${field} "")
  endforeach()
  set(index 0)
  foreach(plugin ${plugins})
    foreach(field name folder file family definitions sources)
      string(TOUPPER ${field} property)
      get_target_property(${field} ${plugin} VELMORA_PLUGIN_${property})
    endforeach()
    if(NOT definitions)
      set(definitions "")
    endif()
    get_target_property(api ${plugin} VELMORA_API_VERSION)
    if(api)
      set(api true)
      set(api_bit 1)
    else()
      set(api false)
      set(api_bit 0)
    endif()
    # C++
    _velmora_quote_list(cxx_definitions cxx ", " ${definitions})
    _velmora_quote_list(cxx_strings cxx ", " ${name} ${folder})
    _velmora_quote(cxx_family cxx ${family})
    string(APPEND cxx "        {${cxx_strings}, ${api}, {${cxx_definitions}}, ${cxx_family}},\n")
    # bash: one array per field, an element per plug-in; lists as words.
    list(JOIN definitions " " definition_words)
    list(JOIN sources " " source_words)
    foreach(field name folder file family)
      _velmora_quote(value shell "${${field}}")
      list(APPEND shell_${field} "${value}")
    endforeach()
    _velmora_quote(value shell "${definition_words}")
    list(APPEND shell_definitions "${value}")
    _velmora_quote(value shell "${source_words}")
    list(APPEND shell_sources "${value}")
    list(APPEND shell_api ${api_bit})
    list(APPEND targets ${plugin})
    # Octave and MATLAB
    math(EXPR index "${index} + 1")
    _velmora_quote(m_name matlab ${name})
    _velmora_quote(m_folder matlab ${folder})
    _velmora_quote(m_family matlab ${family})
    _velmora_quote_list(m_definitions matlab ", " ${definitions})
    _velmora_quote_list(m_sources matlab ", " ${sources})
    string(APPEND matlab "velmoraPlugins(${index}) = struct('name', ${m_name}, 'folder', ${m_folder}, ...\n"
                         "  'family', ${m_family}, 'api', ${api}, ...\n"
                         "  'definitions', {{${m_definitions}}}, 'sources', {{${m_sources}}});\n")
    # make
    string(APPEND make "${plugin}_NAME := ${name}\n${plugin}_FOLDER := ${folder}\n"
                       "${plugin}_DEFINITIONS := ${definition_words}\n"
                       "${plugin}_SOURCES := ${source_words}\n")
    # JSON
    set(entry "{}")
    foreach(field name folder file family)
      string(JSON entry SET "${entry}" ${field} "\"${${field}}\"")
    endforeach()
    string(JSON entry SET "${entry}" target "\"${plugin}\"")
    string(JSON entry SET "${entry}" api ${api})
    foreach(field definitions sources)
      set(array "[]")
      set(position 0)
      foreach(value ${${field}})
        string(JSON array SET "${array}" ${position} "\"${value}\"")
        math(EXPR position "${position} + 1")
      endforeach()
      string(JSON entry SET "${entry}" ${field} "${array}")
    endforeach()
    math(EXPR position "${index} - 1")
    string(JSON json_plugins SET "${json_plugins}" ${position} "${entry}")
  endforeach()
  string(JSON json SET "${json}" plugins "${json_plugins}")
  set(shell_target "")
  foreach(target ${targets})
    list(APPEND shell_target "'${target}'")
  endforeach()
  foreach(field target ${shell_fields})
    list(JOIN shell_${field} " " value)
    string(APPEND shell "velmora_plugin_${field}=(${value})\n")
  endforeach()
  list(JOIN targets " " targets)
  string(APPEND make "PLUGINS := ${targets}\n")
  set(PLUGIN_ENTRIES "${cxx}")
  set(BUILD_FACTS "${cxx_build}")
  set(template ${PROJECT_SOURCE_DIR}/registry/plugin_list.h.in)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
  file(READ ${template} cxx)
  string(CONFIGURE "${cxx}" cxx @ONLY)

  foreach(pair "HEADER;cxx" "JSON;json" "SHELL;shell" "MAKE;make" ";matlab")
    list(GET pair 0 suffix)
    list(GET pair 1 language)
    set(text "${${language}}")
    if(suffix)
      set(suffix _${suffix})
    endif()
    # Filled in once: the texts are taken as they stand.
    file(CONFIGURE OUTPUT ${VELMORA_PLUGIN_LIST${suffix}} CONTENT "@text@" @ONLY)
  endforeach()
  # Building it brings the lists and the help files up to date (CMake's
  # configure step runs again when an input has changed) and does nothing else.
  add_custom_target(velmora_plugin_list)
endfunction()
