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
# stabfit: data files, scratch files (species count, component count, FOR003.DAT, FOR002.DAT)
# and whole runs (answers, FOR004.DAT, FOR003.DAT, FOR002.DAT).
for f in "$top"/tests/stabfit/*/input/FOR004.DAT "$top"/examples/stabfit/FOR004.DAT; do
  seed stabfit_data_file <"$f"
done
for case in "$top"/tests/stabfit/*/; do
  for dir in "$case/input" "$case/expected"; do
    [ -f "$dir/FOR003.DAT" ] || continue
    species=$(wc -l <"$dir/FOR003.DAT")
    components=0
    [ -f "$dir/FOR002.DAT" ] && components=$(( $(wc -l <"$dir/FOR002.DAT") - 2 ))
    [ "$components" -ge 0 ] || components=0
    { printf "\\$(printf %o "$species")\\$(printf %o "$components")"
      cat "$dir/FOR003.DAT"; printf '%s' "$rs"
      [ -f "$dir/FOR002.DAT" ] && cat "$dir/FOR002.DAT"; } | seed stabfit_scratch
  done
done
for case in "$top"/tests/stabfit/*/ "$top"/examples/stabfit/; do
  [ -f "$case/answers.txt" ] || continue
  in="$case/input"; [ -d "$in" ] || in="$case"
  { cat "$case/answers.txt"
    for f in FOR004.DAT FOR003.DAT FOR002.DAT; do
      [ -f "$in/$f" ] || break
      printf '%s' "$rs"; cat "$in/$f"
    done; } | seed stabfit_dialog
done

# acidfit: the input files (FOR003.DAT, FOR004.DAT: a dialog's answers serve as a parameter
# file) and whole runs (answers, FOR004.DAT, FOR003.DAT).
for case in "$top"/tests/acidfit/*/ "$top"/examples/acidfit/; do
  [ -f "$case/answers.txt" ] || continue
  in="$case/input"; [ -d "$in" ] || in="$case"
  [ -f "$in/FOR004.DAT" ] || continue
  for params in "$in/FOR003.DAT" "$case/answers.txt"; do
    [ -f "$params" ] || continue
    { cat "$params"; printf '%s' "$rs"; cat "$in/FOR004.DAT"; } | seed acidfit_files
  done
  { cat "$case/answers.txt"; printf '%s' "$rs"; cat "$in/FOR004.DAT"
    [ -f "$in/FOR003.DAT" ] && { printf '%s' "$rs"; cat "$in/FOR003.DAT"; }; } | seed acidfit_dialog
done

# fracdist: model files (number of solubility products, model) and whole runs (arguments,
# answers, model) with the model renamed MODEL.DAT.
for case in "$top"/tests/fracdist/*/ "$top"/examples/fracdist/; do
  in="$case/input"; [ -d "$in" ] || in="$case"
  model=$(ls "$in" | grep -v -e '^FOR007' -e '\.md$' -e '\.sh$' | head -n 1)
  [ -n "$model" ] || continue
  for solids in 0 1; do
    { printf "\\$(printf %o "$solids")"; cat "$in/$model"; } | seed fracdist_model
  done
  [ -f "$case/answers.txt" ] || continue
  { [ -f "$case/args.txt" ] && sed "s/$model/MODEL.DAT/" "$case/args.txt"
    printf '%s' "$rs"; sed "s/$model/MODEL.DAT/" "$case/answers.txt"
    printf '%s' "$rs"; cat "$in/$model"; } | seed fracdist_dialog
done

# eqfit's readers: tables (a mode byte, then the file), classic files (stabfit odd, acidfit
# even), SUPERQUAD files; from the shared data sets, the examples and the import cases.
datasets="$top/../shared/datasets"
for f in "$datasets"/*/*.csv "$datasets"/*/*.xy "$top"/tests/eqfit/import/*/input/*.csv \
         "$top"/tests/eqfit/import/*/input/*.xy; do
  [ -f "$f" ] || continue
  for mode in 0 1 4 20 22 36 44; do { printf "\\$(printf %o "$mode")"; head -c 4000 "$f"; } | seed eqfit_table; done
done
for f in "$top"/examples/stabfit/FOR004.DAT "$top"/tests/stabfit/*/input/FOR004.DAT; do
  [ -f "$f" ] || continue
  { printf '\001'; cat "$f"; } | seed eqfit_classic
done
for f in "$top"/examples/acidfit/FOR004.DAT "$top"/tests/acidfit/*/input/FOR004.DAT; do
  [ -f "$f" ] || continue
  { printf '\000'; cat "$f"; } | seed eqfit_classic
done
for f in "$datasets"/*/*.sup; do seed eqfit_superquad <"$f"; done
# eqfit: the glycine example's job cut to one titration at a time (its data file as data.csv),
# and a metal-ligand job with pH data, refined totals and slope weights; for the job reader and
# for whole runs (JOB RS DATA).
eqfit_seed() { tee "$out/eqfit-seed" | seed eqfit_job; seed eqfit_run <"$out/eqfit-seed"; rm "$out/eqfit-seed"; }
glycine="$top/examples/eqfit/glycine"
for k in 1 2 3 4; do
  { awk -v k=$k '/^\[\[titration\]\]/ { n++ } /^\[fit\]/ { n = 99 } n == 0 || n == k || n == 99' \
      "$glycine/glycine.toml" | sed "s/titration_$k.csv/data.csv/"
    printf '%s' "$rs"; cat "$glycine/titration_$k.csv"; } | eqfit_seed
done
{ cat <<'JOB'
title = "Cu(II) and glycine"
[[component]]
name = "L"
[[component]]
name = "Cu"
[[component]]
name = "H"
proton = true
[[species]]
name = "HL"
stoich = { L = 1, H = 1 }
log_beta = 9.65
[[species]]
name = "H2L"
stoich = { L = 1, H = 2 }
log_beta = 12.09
[[species]]
name = "CuL"
stoich = { L = 1, Cu = 1 }
log_beta = 8.5
refine = true
[[species]]
name = "CuL2"
stoich = { L = 2, Cu = 1 }
log_beta = 15.0
refine = true
[[species]]
name = "OH"
stoich = { H = -1 }
log_beta = -13.79
[[titration]]
data = "data.csv"
format = "csv"
volume_column = 1
ph_column = 2
initial_volume_ml = 50
initial_mmol = { L = 0.4, Cu = 0.1, H = 0.6 }
titrant_conc = { H = -0.1 }
refine_mmol = ["H"]
ph_range = [2.5, 10.5]
[fit]
weights = "slope"
sigma_ph = 0.003
sigma_volume = 0.01
JOB
  printf '%s' "$rs"
  tail -n +17 "$top/examples/stabfit/FOR004.DAT" | awk '{ print $1 ";" $2 }'; } | eqfit_seed
for d in "$out"/*/; do echo "$(ls "$d" | wc -l) seeds in $d"; done
