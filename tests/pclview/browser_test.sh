#!/usr/bin/env bash
# browser_test.sh PCLVIEW CHECKER STREAM: draws the page of STREAM with pclview, lets headless
# chromium render the SVG at one pixel per printer dot, and checks the pixels with CHECKER.
# Exits 77 (reported as skipped) when chromium is not installed.
set -u
pclview=$(readlink -f "$1"); checker=$(readlink -f "$2"); stream=$(readlink -f "$3")
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then echo "chromium is not installed: browser test skipped"; exit 77; fi
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cp "$stream" "$work/page.pcl"
(cd "$work" && "$pclview" page.pcl) || { echo "pclview failed"; exit 1; }
# The page at its printed size in dots: 2550 by 3300 CSS pixels, nothing around it.
cat >"$work/page.html" <<'HTML'
<!DOCTYPE html>
<html><head><style>
html, body { margin: 0; padding: 0; background: white; }
img { display: block; width: 2550px; height: 3300px; }
</style></head><body><img src="page-1.svg"></body></html>
HTML
timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --hide-scrollbars --force-device-scale-factor=1 \
  --window-size=2550,3300 --screenshot="$work/page.png" "file://$work/page.html" \
  >"$work/browser.log" 2>&1
if [ ! -s "$work/page.png" ]; then
  echo "chromium wrote no screenshot:"; tail -n 20 "$work/browser.log"; exit 1
fi
[ -n "${KEEP_PNG:-}" ] && cp "$work/page.png" "$KEEP_PNG"
"$checker" "$work/page.png" "$stream"
