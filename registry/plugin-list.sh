# The plug-in list as the shell scripts take it: build/registry/plugins.sh
# (written by cmake/VelmoraPackage.cmake), a file of bash arrays, one element
# per plug-in build. Sourced, this gives
#
#   plugin_fields <list> <field>...
#       a line per plug-in build, in the registry's order: the fields asked
#       for, separated by spaces, of
#         name     the plug-in
#         folder   "." for the default build, else its sub-folder
#         api      1 where it reports its interface version, else 0
#         definitions  its compile definitions, comma-separated ("-" for none)
#         family   the folder that registers it: scatter, pages, ...
#         file     below the plug-in directory: win64/nearestNodeLookup
#         target   its CMake target, as velmora_add_plugin names it: <name>,
#                  or <name>_<folder> ("/" as "_"): nearestNodeLookup_win64
#         sources  its sources (every one, so asked for last)
#       It fails, naming the list, on a list that is not there (as the
#       other two do), and on a field not among these, naming it.
#   plugin_list_value <list> <key>
#       the build's fact <key>, its words separated by spaces: version,
#       plugin_count, include, octave_binding, export_map, ...; it fails,
#       naming the fact, on a key the list does not hold
#   family_titles <list>
#       a line per family, in the registry's order: the family and its title

_plugin_list_source() {
  if [ ! -f "$1" ]; then
    echo "no plug-in list $1 (configure the build first)" >&2
    return 1
  fi
  . "$1"
}

plugin_fields() (
  _plugin_list_source "$1" || exit 1
  shift
  for field in "$@"; do
    case $field in
      name | folder | api | definitions | family | file | target | sources) ;;
      *) echo "plugin_fields: no field $field" >&2; exit 1 ;;
    esac
  done
  for k in "${!velmora_plugin_name[@]}"; do
    line=
    for field in "$@"; do
      declare -n values=velmora_plugin_$field
      value=${values[k]}
      if [ "$field" = definitions ]; then
        value=${value// /,}
        value=${value:--}
      fi
      line+=${line:+ }$value
    done
    echo "$line"
  done
)

plugin_list_value() (
  _plugin_list_source "$1" || exit 1
  if ! declare -p "velmora_$2" >/dev/null 2>&1; then
    echo "plugin_list_value: no fact $2 in $1" >&2
    exit 1
  fi
  declare -n values=velmora_$2
  echo "${values[*]}"
)

family_titles() (
  _plugin_list_source "$1" || exit 1
  for k in "${!velmora_families[@]}"; do
    echo "${velmora_families[k]} ${velmora_family_titles[k]}"
  done
)
