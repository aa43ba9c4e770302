#!/usr/bin/env bash
# Shows that tools/check-layers.sh refuses what it is there to refuse: on a
# copy of the sources it adds one breach at a time (a feature folder
# including another, a lower layer including a higher one, a menu including
# a screen) and expects each to be reported. Exits 1 when one passes.
set -uo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each breach on a copy of its own, all at once; a file per breach that
# passed.
expect_refused() {
  local file=$1 include=$2 tree
  tree=$(mktemp -d "$work/tree.XXXX")
  mkdir -p "$tree/tools"
  cp -r src tests "$tree/"
  cp tools/layers.txt "$tree/tools/"
  mkdir -p "$(dirname "$tree/$file")"
  printf '#include "%s"\n' "$include" >>"$tree/$file"
  if bash tools/check-layers.sh "$tree" >/dev/null; then
    echo "not refused: $file including $include" | tee "$tree.passed"
  fi
}

bash tools/check-layers.sh "$PWD" >/dev/null || { echo "the sources themselves break the layers"; exit 1; }
expect_refused src/import_excel/ExcelImportScreens.cpp analysis/AnalysisScreens.h &
expect_refused src/analysis/AnalysisScreens.cpp grade_programs/GradeProgramScreens.h &
expect_refused src/grade_programs/GradeProgramScreens.cpp schoolmis_upload/SchoolMisScreens.h &
expect_refused src/schoolmis_upload/SchoolMisScreens.cpp records/RecordScreens.h &
expect_refused src/records/RecordScreens.cpp import_excel/ExcelImportScreens.h &
expect_refused src/core/CoreScreens.cpp analysis/AnalysisScreens.h &
expect_refused src/platform/dataset/Query.cpp core/data/DataModule.h &
expect_refused src/app/FMenuSystem.cpp import_excel/ExcelImportScreens.h &
wait
if compgen -G "$work/*.passed" >/dev/null; then
  exit 1
fi
echo "every breach tried was refused"
