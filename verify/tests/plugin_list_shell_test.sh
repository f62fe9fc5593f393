#!/usr/bin/env bash
# plugin_list_shell_test.sh <registry/plugin-list.sh> <build's plugins.sh>:
# the shell functions over the bash list give a line per plug-in build and
# the facts asked for, and refuse, naming what is wrong, a list that is not
# there, a field the list has no array of and a fact it does not hold.
set -uo pipefail
functions=$1 list=$2
. "$functions"
. "$list"
status=0

# refuses <message> <command>...: the command fails, saying <message>.
refuses() {
  local message=$1 output
  shift
  if output=$("$@" 2>&1); then
    echo "FAIL: $* succeeded, printing: $output"; status=1
  elif [[ $output != *"$message"* ]]; then
    echo "FAIL: $* says \"$output\", not \"$message\""; status=1
  fi
}
missing=$(mktemp -u)
refuses "no plug-in list $missing" plugin_fields "$missing" name
refuses "no plug-in list $missing" plugin_list_value "$missing" version
refuses "no plug-in list $missing" family_titles "$missing"
refuses "plugin_fields: no field colour" plugin_fields "$list" name colour
refuses "plugin_list_value: no fact colour in $list" plugin_list_value "$list" colour

# What they give back, against the arrays themselves.
expect() {
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: \"$2\", expected \"$3\""; status=1
  fi
}
expect "plugin_fields name file" "$(plugin_fields "$list" name file | head -1)" \
       "${velmora_plugin_name[0]} ${velmora_plugin_file[0]}"
expect "lines of plugin_fields" "$(plugin_fields "$list" target | wc -l)" "${#velmora_plugin_target[@]}"
expect "plugin_list_value version" "$(plugin_list_value "$list" version)" "$velmora_version"
expect "plugin_list_value families" "$(plugin_list_value "$list" families)" "${velmora_families[*]}"
expect "family_titles" "$(family_titles "$list" | head -1)" \
       "${velmora_families[0]} ${velmora_family_titles[0]}"
exit $status
