#!/usr/bin/env bash
# The production through the window: the Release editor of BUILD (default build/) under a
# private X server with a window manager, on a JACK server with the dummy driver, in a fresh
# home and in German, driven by the user module (production_user.so) as a user drives it.
# Screenshots of every step and the files of the checks stay in BUILD/production/.
# Prints "production: ... failed: ..." naming the step a user could not do, and ends with
# "production: passed" or "production: failed". Every program it starts is stopped by its
# PID, also on a time-out.
# Usage: tests/production/run.sh [BUILD] [PART]   (PART "explore" only looks at the windows)
case "${1:-}" in -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac  # the comment above
set -uo pipefail
cd "$(dirname "$0")/../.."
top=$PWD
build=$(cd "${1:-build}" && pwd)
only=${2:-}
out=$build/production
user=$out/production_user.so
for f in "$build/bin/reelmonarch" "$user"; do
  [ -e "$f" ] || { echo "production: $f is missing (scripts/build-release.sh)"; echo "production: failed"; exit 2; }
done
for tool in Xvfb openbox xdotool xprop jackd jack_wait jack_rec jack_lsp sox espeak-ng xmllint; do
  command -v $tool >/dev/null || { echo "production: $tool is missing (scripts/install-deps.sh)"; echo "production: failed"; exit 2; }
done
rm -rf "$out/shots" "$out/files" "$out"/*.log
mkdir -p "$out/shots" "$out/files"
work=$(mktemp -d)
started=$(date +%s)

pids=()
stop_all() {
  local p
  for (( i=${#pids[@]}-1; i>=0; i-- )); do
    p=${pids[i]}
    kill -TERM "$p" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  pids=()
  [ -n "${jack_name:-}" ] && rm -rf "/dev/shm/jack-$jack_name"* "/dev/shm/jack_sem.*$jack_name"* 2>/dev/null
  [ -n "${PRODUCTION_KEEP:-}" ] && echo "production: kept $work" || rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 124' TERM INT
failed() { echo "production: $1"; echo "production: failed"; exit 1; }

# German, generated privately where the machine has no de_DE.
if ! LC_ALL=de_DE.UTF-8 locale 2>&1 | grep -q 'Cannot set'; then :; fi
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  mkdir -p "$work/locale"
  localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" >/dev/null 2>&1
  [ -d "$work/locale/de_DE.UTF-8" ] || failed "the German locale cannot be made (localedef)"
  export LOCPATH="$work/locale"
fi

# The screen: a private X server with a window manager. Two servers starting at the same
# moment can both pick the same free display; the loser ends and is started again.
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for attempt in 1 2 3; do
  : >"$work/display"
  exec 9>"$work/display"
  Xvfb -displayfd 9 -screen 0 1600x1000x24 -nolisten tcp >"$out/xvfb.log" 2>&1 9>"$work/display" &
  xvfb=$!
  pids+=($xvfb)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  exec 9>&-
  [ -s "$work/display" ] || failed "Xvfb does not start"
  export DISPLAY=":$(head -n 1 "$work/display")"
  openbox --sm-disable >"$out/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do wm_up && break; kill -0 "$xvfb" 2>/dev/null || break; sleep 0.1; done
  wm_up && break
  for p in "${pids[@]: -2}"; do kill -KILL "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  pids=("${pids[@]:0:${#pids[@]}-2}")
done
wm_up || failed "the window manager does not start"

# The sound card: a JACK server with the dummy driver, under a name of its own.
jack_name="production-$$"
jackd -n "$jack_name" -d dummy -r 48000 -p 256 >"$out/jackd.log" 2>&1 &
pids+=($!)
export JACK_DEFAULT_SERVER=$jack_name
# JACK's metadata database left unfinished by a server that ended while another process
# created it makes every server and client wait 18 s to join it: removed, the server comes up
# after its own wait, and the ones after it at once.
if ! JACK_NO_START_SERVER=1 timeout 15 jack_wait -w -t 10 >/dev/null 2>&1; then
  echo "production: the JACK server did not answer within 10 s: removed /dev/shm/jack_db-$(id -u), waiting once more"
  rm -rf "/dev/shm/jack_db-$(id -u)"
  JACK_NO_START_SERVER=1 timeout 40 jack_wait -w -t 30 >/dev/null 2>&1 || failed "the JACK server does not start"
fi
export JACK_NO_START_SERVER=1

# The material: German speech (espeak-ng) and music (sox), both 48 kHz stereo 16 bit.
media=$work/media
mkdir -p "$media"
espeak-ng -v de -s 140 -w "$work/speech.wav" \
  "Guten Morgen. Hier ist der Beitrag über den neuen Radweg am Fluss. Die Stadt hat gestern beschlossen, \
   den Weg im Frühjahr zu verlängern. Anwohner begrüßen die Pläne, Händler sind noch skeptisch. \
   Mehr dazu nach der Musik." >/dev/null 2>&1 || failed "espeak-ng cannot speak"
sox "$work/speech.wav" -r 48000 -b 16 -c 2 "$media/Sprecher.wav" norm -6 rate 48000 || failed "sox cannot convert the speech"
sox -n -r 48000 -b 16 -c 2 "$media/Musik.wav" synth 20 sine 220 sine 330 remix 1v0.5,2v0.2 1v0.2,2v0.5 \
  tremolo 2 40 fade 0.01 20 0.5 norm -12 || failed "sox cannot make the music"

run_part() { # PART SECONDS
  local part=$1 limit=$2 rc
  echo "== production part $part"
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u LANGUAGE \
      HOME="$work/home" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=xcb \
      XDG_RUNTIME_DIR="$work/runtime" \
      LD_PRELOAD="$user" PRODUCTION_PART="$part" PRODUCTION_SHOTS="$out/shots" PRODUCTION_MEDIA="$media" \
      PRODUCTION_FILES="$out/files" PRODUCTION_WORK="$work" PRODUCTION_JACK_LOG="$out/jackd.log" \
      timeout -k 5 "$limit" "$build/bin/reelmonarch" >"$out/$part.log" 2>"$out/$part.err" &
  local editor=$!
  pids+=($editor)
  wait $editor
  rc=$?
  unset 'pids[-1]'
  grep '^production: ' "$out/$part.err"
  [ $rc = 124 ] && failed "part $part did not end within $limit s (the editor was stopped)"
  grep -q "^production: done $part\$" "$out/$part.err" || failed "part $part ended with $rc before its last step"
  [ $rc = 0 ] || failed "the editor ended the part $part with $rc"
}

mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
if [ "$only" = explore ]; then
  run_part explore 60
  exit 0
fi
# A clip's samples (sox's text form, one frame a line) through its fades: the clip's own
# fade-in and fade-out (silence before the fade-in's position and from the fade-out's, the
# curve of the fade's type, bent by its horizontal and vertical stretch), and the cross-fades
# its placement gives the overlaps with its neighbours (XIN and XOUT frames long, linear,
# bent by the placement's stretches); then the ducking of the track above: the product of the
# duck curves DUCK lists, at the track's positions from LOC on.
with_fades() { # CLIPDATA_XPATH ARRANGEMENT CLIP_LENGTH XIN XOUT LOC DUCK <DAT >DAT
  local v x args=()
  for v in Clip/FadeinPosition Clip/FadeinLength Clip/FadeinType Clip/FadeinStretchHor Clip/FadeinStretchVer \
           Clip/FadeoutPosition Clip/FadeoutLength Clip/FadeoutType Clip/FadeoutStretchHor Clip/FadeoutStretchVer \
           fadeinStretchHor fadeinStretchVer fadeoutStretchHor fadeoutStretchVer; do
    x=$(xmllint --xpath "string($1/$v)" "$2")
    args+=(-v "${v#Clip/}=${x:-0}")
  done
  awk "${args[@]}" -v L="$3" -v XIN="$4" -v XOUT="$5" -v LOC="$6" -v DUCK="$7" '
    function pw(a, e) { return a <= 0 ? 0 : exp(e * log(a)) }
    function curve(x, A, B, g0, g1, type, sh, sv,   f, e, v, r) {
      if (type == 0 && sh == 0 && sv == 0) return g0 + (x - A) * ((g1 - g0) / (B - A))
      f = (x - A) / (B - A); e = 1 + 2 * (sh < 0 ? -sh : sh)
      if (sh > 0) f = pw(f, e); else if (sh < 0) f = 1 - pw(1 - f, e)
      if (type == 0) v = g0 + (g1 - g0) * f
      else if (type == 2) v = g1 + (g0 - g1) * (1 - f) ^ 2
      else if (type == 3) v = g0 + (g1 - g0) * f ^ 2
      else if (type == 4) v = g1 + (g0 - g1) * (1 - f) ^ 4
      else if (type == 5) v = g0 + (g1 - g0) * f ^ 4
      else if (type == 6) v = g0 + (g1 - g0) * (1 - cos(3.141592653589793 * f)) / 2
      else if (type == 7) v = g0 + (g1 - g0) * f ^ 3
      else if (type == 8) v = g1 + (g0 - g1) * (1 - f) ^ 3
      else { print "production: the reference knows no fade curve of type " type > "/dev/stderr"; exit 1 }
      if (sv != 0) { r = (v - g0) / (g1 - g0); e = 1 + 2 * (sv < 0 ? -sv : sv)
        r = sv > 0 ? pw(r, e) : 1 - pw(1 - r, e); v = g0 + (g1 - g0) * r }
      return v < 0 ? 0 : v
    }
    # The duck curves, "P1 P2 P3 P4 DEPTH INHOR INVER OUTHOR OUTVER" each, DUCK separating
    # them with ";": 1.0 outside, falling from P1 to P2, the depth to P3, rising back to P4.
    BEGIN {
      nd = DUCK == "" ? 0 : split(DUCK, curves, ";")
      for (k = 1; k <= nd; ++k) { split(curves[k], w, " "); for (i = 1; i <= 9; ++i) D[k, i] = w[i] + 0 }
    }
    function duck(t, k) {
      if (t < D[k, 1] || t >= D[k, 4]) return 1
      if (t < D[k, 2]) return curve(t, D[k, 1], D[k, 2], 1, D[k, 5], 0, D[k, 6], D[k, 7])
      if (t < D[k, 3]) return D[k, 5]
      return curve(t, D[k, 3], D[k, 4], D[k, 5], 1, 0, D[k, 8], D[k, 9])
    }
    { sub(/\r$/, "") }
    /^;/ { print; next }
    {
      g = 1
      if (FadeinPosition + FadeinLength > 0) {
        if (x < FadeinPosition) g = 0
        else if (x < FadeinPosition + FadeinLength)
          g *= curve(x, FadeinPosition, FadeinPosition + FadeinLength, 0, 1, FadeinType, FadeinStretchHor, FadeinStretchVer)
      }
      if (FadeoutPosition + FadeoutLength > 0) {
        a = L - FadeoutLength - FadeoutPosition; b = L - FadeoutPosition
        if (x >= b) g = 0
        else if (x >= a) g *= curve(x, a, b, 1, 0, FadeoutType, FadeoutStretchHor, FadeoutStretchVer)
      }
      if (x < XIN) g *= curve(x, 0, XIN, 0, 1, 0, fadeinStretchHor, fadeinStretchVer)
      if (x >= L - XOUT) g *= curve(x, L - XOUT, L, 1, 0, 0, fadeoutStretchHor, fadeoutStretchVer)
      for (k = 1; k <= nd; ++k) g *= duck(LOC + x, k)
      printf "%s", $1
      for (i = 2; i <= NF; ++i) printf " %.10g", $i * g
      printf "\n"
      ++x
    }'
}

# The duck curves that track T's duck masters lay over the track after it, in the form
# with_fades takes: the four corners at the track's positions (the duck-in from the clip's
# start, the duck-out up to its end, each ramp at least a sample long), the depth and the
# ramps' stretches.
duck_curves_of() { # ARRANGEMENT T
  local arr=$1 t=$2 c clips base v row curves=()
  clips=$(xmllint --xpath "count(/Arrangement/Track[$t]/ClipData)" "$arr")
  for (( c=1; c<=clips; c++ )); do
    base="/Arrangement/Track[$t]/ClipData[$c]"
    [ "$(xmllint --xpath "string($base/DuckMaster)" "$arr")" = true ] || continue
    row=()
    for v in Locator Clip/Length duckinStart duckinLength duckoutEnd duckoutLength duckDepth \
             duckinStretchHor duckinStretchVer duckoutStretchHor duckoutStretchVer; do
      row+=("$(xmllint --xpath "string($base/$v)" "$arr")")
    done
    curves+=("$(awk -v loc="${row[0]}" -v len="${row[1]}" -v is="${row[2]}" -v il="${row[3]}" -v oe="${row[4]}" \
                    -v ol="${row[5]}" -v rest="${row[*]:6}" 'function max(a, b) { return a > b ? a : b }
      BEGIN { p1 = loc + is; p2 = max(p1 + il, p1 + 1); p3 = max(loc + len + oe - ol, p2 + 1); p4 = max(loc + len + oe, p3 + 1)
              printf "%d %d %d %d %s", p1, p2, p3, p4, rest }')")
  done
  local IFS=';'
  echo "${curves[*]}"
}

# Mixes the inputs (sox's "-v GAIN FILE" pairs) into OUT in the output format FORMAT.
mix_into() { # OUT "FORMAT" -v GAIN FILE ...
  local out=$1 format=$2
  shift 2
  # shellcheck disable=SC2086
  if [ $# = 3 ]; then sox -D "$@" $format "$out"; else sox -D -m "$@" $format "$out"; fi
}

# The mixdown a user expects, built with sox from what the saved arrangement says: every
# clip's region cut from its file, faded in and out as the clip and its overlaps say, put at its position,
# ducked by the duck masters of the track above, scaled by the clip's and the track's gain, and
# all of it summed. Each track's own mix stays beside OUT as OUT-trackN.wav (32-bit float).
reference_of() { # ARRANGEMENT PROJECT_DIR OUT
  local arr=$1 dir=$2 ref=$3 tracks clips t c base gain tgain loc file first len xin xout mixed=() n=0 unknown duck track
  tracks=$(xmllint --xpath 'count(/Arrangement/Track)' "$arr")
  for (( t=1; t<=tracks; t++ )); do
    tgain=$(xmllint --xpath "string(/Arrangement/Track[$t]/gain)" "$arr")
    clips=$(xmllint --xpath "count(/Arrangement/Track[$t]/ClipData)" "$arr")
    duck=$([ $t -gt 1 ] && duck_curves_of "$arr" $((t - 1)))
    track=()
    for (( c=1; c<=clips; c++ )); do
      base="/Arrangement/Track[$t]/ClipData[$c]"
      # What this reference cannot build yet is a failure, not a silent difference.
      unknown=$(xmllint --xpath "count($base/Clip/Region[position()>1]) + count($base/Clip/VolumeMarkerList/*[not(self::uid)])
        + count($base/Clip/Region[XFade_leftLength!=0 or XFade_rightLength!=0])
        + count($base/Clip[Pan!=0 or FadeinType=1 or FadeoutType=1]) + count($base[Muted='true'])" "$arr")
      [ "$unknown" = 0 ] || { echo "production: the reference knows no logarithmic fades, muted clips or several regions (track $t clip $c)"; return 1; }
      loc=$(xmllint --xpath "string($base/Locator)" "$arr")
      gain=$(xmllint --xpath "string($base/Clip/Gain)" "$arr")
      file=$(xmllint --xpath "string($base/Clip/Region/Filename)" "$arr")
      first=$(xmllint --xpath "string($base/Clip/Region/Firstsample)" "$arr")
      len=$(xmllint --xpath "string($base/Clip/Region/Length)" "$arr")
      n=$((n + 1))
      # The overlaps with the clips before and after on the track, as the cross-fades'
      # shares of the placement take them.
      read -r xin xout < <(xmllint --xpath "/Arrangement/Track[$t]/ClipData/Locator | /Arrangement/Track[$t]/ClipData/Clip/Length" "$arr" |
        sed 's/<[^>]*>/ /g' | tr -s ' \n' '\n' | grep . | paste - - |
        awk -v me="$c" -v loc="$loc" -v len="$len" -v fin="$(xmllint --xpath "string($base/fadeinLen)" "$arr")" \
            -v fout="$(xmllint --xpath "string($base/fadeoutLen)" "$arr")" '
          NR != me && $1 < loc && $1 + $2 > loc { pin = $1 + $2 - loc }
          NR != me && $1 > loc && $1 < loc + len { pout = loc + len - $1 }
          END { printf "%d %d\n", int(pin * fin), int(pout * fout) }')
      if [ "$(xmllint --xpath "count($base/Clip[FadeinLength+FadeinPosition>0 or FadeoutLength+FadeoutPosition>0])" "$arr")" = 0 ] &&
         [ "$xin" = 0 ] && [ "$xout" = 0 ] && [ -z "$duck" ]; then
        sox -D "$dir/$file" -b 32 -e float "$work/part$n.wav" trim "${first}s" "${len}s" pad "${loc}s" 0 || return 1
      else
        sox -D "$dir/$file" "$work/part$n.dat" trim "${first}s" "${len}s" || return 1
        with_fades "$base" "$arr" "$len" "$xin" "$xout" "$loc" "$duck" <"$work/part$n.dat" >"$work/faded$n.dat" || return 1
        sox -D "$work/faded$n.dat" -b 32 -e float "$work/part$n.wav" pad "${loc}s" 0 || return 1
      fi
      track+=(-v "$(awk -v a="$gain" -v b="$tgain" 'BEGIN { printf "%.9f", a * b }')" "$work/part$n.wav")
    done
    [ ${#track[@]} = 0 ] || mix_into "${ref%.wav}-track$t.wav" "-b 32 -e float" "${track[@]}" || return 1
    mixed+=("${track[@]}")
  done
  [ $n -gt 0 ] || { echo "production: the saved arrangement holds no clip"; return 1; }
  mix_into "$ref" "-b 16" "${mixed[@]}"
}

# The largest difference of two 16-bit files, in steps of the last bit.
difference_lsb() { # A B
  sox -D -m -v 1 "$1" -v -1 "$2" -n stat 2>&1 |
    awk '/^Maximum amplitude/ { hi = $3 } /^Minimum amplitude/ { lo = $3 } END { m = hi; if (-lo > m) m = -lo; printf "%.0f", m * 32768 }'
}

run_part produce 240
files=$out/files
project=$(cat "$files/project-dir")
echo "== checks of the export"
reference_of "$files/arranger-saved.xml" "$project" "$files/reference.wav" || failed "the reference cannot be built from the saved arrangement"
[ "$(soxi -s "$files/Beitrag 1.wav")" = "$(soxi -s "$files/reference.wav")" ] ||
  failed "the export has $(soxi -s "$files/Beitrag 1.wav") frames, the arrangement $(soxi -s "$files/reference.wav")"
lsb=$(difference_lsb "$files/Beitrag 1.wav" "$files/reference.wav")
echo "production: the export differs from the reference by $lsb LSB at most"
[ "$lsb" -le 1 ] || failed "\"Projekt als Audiodatei exportieren\" does not match the arrangement ($lsb LSB)"

echo "== checks of the ducking"
# The music as exported (the export less the speech's own mix) is lower under each duck
# master, where its curve stays at its depth and no other curve lies, than after the last
# curve, before the music fades out: by the master's depth, within 1 dB. The windows are
# whole periods of the music's tremolo (0.5 s).
sox -D -m -v 1 "$files/Beitrag 1.wav" -v -1 "$files/reference-track1.wav" -b 32 -e float "$work/music.wav" ||
  failed "sox cannot take the speech out of the export"
level() { sox -D "$1" -n trim "$2" "$3" stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }'; }
curves=$(duck_curves_of "$files/arranger-saved.xml" 1)
[ -n "$curves" ] || failed "the saved arrangement holds no duck master on the speech's track"
fadeout=$(xmllint --xpath "string(/Arrangement/Track[2]/ClipData[1]/Locator + /Arrangement/Track[2]/ClipData[1]/Clip/Length
  - /Arrangement/Track[2]/ClipData[1]/Clip/FadeoutLength)" "$files/arranger-saved.xml")
windows=$(awk -v curves="$curves" -v fadeout="$fadeout" 'BEGIN {
  n = split(curves, c, ";"); r = 48000; free = 0
  for (k = 1; k <= n; ++k) { split(c[k], d, " "); p1[k] = d[1]; p2[k] = d[2]; p3[k] = d[3]; p4[k] = d[4]; depth[k] = d[5]
    if (d[4] > free) free = d[4] }
  for (k = 1; k <= n; ++k) {
    a = p2[k] + r / 4; b = p3[k] - r / 4
    for (j = 1; j <= n; ++j) if (j != k) {
      if (p4[j] > a && p4[j] <= (a + b) / 2) a = p4[j] + r / 4
      if (p1[j] < b && p1[j] >= (a + b) / 2) b = p1[j] - r / 4 }
    len = int((b - a) / (r / 2)) * (r / 2)
    if (len >= r) printf "%s %ds %ds\n", depth[k], a, len }
  if (free + r / 4 + r <= fadeout) printf "1 %ds %ds\n", free + r / 4, r }')
echo "$windows" | grep -q '^1 ' || failed "the ducking leaves the music no second at full level before its fade-out"
full=$(level "$work/music.wav" $(echo "$windows" | awk '$1 == 1 { print $2, $3 }'))
checked=0
while read -r depth from len; do
  [ "$depth" = 1 ] && continue
  under=$(level "$work/music.wav" "$from" "$len")
  db=$(awk -v u="$under" -v f="$full" 'BEGIN { printf "%.1f", 20 * log(u / f) / log(10) }')
  want=$(awk -v d="$depth" 'BEGIN { printf "%.1f", 20 * log(d) / log(10) }')
  echo "production: the music under the speech from $(awk -v a="${from%s}" -v l="${len%s}" 'BEGIN { printf "%.2f s for %.1f s", a / 48000, l / 48000 }')" \
    "is $db dB of its level without speech (depth $want dB)"
  awk -v a="$db" -v b="$want" 'BEGIN { exit !(a - b <= 1 && b - a <= 1 && a < -3) }' ||
    failed "the exported music is not ducked under the speech ($db dB, the depth is $want dB)"
  checked=$((checked + 1))
done <<<"$windows"
[ $checked -gt 0 ] || failed "no duck master holds the music at its depth for a second without another one"

echo "== checks of the CD export"
# One file a track of the dialog's list; the only track lies around every clip, so its file
# is the export, up to the end of its last CD frame (640 frames at 48 kHz), which is silent.
tracks=$(grep -c . "$files/cd-tracks.txt")
mapfile -t cdfiles < <(find "$files/CD" -maxdepth 1 -name '*.wav' | sort)
[ "${#cdfiles[@]}" = "$tracks" ] || failed "the CD dialog lists $tracks tracks but wrote ${#cdfiles[@]} files"
[ "$tracks" = 1 ] || failed "\"Alle setzen\" made $tracks CD tracks around clips that all overlap"
frames=$(soxi -s "$files/Beitrag 1.wav")
cdframes=$(soxi -s "${cdfiles[0]}")
echo "production: the CD track ${cdfiles[0]##*/} has $cdframes frames, the export $frames"
[ "$cdframes" -ge "$frames" ] && [ "$cdframes" -le $((frames + 641)) ] ||
  failed "the CD track has $cdframes frames, the project's $frames rounded to CD frames"
sox -D "${cdfiles[0]}" -b 16 "$work/cd-head.wav" trim 0 "${frames}s" || failed "sox cannot read the CD track"
lsb=$(difference_lsb "$work/cd-head.wav" "$files/Beitrag 1.wav")
echo "production: the CD track differs from the export by $lsb LSB at most"
[ "$lsb" -le 1 ] || failed "the CD track does not match the project's export ($lsb LSB)"
if [ "$cdframes" -gt "$frames" ]; then
  rest=$(sox -D "${cdfiles[0]}" -n trim "${frames}s" stat 2>&1 | awk '/^Maximum amplitude/ { print ($3 == 0) }')
  [ "$rest" = 1 ] || failed "the CD track is not silent after the project's end"
fi

run_part reopen 120
echo "== checks of the second start"
same() { xmllint --xpath '/Arrangement/Track/ClipData' "$1" | grep -v '<Creation>'; }
[ "$(same "$files/arranger-saved.xml")" = "$(same "$files/arranger-reopened.xml")" ] ||
  failed "the arrangement opened at the second start is not the one saved"
echo "production: $(( $(date +%s) - started )) s"
echo "production: passed"
