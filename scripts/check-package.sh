#!/usr/bin/env bash
# The Debian package as a SysOp gets it, from a build folder whose programs are built already
# (scripts/test.sh passes build/ci, so nothing is compiled again): CPack makes the .deb,
# lintian checks it (no errors, no warnings), and unpacked into a scratch folder both programs
# run from there. Then the manual pages are linted, placard's bash completion is asked for a
# few words, and start.sh's demo run without a terminal keeps a bulletin that is there.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$(cd "${1:-build/ci}" && pwd)"
scratch="$(mktemp -d)"
socket="pkgcheck-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT

fail() {
  echo "check-package: $*" >&2
  exit 1
}

rm -f "$build"/placard_*.deb
cmake --build "$build" --target package >"$scratch/cpack.log" 2>&1 || {
  tail -n 20 "$scratch/cpack.log" >&2
  fail "the package was not made"
}
debs=("$build"/placard_*.deb)
deb="${debs[0]}"
echo "package: $(basename "$deb"), depends on: $(dpkg-deb -f "$deb" Depends)"
lintian --allow-root --fail-on error,warning "$deb" || fail "lintian found errors or warnings"

unpacked="$scratch/root"
dpkg-deb -x "$deb" "$unpacked"
bin="$unpacked/usr/bin"
for program in placard framesmith; do
  version="$("$bin/$program" --version)"
  [[ "$version" =~ ^$program\ [0-9]+\.[0-9]+$ ]] || fail "$program --version said '$version'"
  "$bin/$program" --help >/dev/null || fail "$program --help failed"
  for page in "$unpacked/usr/share/man/man1/$program.1.gz"; do
    [ -f "$page" ] || fail "no manual page $page"
    warnings="$(man --warnings -l "$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "man finds fault with $program.1: $warnings"
  done
done

# The installed README names only what the package holds: no file of the source tree, and every
# link to a file of its own folder.
readme="$unpacked/usr/share/doc/placard/README.md"
if grep -nE '(scripts|build|demo|bench|tests)/|contributing\.md|source tree' "$readme"; then
  fail "the installed README names files the package does not hold"
fi
for link in $(grep -oE '\]\([^)#]+\)' "$readme" | sed 's/^](//; s/)$//'); do
  [[ "$link" == http* ]] || [ -e "$(dirname "$readme")/$link" ] ||
    fail "the installed README links to $link, which the package does not hold"
done
echo "installed README: names only what the package holds"

work="$scratch/work"
mkdir -p "$work/WC30/BULL"
cp "$unpacked/usr/share/doc/placard/examples/BULLETIN.TXT" "$work/"
(cd "$work" && "$bin/placard" generate --text BULLETIN.TXT --style double) ||
  fail "generate from the package failed"
head -c 7 "$work/WC30/BULL/BULL#.BBS" | grep -q '^@CLS@' || fail "generate wrote no bulletin"

# framesmith on a terminal, to its opening screen.
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 "cd '$work' && '$bin/framesmith'"
for _ in $(seq 100); do
  tmux -L "$socket" capture-pane -p 2>/dev/null | grep -q 'Framesmith! v1.1' && break
  sleep 0.1
done
tmux -L "$socket" capture-pane -p | grep -q 'Please Press ENTER' ||
  fail "framesmith from the package did not show its opening screen"
tmux -L "$socket" kill-server
echo "both programs run from the unpacked package"

mandoc -T lint -W warning docs/man/placard.1 docs/man/framesmith.1 || fail "mandoc finds faults"
echo "manual pages: clean"

# The completion where bash-completion looks for it, asked as bash asks it.
completion="$unpacked/usr/share/bash-completion/completions/placard"
wanted_dir="$(pkg-config --variable=completionsdir bash-completion 2>/dev/null ||
  echo /usr/share/bash-completion/completions)"
[ "${completion#"$unpacked"}" = "$wanted_dir/placard" ] || fail "the completion is not in $wanted_dir"
completes() {
  (cd "$work" && bash -c '
    . /usr/share/bash-completion/bash_completion
    . "$1"
    COMP_LINE="$2"
    COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<<"$COMP_LINE"
    [[ "$COMP_LINE" == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _placard placard "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$completion" "$1")
}
touch "$work/MINE.STY" "$work/other.sty"
while IFS='|' read -r line expected; do
  got="$(completes "$line")"
  [ "$got" = "$expected" ] || fail "completing '$line' gave '$got', not '$expected'"
done <<'CASES'
placard gen|generate 
placard |--help --user --version --wait check export gallery generate show 
placard --user roo|root 
placard generate --wa|--wait 
placard export --to |ans ctrl-a display html pcboard pipe png utf8 utf8ans 
placard show --from |ans auto ctrl-a display pcboard pipe 
placard export --flavour |enigma mystic renegade wwiv xrm 
placard check --text T --to |pcboard pipe 
placard generate --style th|thick thick-thin 
placard generate --style=dou|double 
placard check --external |MINE other 
placard gallery --l|--lines 
placard generate --text-encoding |auto cp437 utf-8 
placard check --wr|--wrap 
placard generate --d|--date-format --define 
placard generate --text BULL|BULLETIN.TXT 
CASES
echo "bash completion: as expected"

# Without a terminal the demo is made once; a bulletin that is there afterwards stays.
demo="$scratch/demo"
DEMO_DIR="$demo" bash scripts/run-demo.sh "$build" </dev/null >/dev/null
bulletin="$demo/WC30/BULL/BULL#.BBS"
[ -s "$bulletin" ] || fail "run-demo.sh made no demo bulletin"
printf 'the SysOp\x27s own\r\n' >"$bulletin"
said="$(DEMO_DIR="$demo" bash scripts/run-demo.sh "$build" </dev/null)"
[ "$(cat "$bulletin")" = $'the SysOp\x27s own\r' ] || fail "run-demo.sh replaced the bulletin"
[[ "$said" == *"already there"*"$bulletin"* ]] || fail "run-demo.sh did not say where it is: $said"
echo "demo without a terminal: keeps the bulletin that is there"
