#!/bin/bash
# Runs the lines of the README's "Keeping exports in version control" in a
# git repository made in a temporary folder, as written there: the
# .gitattributes and git config lines (git diff shows rung text, no
# warnings), the difftool line (ladderview opens both versions, offscreen),
# the pre-commit hook (a commit bringing in a warning is refused, one that
# does not passes) and the CI lines (SARIF with only the new finding).
#
# usage: version_control_test.sh RUNGWISE LADDERVIEW README
set -uo pipefail
rungwise=$1
ladderview=$2
readme=$3

work=$(mktemp -d)
group=
cleanup() {
  [[ -n "$group" ]] && kill -- "-$group" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The section's code, cut into blocks at each "# ..." line after a blank one.
section=$(awk '/^## Keeping exports in version control/ {on = 1; next}
               /^## / {on = 0} on' "$readme")
[[ -n "$section" ]] || fail "the README has no section \"Keeping exports in version control\""
block() {
  # The lines of the block whose first line starts with "# $1", without it.
  awk -v head="    # $1" '
    /^    / && index($0, head) == 1 && blank {on = 1; blank = 0; next}
    /^$/ {blank = 1; if (on) held = held "\n"; next}
    /^    # / && blank {on = 0}
    !/^    / {on = 0; blank = 0; held = ""; next}
    on {printf "%s", held; held = ""; print substr($0, 5); blank = 0}
  ' blank=1 <<<"$section"
}
attributes=$(block ".gitattributes")
configure=$(block "in the repository")
difftool=$(block "the last commit")
hook=$(block ".git/hooks/pre-commit")
ci=$(block "CI")
for name in attributes configure difftool hook ci; do
  [[ -n "${!name}" ]] || fail "no $name block in the README's section"
done

# The programs as a user has them, on the PATH.
mkdir -p "$work/bin"
ln -s "$rungwise" "$work/bin/rungwise"
ln -s "$ladderview" "$work/bin/ladderview"
export PATH="$work/bin:$PATH"
export HOME="$work/home" GIT_CONFIG_NOSYSTEM=1
mkdir -p "$HOME"
git config --global user.name "Plant engineer"
git config --global user.email "engineer@example.com"
git config --global init.defaultBranch main

# An export in three versions: rung 0's XIO Stop becomes XIO Halt (no new
# finding), then a rung driving Pump a second time is added (RW005).
export_of() {
  cat <<EOF
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<RSLogix5000Content SchemaRevision="1.0" SoftwareRevision="32.00" TargetName="Plant" TargetType="Controller">
<Controller Use="Target" Name="Plant">
<Programs>
<Program Name="MainProgram" MainRoutineName="MainRoutine">
<Routines>
<Routine Name="MainRoutine" Type="RLL">
<RLLContent>
<Rung Number="0" Type="N">
<Comment><![CDATA[Pump start/stop]]></Comment>
<Text><![CDATA[XIC(Start)[$1,XIC(Pump)]OTE(Pump);]]></Text>
</Rung>
<Rung Number="1" Type="N">
<Text><![CDATA[XIC(Pump)OTE(Lamp)JSR(Notes,0);]]></Text>
</Rung>
$2
</RLLContent>
</Routine>
<Routine Name="Notes" Type="ST">
<STContent><Line Number="0"><![CDATA[Count := Count + 1;]]></Line></STContent>
</Routine>
</Routines>
</Program>
</Programs>
</Controller>
</RSLogix5000Content>
EOF
}
twice='<Rung Number="2" Type="N"><Text><![CDATA[XIC(Manual)OTE(Pump);]]></Text></Rung>'

repo="$work/plant"
git init -q "$repo" && cd "$repo" || fail "git init"
printf '%s\n' "$attributes" >.gitattributes
bash -e -c "$configure" || fail "the git config lines failed"
printf '%s\n' "$hook" >.git/hooks/pre-commit
chmod +x .git/hooks/pre-commit
[[ "$(head -1 .git/hooks/pre-commit)" == "#!/bin/bash" ]] ||
  fail "the hook does not start with its #! line"

export_of "XIO(Stop)" "" >Plant.L5X
git add .gitattributes Plant.L5X
git commit -q -m "Plant as commissioned" 2>"$work/commit1.err" ||
  fail "the first commit was refused: $(cat "$work/commit1.err")"
export_of "XIO(Halt)" "" >Plant.L5X
git commit -q -a -m "Halt instead of Stop" 2>"$work/commit2.err" ||
  fail "a commit bringing in no finding was refused: $(cat "$work/commit2.err")"
echo "ok: the hook lets commits through that bring in nothing"

# textconv: rung text, no XML, no warning of the structured text routine.
git diff HEAD~1 HEAD -- Plant.L5X >"$work/diff.txt" 2>"$work/diff.err"
grep -qx -- "-XIO Stop" "$work/diff.txt" || fail "git diff shows no -XIO Stop:
$(cat "$work/diff.txt")"
grep -qx -- "+XIO Halt" "$work/diff.txt" || fail "git diff shows no +XIO Halt"
grep -q "CDATA" "$work/diff.txt" && fail "git diff shows the XML"
grep -q "warning" "$work/diff.txt" "$work/diff.err" &&
  fail "the converter's warnings landed in the diff: $(cat "$work/diff.txt" "$work/diff.err")"
echo "ok: git diff shows the rungs as instructions"

# The hook refuses a commit that brings in a warning, and names it.
export_of "XIO(Halt)" "$twice" >Plant.L5X
if git commit -q -a -m "Manual run" >"$work/commit3.out" 2>&1; then
  fail "a commit bringing in a coil driven twice was let through"
fi
grep -q "coil Pump is already driven by OTE" "$work/commit3.out" ||
  fail "the hook does not say why: $(cat "$work/commit3.out")"
[[ "$(git rev-list --count HEAD)" == 2 ]] || fail "the refused commit was made"
echo "ok: the hook refuses a commit bringing in a warning"
git checkout -q -- Plant.L5X

# difftool opens ladderview on both versions.
export QT_QPA_PLATFORM=offscreen RUNGWISE_FIRST_PAINT=1
setsid bash -c "$difftool" >"$work/difftool.log" 2>&1 </dev/null &
group=$!
for _ in $(seq 1 300); do
  grep -q "first paint at" "$work/difftool.log" && break
  kill -0 "$group" 2>/dev/null || break
  sleep 0.1
done
grep -q "first paint at" "$work/difftool.log" ||
  fail "git difftool did not open the window: $(cat "$work/difftool.log")"
viewer=$(pgrep -s "$group" -x ladderview | head -1)
[[ -n "$viewer" ]] || fail "no ladderview runs under git difftool"
mapfile -d '' arguments <"/proc/$viewer/cmdline"
[[ "${#arguments[@]}" == 4 && "${arguments[2]}" == "--compare" ]] ||
  fail "ladderview was not started as OLD --compare NEW: ${arguments[*]}"
grep -q "XIO(Stop)" "${arguments[1]}" || fail "OLD is not the version before"
grep -q "XIO(Halt)" "${arguments[3]}" || fail "NEW is not the last version"
kill -- "-$group" 2>/dev/null
wait "$group" 2>/dev/null
group=
echo "ok: git difftool opens ladderview OLD --compare NEW"

# CI: a branch bringing in the coil driven twice; only that finding is
# reported, as SARIF.
git clone -q "$repo" "$work/ci" && cd "$work/ci" || fail "git clone"
git checkout -q -b manual-run
export_of "XIO(Halt)" "$twice" >Plant.L5X
bash -e -c "$ci"
status=$?
[[ $status == 0 ]] || fail "the CI lines exited $status for a new warning (the threshold is error)"
node - rungwise.sarif <<'EOF' || fail "the SARIF log does not hold the new finding alone"
const log = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));
const results = log.runs[0].results;
const uri = results[0].locations[0].physicalLocation.artifactLocation.uri;
if (log.version !== '2.1.0' || results.length !== 1 ||
    results[0].ruleId !== 'RW005' || uri !== 'Plant.L5X') {
  console.error(JSON.stringify(results));
  process.exit(1);
}
EOF
echo "ok: CI reports the new finding alone, as SARIF"
