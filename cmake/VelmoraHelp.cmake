# The help files: build/help/[<dir>/]<name>.m for every plug-in of the
# registry (VELMORA_PLUGINS, velmora_add_plugin), with @PROJECT_VERSION@
# filled in, and the index of the plug-ins, build/help/Contents.m and
# build/help/velmora.m (what `help velmora` prints). A help's first line,
# %<NAME> <summary>, is written here from the plug-in's SUMMARY, which the
# index lists too; the texts hold what follows it.
#
# A plug-in's help comes from help/<name>.m, or from a text with variables,
# help/<name>.m.in, or, for the plug-ins built from one source in several
# ways (a definition picks the way), from one text for that source,
# help/<source>.m.in; such a text is filled in by its script (help/<name>.cmake
# or help/<source>.cmake) for the plug-in at hand. That script is included with
#   help_name         the plug-in's name
#   help_dir          its folder below the plug-in directory ("" for none)
#   help_definitions  its compile definitions (a list)
#   help_family       the folder of its source, relative to the source tree
#                     (whose catalogue its unqualified failures come from)
#   help_plugins      the targets of every plug-in filled in from the same
#                     text (this one included), in the order they were added,
#                     whose VELMORA_PLUGIN_* properties say what they are
#   help_examples     empty
# set, and sets the text's @VARIABLES@. A text's worked example, for what
# shows the plug-in in use outside its help (the release notes), is given by
# its script as help_examples, a list of the example's lines (its call and
# the result line below it): the build writes them for every plug-in whose
# script gives them into build/registry/help_examples.sh, as the bash array
# velmora_help_example_<name>. A line of the text that begins with
# @IF_<condition>@ (or @IF_NOT_<condition>@, or several such marks) is kept
# only where the condition holds (does not hold); the script states each
# condition with velmora_help_condition(<condition> <true|false>), and lists
# what else it reads in help_inputs (the configure step runs again when one
# changes).
#
# The files are written once every plug-in is known (at the end of the
# top-level CMakeLists.txt), so a text may speak of its siblings.
#
# No message is written in a help text: the failures it tells of are named,
# and their identifiers and messages come from the catalogues that state them
# as Failure constants (each family's, velmora_plugin_family's CATALOGUE, and
# the Octave binding's), through a program that compiles them
# (help/help_facts.cpp.in, run while configuring; it also gives the lookup's
# build traits to help/nearestNodeLookup.cmake). After its @VARIABLES@, a
# text may hold
#   @FAILURE <failure> [<value>...]@          the message, in double quotes
#   @FAILURE_ID <failure>@                    its identifier
#   @FAILURE_PATTERN <failure> [<value>...]@  the message as a regular
#                                             expression, for %!error <...>
# where <failure> is a constant of the catalogue of the plug-in's family
# (kCountMismatch, kShortData[1] for an element of an array of them) or of
# another catalogue, by the last part of its namespace (scatter::kOutOfBounds,
# octave_binding::kBlasNarrowing). The values fill in the message's printf
# conversions in order ("%d" names an input); a conversion without one is
# shown as "N". A script may ask for the same with velmora_help_failure(),
# for the failures it lists in help_script_failures before it returns when
# help_collecting is set (the program is written for them).
# A line @PARAGRAPH_<name>@ of a text is a paragraph several texts share,
# help/paragraphs/<name>.m.in, which may use the text's @VARIABLES@ (and
# @HELP_NAME@, the plug-in's name) in turn.
# A line that begins with @FILL <width>@ is one paragraph, "%" and an indent
# before its words, filled into lines of at most <width> characters once the
# failures are in (for a message that the lines break).

set(VELMORA_HELP_DIR ${PROJECT_BINARY_DIR}/help)
# The index, under both names: Contents.m for `help <folder>`, velmora.m for
# `help velmora` wherever the plug-ins' folder lies and whatever its name.
set(VELMORA_HELP_INDEX_FILES Contents.m velmora.m)
# The catalogues besides those of the families: what the Octave binding
# refuses on its own, which the help of the page products tells of.
set(VELMORA_HELP_CATALOGUES ${PROJECT_SOURCE_DIR}/host/octave/binding_failures.h)
# The compiler of the program that reads the catalogues: it runs here, so in
# a cross build it is this machine's own.
if(CMAKE_CROSSCOMPILING)
  find_program(VELMORA_HELP_CXX NAMES c++ g++ clang++ REQUIRED)
else()
  set(VELMORA_HELP_CXX ${CMAKE_CXX_COMPILER})
endif()
# The folders that get a copy of every help and of the index.
set_property(GLOBAL PROPERTY VELMORA_HELP_PLACES "")
# What the help's worked examples are written into (help_examples).
set(VELMORA_HELP_EXAMPLES ${PROJECT_BINARY_DIR}/registry/help_examples.sh)

# velmora_plugin_help(<name> <dir> <out> [PLACE <folder>])
# <out>: the path of plug-in <name>'s help, build/help/[<dir>/]<name>.m,
# written at the end of the configure step for every plug-in the registry
# holds. PLACE: <folder> (a host's plug-in folder, where every plug-in is
# built) gets a copy of every help, <folder>/[<dir>/]<name>.m, and of the
# index.
function(velmora_plugin_help name dir out)
  cmake_parse_arguments(ARG "" "PLACE" "" ${ARGN})
  _velmora_help_file(file ${name} "${dir}")
  if(ARG_PLACE)
    set_property(GLOBAL APPEND PROPERTY VELMORA_HELP_PLACES ${ARG_PLACE})
  endif()
  get_property(deferred GLOBAL PROPERTY VELMORA_HELP_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY VELMORA_HELP_DEFERRED ON)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL velmora_write_help)
  endif()
  set(${out} ${VELMORA_HELP_DIR}/${file} PARENT_SCOPE)
endfunction()

# velmora_help_condition(<condition> <value>): for the scripts of the texts.
macro(velmora_help_condition condition value)
  list(APPEND help_conditions ${condition})
  if(${value})
    set(help_condition_${condition} ON)
  else()
    set(help_condition_${condition} OFF)
  endif()
endmacro()

# velmora_help_wrap(<out> <text> <indent> [<width>]): <text> as comment lines
# that begin with "%" and <indent>, its words filled into lines of at most
# <width> (76) characters, joined by newlines.
function(velmora_help_wrap out text indent)
  set(width 76)
  if(ARGC GREATER 3)
    set(width ${ARGV3})
  endif()
  # Semicolons would split the list of words.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REGEX MATCHALL "[^ ]+" words "${text}")
  set(lines "")
  set(line "")
  foreach(word ${words})
    set(candidate "%${indent}${word}")
    if(line)
      set(candidate "${line} ${word}")
    endif()
    # Measured with each semicolon as the one character it is.
    string(REPLACE "<semicolon>" ";" measured "${candidate}")
    string(LENGTH "${measured}" length)
    if(line AND length GREATER width)
      string(APPEND lines "${line}\n")
      set(candidate "%${indent}${word}")
    endif()
    set(line "${candidate}")
  endforeach()
  string(APPEND lines "${line}")
  string(REPLACE "<semicolon>" ";" lines "${lines}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# velmora_help_pad(<out> <text>...): each <text> with spaces after it up to
# the length of the longest, as list <out>.
function(velmora_help_pad out)
  set(widest 0)
  foreach(text ${ARGN})
    string(LENGTH "${text}" length)
    if(length GREATER widest)
      set(widest ${length})
    endif()
  endforeach()
  set(padded "")
  foreach(text ${ARGN})
    string(LENGTH "${text}" length)
    math(EXPR padding "${widest} - ${length}")
    string(REPEAT " " ${padding} spaces)
    list(APPEND padded "${text}${spaces}")
  endforeach()
  set(${out} "${padded}" PARENT_SCOPE)
endfunction()

# velmora_help_failure(<out> <FAILURE|FAILURE_ID|FAILURE_PATTERN> <folder>
#                      <failure> [<value>...]): what the marker
# @<kind> <failure> <value>...@ of a help text is replaced with, for a
# plug-in whose source lies in <folder> (relative to the source tree).
function(velmora_help_failure out kind folder failure)
  if(failure MATCHES "::")
    set(key ${failure})
  else()
    get_filename_component(family ${folder} NAME)
    set(key ${family}::${failure})
  endif()
  if(help_collecting)
    set_property(GLOBAL APPEND PROPERTY VELMORA_HELP_WANTED ${key})
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  get_property(message GLOBAL PROPERTY "VELMORA_HELP_FAILURE_MESSAGE_${key}")
  get_property(identifier GLOBAL PROPERTY "VELMORA_HELP_FAILURE_ID_${key}")
  if(NOT identifier)
    message(FATAL_ERROR "velmora: help names the failure ${failure} (${key}), which no "
                        "catalogue states")
  endif()
  if(kind STREQUAL "FAILURE_ID")
    if(ARGC GREATER 4)
      message(FATAL_ERROR "velmora: help: the identifier of ${failure} takes no values")
    endif()
    set(${out} "${identifier}" PARENT_SCOPE)
    return()
  endif()
  # The conversions, in order.
  set(values ${ARGN})
  while(message MATCHES "^([^%]*)%[a-z]+(.*)$")
    set(value N)
    if(values)
      list(POP_FRONT values value)
    endif()
    set(message "${CMAKE_MATCH_1}${value}${CMAKE_MATCH_2}")
  endwhile()
  if(values)
    message(FATAL_ERROR "velmora: help: ${failure} has fewer conversions than the values ${ARGN}")
  endif()
  if(kind STREQUAL "FAILURE")
    set(${out} "\"${message}\"" PARENT_SCOPE)
  elseif(kind STREQUAL "FAILURE_PATTERN")
    string(REGEX REPLACE "([][\\\\.*+?^$(){}|])" "\\\\\\1" message "${message}")
    set(${out} "${message}" PARENT_SCOPE)
  else()
    message(FATAL_ERROR "velmora: help: no failure marker ${kind}")
  endif()
endfunction()

# _velmora_help_failures(<out> <text> <folder> <file>): <text> with its failure
# markers replaced and its @FILL <width>@ paragraphs filled in (see above),
# for a plug-in whose source lies in <folder>; <file> names the text in errors.
function(_velmora_help_failures out text folder file)
  while(text MATCHES "@(FAILURE|FAILURE_ID|FAILURE_PATTERN) ([^@\n]+)@")
    set(marker "${CMAKE_MATCH_0}")
    set(kind ${CMAKE_MATCH_1})
    string(REPLACE " " ";" arguments "${CMAKE_MATCH_2}")
    velmora_help_failure(value ${kind} "${folder}" ${arguments})
    string(REPLACE "${marker}" "${value}" text "${text}")
  endwhile()
  while(text MATCHES "(^|\n)(@FILL ([0-9]+)@(%( *)[^\n]*))")
    set(line "${CMAKE_MATCH_2}")
    set(width ${CMAKE_MATCH_3})
    set(indent "${CMAKE_MATCH_5}")
    string(LENGTH "%${indent}" start)
    string(SUBSTRING "${CMAKE_MATCH_4}" ${start} -1 words)
    velmora_help_wrap(filled "${words}" "${indent}" ${width})
    string(REPLACE "${line}" "${filled}" text "${text}")
  endwhile()
  if(text MATCHES "(@(FAILURE|FILL)[^\n]*)")
    message(FATAL_ERROR "velmora: ${file}: \"${CMAKE_MATCH_1}\" is no failure marker or "
                        "@FILL <width>@ at the start of a line")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# _velmora_help_paragraph_variables(): PARAGRAPH_<name> in the caller for
# every shared paragraph, help/paragraphs/<name>.m.in (without its last
# newline), and help_paragraphs, their names.
macro(_velmora_help_paragraph_variables)
  file(GLOB _paragraph_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/help/paragraphs/*.m.in)
  set(help_paragraphs "")
  foreach(_paragraph_file ${_paragraph_files})
    get_filename_component(_paragraph ${_paragraph_file} NAME)
    string(REPLACE ".m.in" "" _paragraph "${_paragraph}")
    list(APPEND help_paragraphs ${_paragraph})
    file(READ ${_paragraph_file} PARAGRAPH_${_paragraph})
    string(LENGTH "${PARAGRAPH_${_paragraph}}" _length)
    math(EXPR _length "${_length} - 1")
    string(SUBSTRING "${PARAGRAPH_${_paragraph}}" 0 ${_length} PARAGRAPH_${_paragraph})
  endforeach()
endmacro()

# _velmora_help_configure(<out> <text> <file>): <text> with its @VARIABLES@
# filled in, the shared paragraphs' (@PARAGRAPH_<name>@) too and then theirs;
# <file> names the text in errors: one that names no shared paragraph.
function(_velmora_help_configure out text file)
  # Every paragraph marker is one of a paragraph there is.
  set(unnamed "${text}")
  foreach(paragraph ${help_paragraphs})
    string(REPLACE "@PARAGRAPH_${paragraph}@" "" unnamed "${unnamed}")
  endforeach()
  string(FIND "${unnamed}" "@PARAGRAPH_" at)
  if(at GREATER -1)
    string(SUBSTRING "${unnamed}" ${at} -1 marker)
    string(FIND "${marker}" "\n" end)
    string(SUBSTRING "${marker}" 0 ${end} marker)
    message(FATAL_ERROR "velmora: ${file}: \"${marker}\" names no shared paragraph "
                        "help/paragraphs/<name>.m.in")
  endif()
  string(CONFIGURE "${text}" text @ONLY)
  string(CONFIGURE "${text}" text @ONLY)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# _velmora_help_file(<out> <name> <dir>): [<dir>/]<name>.m
function(_velmora_help_file out name dir)
  set(file ${name}.m)
  if(dir)
    set(file ${dir}/${name}.m)
  endif()
  set(${out} ${file} PARENT_SCOPE)
endfunction()

# _velmora_help_source(<target> <source> <family>): the name of the first
# source of plug-in <target> (without its folder and ending), and its folder
# relative to the source tree, as variables <source> and <family>.
function(_velmora_help_source target source_out family_out)
  get_target_property(sources ${target} VELMORA_PLUGIN_SOURCES)
  list(GET sources 0 source)
  get_filename_component(family ${source} DIRECTORY)
  get_filename_component(source ${source} NAME_WE)
  set(${source_out} ${source} PARENT_SCOPE)
  set(${family_out} ${family} PARENT_SCOPE)
endfunction()

# _velmora_help_text(<out> <target> <targets>): the help text of plug-in
# <target> (one of <targets>), its first line included; its script's
# help_examples into <out>_examples.
function(_velmora_help_text out target targets)
  get_target_property(help_name ${target} VELMORA_PLUGIN_NAME)
  get_target_property(help_dir ${target} VELMORA_PLUGIN_FOLDER)
  if(help_dir STREQUAL ".")
    set(help_dir "")
  endif()
  get_target_property(help_definitions ${target} VELMORA_PLUGIN_DEFINITIONS)
  if(NOT help_definitions)
    set(help_definitions "")
  endif()
  get_target_property(summary ${target} VELMORA_PLUGIN_SUMMARY)
  _velmora_help_source(${target} source help_family)
  set(HELP_NAME ${help_name})
  string(TOUPPER ${help_name} upper)
  set(first_line "%${upper} ${summary}\n")
  set(help_examples "")
  set(plain ${PROJECT_SOURCE_DIR}/help/${help_name}.m)
  if(EXISTS ${plain})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${plain})
    file(READ ${plain} text)
    _velmora_help_configure(text "${text}" help/${help_name}.m)
    _velmora_help_failures(text "${text}" "${help_family}" help/${help_name}.m)
    set(${out} "${first_line}${text}" PARENT_SCOPE)
    set(${out}_examples "" PARENT_SCOPE)
    return()
  endif()
  # A text of its own, else its source's, shared with the plug-ins built
  # from that source.
  set(text_name ${help_name})
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/help/${help_name}.m.in)
    set(text_name ${source})
  endif()
  set(text_file ${PROJECT_SOURCE_DIR}/help/${text_name}.m.in)
  if(NOT EXISTS ${text_file})
    message(FATAL_ERROR "velmora: plug-in ${help_name} has no help: neither help/${help_name}.m, "
                        "help/${help_name}.m.in nor help/${source}.m.in")
  endif()

  set(help_plugins "")
  foreach(other ${targets})
    get_target_property(other_name ${other} VELMORA_PLUGIN_NAME)
    _velmora_help_source(${other} other_source unused)
    if(other_name STREQUAL help_name OR (text_name STREQUAL source AND other_source STREQUAL source))
      list(APPEND help_plugins ${other})
    endif()
  endforeach()
  set(help_conditions "")
  set(help_inputs "")
  set(help_script_failures "")
  include(${PROJECT_SOURCE_DIR}/help/${text_name}.cmake)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${text_file} ${PROJECT_SOURCE_DIR}/help/${text_name}.cmake ${help_inputs})
  foreach(failure ${help_script_failures})
    velmora_help_failure(unused FAILURE_ID "${help_family}" ${failure})
  endforeach()

  file(READ ${text_file} text)
  foreach(condition ${help_conditions})
    set(keep "@IF_${condition}@")
    set(drop "@IF_NOT_${condition}@")
    if(NOT help_condition_${condition})
      set(keep "@IF_NOT_${condition}@")
      set(drop "@IF_${condition}@")
    endif()
    string(REGEX REPLACE "(^|\n)[^\n]*${drop}[^\n]*" "" text "${text}")
    string(REPLACE "${keep}" "" text "${text}")
  endforeach()
  if(NOT help_collecting AND text MATCHES "(@IF_[A-Z0-9_]+@)")
    message(FATAL_ERROR "velmora: help/${text_name}.m.in: ${CMAKE_MATCH_1} is no condition "
                        "help/${text_name}.cmake states")
  endif()
  # The text's variables, filled in here, where the script set them.
  _velmora_help_configure(text "${text}" help/${text_name}.m.in)
  _velmora_help_failures(text "${text}" "${help_family}" help/${text_name}.m.in)
  set(${out} "${first_line}${text}" PARENT_SCOPE)
  set(${out}_examples "${help_examples}" PARENT_SCOPE)
endfunction()

# _velmora_help_facts(): the failures collected (VELMORA_HELP_WANTED, as
# <family>::<name>) and the lookup's build traits, known from here on: the
# global properties VELMORA_HELP_FAILURE_ID_<key> and
# VELMORA_HELP_FAILURE_MESSAGE_<key>, and help_grid_builds with
# help_grid_bits_<X>, help_grid_ascent_<X>, help_grid_message_alone_<X> in the
# caller, from help/help_facts.cpp.in compiled with the catalogues and run.
macro(_velmora_help_facts)
  get_property(_wanted GLOBAL PROPERTY VELMORA_HELP_WANTED)
  list(REMOVE_DUPLICATES _wanted)
  list(SORT _wanted)
  get_property(_families GLOBAL PROPERTY VELMORA_FAMILIES)
  set(_headers ${VELMORA_HELP_CATALOGUES})
  set(_dirs ${PROJECT_SOURCE_DIR}/host)
  foreach(_family ${_families})
    get_property(_header GLOBAL PROPERTY VELMORA_FAMILY_CATALOGUE_${_family})
    list(APPEND _headers ${_header})
    list(APPEND _dirs ${PROJECT_SOURCE_DIR}/${_family})
  endforeach()
  set(HELP_FACTS_INCLUDES "")
  foreach(_header ${_headers})
    string(APPEND HELP_FACTS_INCLUDES "#include \"${_header}\"\n")
  endforeach()
  set(HELP_FACTS_FAILURES "")
  foreach(_key ${_wanted})
    string(APPEND HELP_FACTS_FAILURES "    printFailure(\"${_key}\", velmora::${_key});\n")
  endforeach()
  set(_dir ${PROJECT_BINARY_DIR}/help_facts)
  configure_file(${PROJECT_SOURCE_DIR}/help/help_facts.cpp.in ${_dir}/help_facts.cpp @ONLY)
  list(TRANSFORM _dirs PREPEND -I)
  execute_process(COMMAND ${VELMORA_HELP_CXX} -std=c++17 ${_dirs} ${_dir}/help_facts.cpp
                          -o ${_dir}/help_facts
                  RESULT_VARIABLE _failed ERROR_VARIABLE _errors)
  if(_failed)
    message(FATAL_ERROR "velmora: help: the failures the help texts name do not compile "
                        "against the catalogues (${_dir}/help_facts.cpp):\n${_errors}")
  endif()
  execute_process(COMMAND ${_dir}/help_facts OUTPUT_FILE ${_dir}/help_facts.cmake
                  RESULT_VARIABLE _failed)
  if(_failed)
    message(FATAL_ERROR "velmora: help: ${_dir}/help_facts failed")
  endif()
  include(${_dir}/help_facts.cmake)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/help/help_facts.cpp.in ${_headers}
               ${PROJECT_SOURCE_DIR}/grids/grid_builds.h)
endmacro()

# velmora_write_help(): every help file, the index, and their copies.
function(velmora_write_help)
  get_property(targets GLOBAL PROPERTY VELMORA_PLUGINS)
  _velmora_help_paragraph_variables()
  # The failures every text quotes first, collected with the texts filled in
  # once without them; then the program that prints them.
  set(help_collecting ON)
  set_property(GLOBAL PROPERTY VELMORA_HELP_WANTED "")
  foreach(target ${targets})
    _velmora_help_text(text ${target} "${targets}")
  endforeach()
  set(help_collecting OFF)
  _velmora_help_facts()
  set(written "")
  set(entries "")
  set(examples "# Written by the build (cmake/VelmoraHelp.cmake) from the help texts' scripts. Do not edit.\n"
               "# Sourced, it sets velmora_help_example_<name>: the lines of the worked\n"
               "# example of each plug-in whose help gives one (its call, the result below).\n")
  string(JOIN "" examples ${examples})
  foreach(target ${targets})
    get_target_property(name ${target} VELMORA_PLUGIN_NAME)
    get_target_property(dir ${target} VELMORA_PLUGIN_FOLDER)
    if(dir STREQUAL ".")
      set(dir "")
    endif()
    _velmora_help_file(file ${name} "${dir}")
    if(file IN_LIST written)
      message(FATAL_ERROR "velmora: the help of ${file} is asked for in two ways")
    endif()
    list(APPEND written ${file})
    _velmora_help_text(text ${target} "${targets}")
    # Written only when it changes; the text is filled in once, as it stands.
    file(CONFIGURE OUTPUT ${VELMORA_HELP_DIR}/${file} CONTENT "@text@" @ONLY)

    # The index lists the plug-ins outside the build folders, by name, each
    # with its summary, the first line of its help.
    if(NOT dir)
      get_target_property(summary ${target} VELMORA_PLUGIN_SUMMARY)
      # Semicolons would split the list.
      string(REPLACE ";" "<semicolon>" summary "${summary}")
      list(APPEND entries "${name} ${summary}")
      if(text_examples)
        _velmora_quote_list(lines shell " " ${text_examples})
        string(APPEND examples "velmora_help_example_${name}=(${lines})\n")
      endif()
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${VELMORA_HELP_EXAMPLES} CONTENT "@examples@" @ONLY)

  list(SORT entries)
  set(names "")
  set(summaries "")
  foreach(entry ${entries})
    string(FIND "${entry}" " " space)
    string(SUBSTRING "${entry}" 0 ${space} name)
    math(EXPR space "${space} + 1")
    string(SUBSTRING "${entry}" ${space} -1 summary)
    list(APPEND names ${name})
    list(APPEND summaries "${summary}")
  endforeach()
  velmora_help_pad(cells ${names})
  set(VELMORA_HELP_INDEX "")
  foreach(cell summary IN ZIP_LISTS cells summaries)
    string(APPEND VELMORA_HELP_INDEX "%   ${cell} - ${summary}\n")
  endforeach()
  string(REPLACE "<semicolon>" ";" VELMORA_HELP_INDEX "${VELMORA_HELP_INDEX}")
  string(REGEX REPLACE "\n$" "" VELMORA_HELP_INDEX "${VELMORA_HELP_INDEX}")
  foreach(index ${VELMORA_HELP_INDEX_FILES})
    configure_file(${PROJECT_SOURCE_DIR}/help/Contents.m.in ${VELMORA_HELP_DIR}/${index} @ONLY)
  endforeach()

  get_property(folders GLOBAL PROPERTY VELMORA_HELP_PLACES)
  list(REMOVE_DUPLICATES folders)
  foreach(folder ${folders})
    foreach(file ${written})
      configure_file(${VELMORA_HELP_DIR}/${file} ${folder}/${file} COPYONLY)
    endforeach()
    foreach(index ${VELMORA_HELP_INDEX_FILES})
      configure_file(${VELMORA_HELP_DIR}/${index} ${folder}/${index} COPYONLY)
    endforeach()
  endforeach()
endfunction()
