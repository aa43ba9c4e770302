#!/usr/bin/env bash
# Checks that every C++ source of the project is formatted as .clang-format
# says, with clang-format 14 (installed by the test set-up). Lists the files
# that are not; exits 1 if any.
set -uo pipefail
cd "$(dirname "$0")/.."
formatter=$(command -v clang-format-14 || true)
if [[ -z "$formatter" ]]; then
  echo "clang-format-14 is not installed (bash tools/setup-debian.sh --tests installs it)"
  exit 1
fi
mapfile -t files < <(find src tests bench tools \( -name '*.cpp' -o -name '*.h' \) | sort)
unformatted=()
for file in "${files[@]}"; do
  "$formatter" --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [[ ${#unformatted[@]} -gt 0 ]]; then
  printf '%s\n' "${unformatted[@]}"
  echo "${#unformatted[@]} file(s) differ from .clang-format (clang-format-14 -i FILE formats one)"
  exit 1
fi
echo "all ${#files[@]} sources match .clang-format"
