#!/usr/bin/env bash
# Writes the language server fuzzer's seed corpus into DIR: each bundled
# vocabulary and end-to-end fixture behind a script of operations (both
# position encodings), and a stream of framed messages.
# Usage: fuzz/lsp_seed_corpus.sh DIR
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: $0 DIR}
mkdir -p "$out"
# Letter, line, character: edits, idles and every request (see lsp_fuzzer.cpp).
script='\000\005\003\002\000\000\003\011\001\004\014\005\005\014\006\006\014\006\007\014\007\010\014\010\011\000\000\012\000\000\013\005\000\014\000\000\015\003\004\001\012\010\017\000\000\016\002\000\002\000\000'
n=0
for file in poet.txt examples/*.txt tests/fixtures/*.txt; do
  [ -f "$file" ] || continue
  for mode in '\001' '\003'; do
    { printf "$mode$script\n"; cat "$file"; } >"$out/script-$n-$(basename "$file")"
    n=$((n + 1))
  done
done
frame() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
{
  printf '\000'
  frame '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}'
  frame '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///p","languageId":"poet","version":1,"text":"&NOUNS\nthe king(he) /person/\n&ENDNOUNS\n"}}}'
  frame '{"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///p"},"position":{"line":1,"character":15}}}'
  frame '{"jsonrpc":"2.0","id":3,"method":"shutdown"}'
  frame '{"jsonrpc":"2.0","method":"exit"}'
} >"$out/frames"
n=$((n + 1))
echo "$n seed inputs in $out"
