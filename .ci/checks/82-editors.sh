#!/usr/bin/env bash
# The editors: the VS Code extension's grammar test and its .vsix, packed
# with the pinned @vscode/vsce; and Debian's neovim, started headless with
# the README's lines on a broken poet file, holding bardolex-lint's findings
# as its diagnostics.
set -euo pipefail
source .ci/lib.sh
command -v node >/dev/null || need_packages nodejs
command -v npm >/dev/null || need_packages npm
need_packages neovim python3 nlohmann-json3-dev

[ -f build/CMakeCache.txt ] || cmake --preset default -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build --target bardolex-lsp bardolex-lint

echo "== the VS Code extension"
version=$(sed -nE 's/^project\(bardolex VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
(
  cd editors/vscode
  node -e 'const v = require("./package.json").version;
           if (v !== process.argv[1]) { console.error(`package.json has ${v}, the project ${process.argv[1]}`); process.exit(1); }' \
    "$version"
  npm ci --no-audit --no-fund --loglevel=error
  npm test
  rm -f ./*.vsix
  npm run package >/dev/null
  vsix="bardolex-$version.vsix"
  [ -f "$vsix" ] || { echo "no $vsix packed"; exit 1; }
  listing=$(/usr/bin/python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$vsix")
  for file in extension/package.json extension/extension.js extension/syntaxes/poet.tmLanguage.json \
      extension/language-configuration.json extension/node_modules/vscode-languageclient/node.js; do
    grep -qx "$file" <<<"$listing" || { echo "$vsix lacks $file"; exit 1; }
  done
  if grep -qE '^extension/(test/|node_modules/(@vscode/vsce|vscode-textmate|vscode-oniguruma)/)' <<<"$listing"; then
    echo "$vsix holds the tests or the tools that test and pack it"
    exit 1
  fi
  echo "packed $vsix ($(wc -l <<<"$listing") files)"
)

echo "== neovim, headless, with the README's lines"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The Lua block under "### Neovim" in the README, as a user copies it.
awk '/^### Neovim/ { on = 1 } on && /^```lua/ { lua = 1; next } lua && /^```/ { exit } lua' \
  README.md >"$work/init.lua"
[ -s "$work/init.lua" ] || { echo "no Lua lines under ### Neovim in the README"; exit 1; }
cat >>"$work/init.lua" <<'LUA'
-- What the check adds: wait for the diagnostics, write them out, quit.
vim.api.nvim_create_autocmd('VimEnter', { callback = function()
  local got = vim.wait(20000, function() return #vim.diagnostic.get(0) > 0 end, 50)
  vim.wait(300)
  local out = {}
  for _, d in ipairs(vim.diagnostic.get(0)) do
    table.insert(out, { line = d.lnum, severity = d.severity, message = d.message,
                        source = d.source })
  end
  vim.fn.writefile({ vim.fn.json_encode({ waited = got, diagnostics = out }) },
                   vim.env.DIAGNOSTICS_OUT)
  vim.cmd('qall!')
end })
LUA
# poet.txt with a misspelt type name, a gender marker in capitals and a
# template that ends in a period.
sed -e '0,/(he) \/lover\//s//(He) \/lover\//' -e '0,/\/lover\/someone\//s//\/lovr\/someone\//' \
  -e '0,/^\*sub.*\*obj$/s/$/./' poet.txt >"$work/broken.poet"
(cd "$work" && PATH="$OLDPWD/build:$PATH" DIAGNOSTICS_OUT="$work/held.json" \
  timeout 60 nvim --headless -n -i NONE -u "$work/init.lua" broken.poet) >/dev/null 2>&1 || true
[ -f "$work/held.json" ] || { echo "neovim wrote no diagnostics"; exit 1; }
status=0
(cd "$work" && "$OLDPWD/build/bardolex-lint" --format=json broken.poet >lint.json) || status=$?
[ $status -eq 2 ] || { echo "bardolex-lint finds no error in the broken file (status $status)"; exit 1; }
/usr/bin/python3 - "$work/held.json" "$work/lint.json" <<'PY'
import json, sys
held = json.load(open(sys.argv[1]))
lint = json.load(open(sys.argv[2]))
got = sorted((d["line"], d["severity"], d["message"], d["source"]) for d in held["diagnostics"])
want = sorted((max(f["line"] - 1, 0), 1 if f["severity"] == "error" else 2, f["message"],
               "bardolex-lint") for f in lint["findings"])
if got != want:
    print("neovim holds other diagnostics than bardolex-lint's findings:")
    print(" neovim:", got)
    print(" lint:  ", want)
    sys.exit(1)
print("neovim holds bardolex-lint's %d findings as its diagnostics" % len(got))
PY
