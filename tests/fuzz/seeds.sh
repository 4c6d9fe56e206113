#!/usr/bin/env bash
# seeds.sh OUT: writes first inputs for the fuzz targets into OUT/<target>/, made from the
# transcript cases and the examples in the layout each target reads (see README.md). Merge
# them into a corpus with the target itself: fuzz_<target> -merge=1 corpus/<target> OUT/<target>
set -eu
out=$1
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
rs=$'\x1e'
seed() {  # seed TARGET: standard input becomes one seed file, named by its checksum
  mkdir -p "$out/$1"; cat >"$out/$1/new"
  mv "$out/$1/new" "$out/$1/$(sha1sum <"$out/$1/new" | cut -c1-40)"
}

# curveconv: the reports of the transcript cases and the example.
for f in "$top"/tests/curveconv/*/input/FOR001.DAT "$top"/examples/curveconv/FOR001.DAT; do
  [ -f "$f" ] || continue
  seed curveconv_report <"$f"
  seed curveconv_run <"$f"
done

# fracdraw: plot files, fine-tune files, and whole runs (answers, plot file, fine-tune file).
for f in "$top"/tests/fracdraw/*/input/FOR007.DAT "$top"/examples/fracdraw/FOR007.DAT; do
  seed fracdraw_plot_file <"$f"
done
for f in "$top"/tests/fracdraw/*/input/TUNE.DAT; do seed fracdraw_fine_tune <"$f"; done
for case in "$top"/tests/fracdraw/*/; do
  [ -f "$case/answers.txt" ] || continue
  {
    cat "$case/answers.txt"
    if [ -f "$case/input/FOR007.DAT" ]; then
      printf '%s' "$rs"; cat "$case/input/FOR007.DAT"
      [ -f "$case/input/TUNE.DAT" ] && { printf '%s' "$rs"; cat "$case/input/TUNE.DAT"; }
    fi
  } | seed fracdraw_dialog
done

# pclview: the printer streams fracdraw wrote in its transcript cases, the hand-made ones, and
# whole runs (arguments, then the stream).
for f in "$top"/tests/fracdraw/*/expected/*.PCL "$top"/tests/pclview/*/input/*.pcl \
         "$top"/tests/pclview/*/input/FRACDRAW.PCL "$top"/tests/pclview/fracdraw-page.pcl; do
  [ -f "$f" ] || continue
  seed pclview_stream <"$f"
done
for case in "$top"/tests/pclview/*/; do
  stream=$(ls "$case"/input/* 2>/dev/null | head -n 1)
  { [ -f "$case/args.txt" ] && cat "$case/args.txt"
    printf '%s' "$rs"; [ -f "$stream" ] && cat "$stream"; } | seed pclview_run
done
for d in "$out"/*/; do echo "$(ls "$d" | wc -l) seeds in $d"; done
