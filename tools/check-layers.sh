#!/usr/bin/env bash
# Compares every #include "..." of src/ and of the layer folders of tests/ with
# the table of allowed dependencies in tools/layers.txt, and checks that the
# menus of the shell name no screen. Prints each breach; exits 1 if any.
# Checks the tree given as the first argument, else this repository.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

declare -A allowed
layers=()
while read -r layer rest; do
  [[ -z "$layer" || "$layer" == \#* ]] && continue
  layers+=("$layer")
  allowed[$layer]="$layer $rest"
done < tools/layers.txt

# Sets `found` to the layer a path from src/ (or from tests/) lies in; empty
# when none. (No subshell: this runs once per include.)
layer_of() {
  local path=$1 layer
  found=""
  for layer in "${layers[@]}"; do
    if [[ "$path" == "$layer"/* && ${#layer} -gt ${#found} ]]; then found=$layer; fi
  done
}

breaches=0
check_file() {
  local file=$1 own=$2 extra=$3
  local included target
  while IFS= read -r included; do
    layer_of "$included"
    target=$found
    [[ -z "$target" ]] && continue
    if [[ " ${allowed[$own]} $extra " != *" $target "* ]]; then
      echo "$file: includes \"$included\" ($target), which the layer $own may not use"
      breaches=$((breaches + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
}

while IFS= read -r file; do
  layer_of "${file#src/}"
  own=$found
  [[ -n "$own" ]] && check_file "$file" "$own" ""
done < <(find src -name '*.h' -o -name '*.cpp' | sort)

# A layer's tests use that layer, what lies below it, and the test support.
while IFS= read -r file; do
  layer_of "${file#tests/}"
  own=$found
  [[ -n "$own" ]] && check_file "$file" "$own" "support"
done < <(find tests -name '*.h' -o -name '*.cpp' | sort)

# The menus open screens through the registry and include none of them
# (the screens live in the feature folders, the users and the settings).
screen_folders=(records reports transfer import_excel grade_programs schoolmis_upload analysis core/users core/settings)
is_screen_folder() {
  local folder
  for folder in "${screen_folders[@]}"; do
    [[ "$1" == "$folder"/* ]] && return 0
  done
  return 1
}
while IFS= read -r file; do
  while IFS= read -r included; do
    if is_screen_folder "$included"; then
      echo "$file: a menu includes \"$included\"; menus open screens through the registry"
      breaches=$((breaches + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src/app -name 'FMenu*.cpp' -o -name 'FMenu*.h' | sort)

if [[ $breaches -gt 0 ]]; then
  echo "$breaches include(s) break the layers of tools/layers.txt"
  exit 1
fi
echo "every include keeps to the layers of tools/layers.txt"
