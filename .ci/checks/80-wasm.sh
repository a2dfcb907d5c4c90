#!/usr/bin/env bash
# The WebAssembly build: the npm package and the playground from Debian's
# emscripten (the wasm preset), the package's tests against the native
# commands of build/, and the page's test in Debian's chromium.
set -euo pipefail
source .ci/lib.sh
# node and npm may come from another source than Debian's packages; only
# what is missing is installed.
command -v node >/dev/null || need_packages nodejs
command -v npm >/dev/null || need_packages npm
need_packages emscripten node-acorn chromium node-typescript

# The native commands that the tests hold the package to.
[ -f build/CMakeCache.txt ] || cmake --preset default -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build --target bardolex bardolex-lint

cmake --preset wasm -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --workflow --preset wasm
ls -l build-wasm/npm/bardolex-*.tgz build-wasm/playground/index.html

(cd wasm && npm ci --no-audit --no-fund --loglevel=error)
echo "== the package against the native commands"
node --test wasm/tests/package.test.mjs wasm/tests/install.test.mjs
echo "== the playground and the element in chromium"
node --test wasm/tests/playground.browser.mjs wasm/tests/element.browser.mjs
