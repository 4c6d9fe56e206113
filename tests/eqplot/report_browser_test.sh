#!/usr/bin/env bash
# report_browser_test.sh EQFIT CHECKER EXAMPLE_DIR: fits the glycine example with eqfit, lets
# headless chromium render its report.html, and checks the screenshot with CHECKER at positions
# computed from the fit's numbers. Where the page put each figure's ticks is measured by a copy
# of the page with a script added (the report itself has none), dumped by the browser.
# Exits 77 (reported as skipped) when chromium is not installed.
set -u
eqfit=$(readlink -f "$1"); checker=$(readlink -f "$2"); example=$(readlink -f "$3")
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then echo "chromium is not installed: browser test skipped"; exit 77; fi
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cp "$example"/* "$work/"
SOURCE_DATE_EPOCH=701705100 "$eqfit" --out "$work/out" "$work/glycine.toml" >/dev/null ||
  { echo "eqfit failed"; exit 1; }

chrome() {
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile" --hide-scrollbars --force-device-scale-factor=1 "$@" \
    2>>"$work/browser.log"
}

# The probe: every chart's ticks (label and position on the page), the page's size and the
# main column's edges, and every element that lies outside the column or outside its figure.
cat >"$work/probe.js" <<'JS'
(function () {
  var out = [], main = document.querySelector('main').getBoundingClientRect();
  var doc = document.documentElement;
  out.push('page ' + doc.scrollWidth + ' ' + doc.scrollHeight + ' ' + main.left + ' ' + main.right);
  document.querySelectorAll('g.chart').forEach(function (c) {
    c.querySelectorAll('g.axis').forEach(function (a) {
      var axis = a.getAttribute('data-axis');
      a.querySelectorAll('g.tick').forEach(function (t) {
        var r = t.querySelector('line').getBoundingClientRect();
        var at = axis === 'x' ? r.left + r.width / 2 : r.top + r.height / 2;
        out.push('tick ' + c.id + ' ' + axis + ' ' + t.querySelector('text').textContent + ' ' + at);
      });
    });
  });
  var outside = 0, first = '-';
  document.querySelectorAll('main *').forEach(function (e) {
    var r = e.getBoundingClientRect();
    if (r.width === 0 && r.height === 0) return;
    var svg = e.tagName.toLowerCase() === 'svg' ? null : e.closest('svg');
    var box = svg ? svg.getBoundingClientRect() : main;
    var off = r.left < box.left - 0.5 || r.right > box.right + 0.5 ||
        (svg && (r.top < box.top - 0.5 || r.bottom > box.bottom + 0.5));
    if (off && outside++ === 0)
      first = e.tagName + '.' + (e.getAttribute('class') || '') + '#' + (e.id || '');
  });
  out.push('outside ' + outside + ' ' + first);
  doc.setAttribute('data-probe', out.join(';'));
})();
JS
{ sed '/<\/body>/,$d' "$work/out/report.html"; echo '<script>'; cat "$work/probe.js";
  echo '</script></body></html>'; } >"$work/out/probe.html"
chrome --window-size=900,1200 --dump-dom "file://$work/out/probe.html" >"$work/dom.html"
grep -o 'data-probe="[^"]*"' "$work/dom.html" | sed 's/^data-probe="//; s/"$//' | tr ';' '\n' \
  >"$work/probe.txt"
height=$(awk '$1 == "page" { print int($3) }' "$work/probe.txt")
if [ -z "$height" ]; then
  echo "the probe page reported nothing:"; tail -n 20 "$work/browser.log"; exit 1
fi

# The report itself, the whole page in one screenshot.
chrome --window-size=900,"$height" --screenshot="$work/report.png" "file://$work/out/report.html" \
  >/dev/null
if [ ! -s "$work/report.png" ]; then
  echo "chromium wrote no screenshot:"; tail -n 20 "$work/browser.log"; exit 1
fi
[ -n "${KEEP_PNG:-}" ] && cp "$work/report.png" "$KEEP_PNG"
"$checker" "$work/report.png" "$work/probe.txt" "$work/out/residuals.csv" "$work/out/results.json"
