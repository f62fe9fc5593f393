# The plug-in list as the shell scripts read it: build/velmora-plugins.txt
# (written by cmake/VelmoraPackage.cmake). Sourced, it gives
#
#   plugin_fields <list> <field>...
#       a line per "plugin" line, in the list's order: the fields asked for,
#       separated by spaces, of
#         name     the plug-in
#         folder   "." for the default build, else its sub-folder
#         api      1 where it reports its interface version, else 0
#         definitions  its compile definitions, comma-separated ("-" for none)
#         family   the folder that registers it: scatter, pages, ...
#         file     below the plug-in directory: win64/nearestNodeLookup
#         target   its CMake target, as velmora_add_plugin names it: <name>,
#                  or <name>_<folder> ("/" as "_"): nearestNodeLookup_win64
#         sources  its sources (every one, so asked for last)
#       It fails, naming the list (and the line), on a list that is not
#       there, a "plugin" line of another form, or a list of no plug-in.
#   plugin_list_value <list> <key>
#       the words after <key> on the list's line <key> (version, include, ...)

plugin_fields() {
  local list=$1
  shift
  if [ ! -f "$list" ]; then
    echo "no plug-in list $list (configure the build first)" >&2
    return 1
  fi
  awk -v list="$list" -v asked="$*" '
    BEGIN { count = split(asked, field, " ") }
    $1 != "plugin" { next }
    NF < 7 || ($4 != "0" && $4 != "1") {
      printf "%s, line %d: not \"plugin <name> <folder> <0|1> <definitions> <family> <source>...\": %s\n",
             list, FNR, $0 >"/dev/stderr"
      failed = 1
      exit 1
    }
    {
      value["name"] = $2; value["folder"] = $3; value["api"] = $4; value["definitions"] = $5
      value["family"] = $6
      folder = $3
      gsub("/", "_", folder)
      value["file"] = $3 == "." ? $2 : $3 "/" $2
      value["target"] = $3 == "." ? $2 : $2 "_" folder
      value["sources"] = $7
      for (i = 8; i <= NF; i++) value["sources"] = value["sources"] " " $i
      line = ""
      for (k = 1; k <= count; k++) {
        if (!(field[k] in value)) {
          printf "plugin_fields: no field %s\n", field[k] >"/dev/stderr"
          failed = 1
          exit 1
        }
        line = line (k > 1 ? " " : "") value[field[k]]
      }
      print line
      plugins++
    }
    END {
      if (failed) exit 1
      if (!plugins) { printf "%s lists no plug-in\n", list >"/dev/stderr"; exit 1 }
    }' "$list"
}

plugin_list_value() {
  awk -v key="$2" '$1 == key { $1 = ""; sub(/^ /, ""); print; exit }' "$1"
}
