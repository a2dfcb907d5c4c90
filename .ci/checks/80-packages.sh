#!/usr/bin/env bash
# The Debian packages as a user gets them: built by the package workflow,
# lintian reports no error and no warning on any of them; installed with
# dpkg, bardolex and bardolex-lint run from another folder on the installed
# vocabularies, bardolex writing what the tested build writes, bardolex-poem
# finding them by name and its completions in their shells' folders, the C
# example builds against libbardolex-dev through pkg-config, and Debian's
# python3 imports python3-bardolex; the packaged bardolex's start-up is
# timed. The packages are removed again at the end.
set -euo pipefail
source .ci/lib.sh
need_packages dpkg-dev file lintian pkg-config gcc hyperfine time python3 \
  python3-dev python3-build python3-setuptools python3-wheel

source_dir=$PWD
build=build-package
rm -f "$build"/*.deb
cmake --preset package -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --workflow --preset package >/dev/null
shopt -s nullglob
debs=("$build"/*.deb)
names=()
for deb in "${debs[@]}"; do
  names+=("$(dpkg-deb --field "$deb" Package)")
done
echo "built: ${debs[*]##*/}"
expected=(bardolex)
[ -d library ] && expected+=(libbardolex1 libbardolex-dev)
[ -d python ] && expected+=(python3-bardolex)
for name in "${expected[@]}"; do
  printf '%s\n' "${names[@]}" | grep -qx "$name" || { echo "no $name package built"; exit 1; }
done

failed=0
for deb in "${debs[@]}"; do
  status=0
  report=$(lintian --fail-on error,warning -I "$deb" 2>&1) || status=$?
  # lintian warns when run as root, as CI is; that line is no finding.
  report=$(grep -v '^running with root privileges is not recommended!$' <<<"$report" || true)
  [ -n "$report" ] && echo "$report"
  if [ $status -eq 0 ]; then
    echo "lintian: ${deb##*/} has no error and no warning"
  else
    failed=1
  fi
done
[ $failed -eq 0 ] || { echo "lintian reports errors or warnings"; exit 1; }

work=$(mktemp -d)
cleanup() {
  dpkg -r "${names[@]}" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
dpkg -i "${debs[@]}" >/dev/null
echo "installed: ${names[*]}"

cd "$work"
[ "$(command -v bardolex)" = /usr/bin/bardolex ] || { echo "bardolex is not /usr/bin/bardolex"; exit 1; }
for vocabulary in /usr/share/bardolex/poet.txt /usr/share/bardolex/examples/*.txt; do
  for seed in 1 77 4242; do
    # Exit status 1 after a poem too; the bytes tell.
    got=$(bardolex "$vocabulary" -S$seed -L9 -W50; echo "status $?")
    want=$("$source_dir/build/bardolex" "$vocabulary" -S$seed -L9 -W50; echo "status $?")
    if [ "$got" != "$want" ]; then
      echo "the installed bardolex writes otherwise than build/bardolex for $vocabulary -S$seed:"
      diff <(echo "$want") <(echo "$got") || true
      exit 1
    fi
  done
done
cp /usr/share/bardolex/poet.txt .
# Without arguments: poet.txt of the current folder, the clock's seed.
case "$(bardolex || true)" in
  $'\n '[0-9]*$' \n\n'*.) ;;
  *) echo "the installed bardolex writes no poem from poet.txt in the current folder"; exit 1 ;;
esac
echo "the installed bardolex writes the tested build's poems, from another folder"
lint=$(bardolex-lint /usr/share/bardolex/poet.txt /usr/share/bardolex/examples/*.txt) || {
  echo "the installed bardolex-lint finds problems:"; echo "$lint"; exit 1
}
[ "$lint" = "0 errors, 0 warnings" ] || { echo "bardolex-lint: $lint"; exit 1; }
echo "the installed bardolex-lint finds the installed vocabularies clean"
[ "$(command -v bardolex-poem)" = /usr/bin/bardolex-poem ] || { echo "bardolex-poem is not /usr/bin/bardolex-poem"; exit 1; }
for name in sea city poet; do
  file=/usr/share/bardolex/examples/$name.txt
  [ -f "$file" ] || file=/usr/share/bardolex/$name.txt
  got=$(env -u BARDOLEX_PATH bardolex-poem "$name" -s 42 -l 8; echo x)
  want=$(bardolex "$file" -S42 -L8 | tail -n +4; echo x)
  if [ "${got%x}" != "${want%$'\n\nx'}" ]; then
    echo "the installed bardolex-poem $name does not write the poem of $file:"
    diff <(echo "$want") <(echo "$got") || true
    exit 1
  fi
done
# bash-completion loads a command's completion from the file of its name.
bash -c 'source /usr/share/bash-completion/completions/bardolex-poem && complete -p bardolex-poem' \
  >/dev/null || { echo "the packaged bash completion registers nothing"; exit 1; }
for file in /usr/share/zsh/vendor-completions/_bardolex-poem \
  /usr/share/fish/vendor_completions.d/bardolex-poem.fish /usr/share/man/man1/bardolex-poem.1.gz; do
  [ -f "$file" ] || { echo "not packaged: $file"; exit 1; }
done
echo "the installed bardolex-poem finds the installed vocabularies by name; its completions are in place"
if [ -d "$source_dir/lsp" ]; then
  # The packaged language server: an editor's first and last words to it.
  [ "$(command -v bardolex-lsp)" = /usr/bin/bardolex-lsp ] || { echo "no /usr/bin/bardolex-lsp"; exit 1; }
  [ -f /usr/share/man/man1/bardolex-lsp.1.gz ] || { echo "no bardolex-lsp(1) installed"; exit 1; }
  /usr/bin/python3 - <<'PY'
import json, subprocess
def frame(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body
text = open("/usr/share/bardolex/poet.txt").read()
messages = [
    {"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}},
    {"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
        "uri": "file:///usr/share/bardolex/poet.txt", "languageId": "poet", "version": 1,
        "text": text}}},
    {"jsonrpc": "2.0", "id": 2, "method": "workspace/executeCommand", "params": {
        "command": "bardolex.poem", "arguments": ["file:///usr/share/bardolex/poet.txt", {"seed": 77}]}},
    {"jsonrpc": "2.0", "id": 3, "method": "shutdown"},
    {"jsonrpc": "2.0", "method": "exit"},
]
run = subprocess.run(["bardolex-lsp"], input=b"".join(map(frame, messages)),
                     capture_output=True, timeout=30)
poem = subprocess.run(["bardolex", "/usr/share/bardolex/poet.txt", "-S77"], capture_output=True).stdout
answers = {}
out = run.stdout
while out:
    header, out = out.split(b"\r\n\r\n", 1)
    length = int(header.split(b":")[1])
    message = json.loads(out[:length])
    out = out[length:]
    answers[message.get("id")] = message
got = answers[2]["result"]
if run.returncode != 0 or "\n %d \n\n%s\n\n" % (got["number"], got["text"]) != poem.decode():
    raise SystemExit("the installed bardolex-lsp does not write bardolex's poem (status %d)"
                     % run.returncode)
print("the installed bardolex-lsp answers, writes bardolex's poem and exits with 0")
PY
fi
# The packaged start-up, one poem against /bin/true; the full benchmark
# (bench/run /usr/bin/bardolex) judges it, CI machines time too unevenly.
(cd "$source_dir" && BENCH_DATA="$work/bench" bench/run --smoke /usr/bin/bardolex | grep '^everyday')
zcat /usr/share/man/man1/bardolex.1.gz | grep -qF /usr/share/bardolex/poet.txt ||
  { echo "the packaged manual does not name /usr/share/bardolex/poet.txt"; exit 1; }

if [ -d "$source_dir/library" ]; then
  # shellcheck disable=SC2046 # pkg-config gives words
  cc -std=c99 -Wall -Wextra -pedantic -Werror "$source_dir/examples/c/poem.c" -o poem \
    $(pkg-config --cflags --libs bardolex)
  got=$(./poem /usr/share/bardolex/poet.txt 77 4242)
  want=$(bardolex /usr/share/bardolex/poet.txt -S77 || true; bardolex /usr/share/bardolex/poet.txt -S4242 || true)
  if [ "$got" != "$want" ]; then
    echo "the C example built against libbardolex-dev writes otherwise than bardolex:"
    diff <(echo "$want") <(echo "$got") || true
    exit 1
  fi
  ldd poem | grep -Eq 'libbardolex\.so\.1 => /(usr/)?lib/' ||
    { echo "the C example is not linked to the installed libbardolex.so.1"; ldd poem; exit 1; }
  echo "the C example, built with pkg-config against libbardolex-dev, writes bardolex's poems"
fi

if [ -d "$source_dir/python" ]; then
  # Debian's python3, in another folder, with nothing of the source tree.
  want=$("$source_dir/build/bardolex" /usr/share/bardolex/poet.txt -S77 -L9; echo "status $?")
  got=$(/usr/bin/python3 -I -c '
import sys, bardolex
assert bardolex.__file__.startswith("/usr/lib/python3/dist-packages/"), bardolex.__file__
poem = bardolex.load_file("/usr/share/bardolex/poet.txt").poem(seed=77, lines=9)
sys.stdout.buffer.write(b"\n %d \n\n" % poem.number + poem.data + b"\n\n")
print("status 1")')
  [ "$got" = "$want" ] || { echo "python3-bardolex writes otherwise than bardolex:"; echo "$got"; exit 1; }
  got=$(/usr/bin/python3 -I -m bardolex /usr/share/bardolex/poet.txt -S77 -L9; echo "status $?")
  [ "$got" = "$want" ] || { echo "python3 -m bardolex writes otherwise than bardolex:"; echo "$got"; exit 1; }
  ls /usr/lib/python3/dist-packages/bardolex/__pycache__/__init__.*.pyc >/dev/null ||
    { echo "python3-bardolex was not byte-compiled on installation"; exit 1; }
  dpkg -r python3-bardolex >/dev/null
  [ ! -e /usr/lib/python3/dist-packages/bardolex ] ||
    { echo "removing python3-bardolex leaves files behind:"; find /usr/lib/python3/dist-packages/bardolex; exit 1; }
  echo "Debian's python3 imports python3-bardolex and writes bardolex's poems; its removal leaves nothing"
fi
