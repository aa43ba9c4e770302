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
# One formatter per core at a time: each prints the name of a file that
# differs, so the list comes back whole whatever the order they end in.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 8 -P "$(nproc)" bash -c 'for f; do "$0" --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$formatter" |
  sort)
if [[ ${#unformatted[@]} -gt 0 ]]; then
  printf '%s\n' "${unformatted[@]}"
  echo "${#unformatted[@]} file(s) differ from .clang-format (clang-format-14 -i FILE formats one)"
  exit 1
fi
echo "all ${#files[@]} sources match .clang-format"
