#!/usr/bin/env bash
# Media tags at scale, through the command line, beside the tools a user would pick instead, in
# the same run, with peak memory from /usr/bin/time:
#   1,000 tagged audio files (500 MP3, 500 FLAC; three-minute tracks where ffmpeg can make them,
#     copies of the committed one-second fixtures otherwise): artist, title and length, beside
#     exiftool -p '$Artist $Title $Duration' and a loop of ffprobe over the same files;
#   1,000 JPEGs of 4000x3000 with EXIF: date taken and camera, beside exiftool -p;
#   100,000 empty files with no media tag in the templates, beside the program of an earlier
#     commit (QUORVA_BENCH_BASE: its build dir), which shows that unused media tags cost nothing.
# Each figure is the median of alternating rounds. A tool that is not installed (exiftool,
# ffprobe, ffmpeg or ImageMagick to make the big JPEG) is said and left out.
# Usage: bench/bench_media.sh [build-dir] [fixtures-dir]
# QUORVA_BENCH_TINY=1 makes every fixture a thousandth of its size and runs one round.
set -euo pipefail
rounds=3
# shellcheck source=bench/fixtures.sh
source "$(dirname "$0")/fixtures.sh"
media_fixtures="$(cd "$(dirname "$0")/../tests/fixtures/media" && pwd)"
base="${QUORVA_BENCH_BASE:-}"
have() { command -v "$1" >/dev/null; }
((tiny)) && echo "tiny run: figures mean nothing"

# The same seconds and peak memory for each tool, in rounds that alternate between them.
# run_round NAME COMMAND...: appends "NAME seconds peak-KiB" to the rounds file; the seconds to the
# millisecond (time(1) gives hundredths), the same few milliseconds of measuring on every tool.
run_round() {
    local name="$1" start t m
    shift
    start=$EPOCHREALTIME
    read -r t m < <(measure "$@")
    t="$(echo "$EPOCHREALTIME - $start" | bc -l)"
    echo "$name $t $m" >>"$work/rounds"
}
# report TITLE TOOL...: the median time of each tool, its peak memory and the ratio to Quorva.
report() {
    local title="$1"
    shift
    echo "$title"
    local q
    q="$(awk '$1 == "quorva" { print $2 }' "$work/rounds" | median)"
    for tool in "$@"; do
        local t m
        t="$(awk -v x="$tool" '$1 == x { print $2 }' "$work/rounds" | median)"
        m="$(awk -v x="$tool" '$1 == x && $3 > m { m = $3 } END { print m + 0 }' "$work/rounds")"
        printf '  %-9s %8.3f s  peak %6.1f MiB' "$tool" "$t" "$(echo "$m / 1024" | bc -l)"
        [[ $tool == quorva ]] || printf '  %s/quorva %6.2f' "$tool" "$(echo "$t / $q" | bc -l)"
        echo
    done
}
# list_args PROGRAM DIR BODY OUTPUT: sets $list to one run over DIR with BODY and nothing else.
list_args() {
    list=("$1" --create-list --quiet --theme "Basic List" --dir "$2/" --output "$4" --option "txtBody=$3"
        --option chkInsertHeader=0 --option chkInsertFooter=0 --option chkRecurseDirectories=0)
}

# --- Audio: 500 MP3 and 500 FLAC files, each with its own tag ---------------------------------
audio="$fixtures/audio"
count=$((1000 / scale / 2))
((count > 0)) || count=1
if [[ ! -e "$audio.complete" ]]; then
    mkdir -p "$audio"
    if have ffmpeg && ! ((tiny)); then
        echo "making $count three-minute MP3 and FLAC tracks with ffmpeg..."
        for kind in mp3 flac; do
            codec=(-c:a libmp3lame -b:a 192k)
            [[ $kind == flac ]] && codec=(-c:a flac)
            ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:sample_rate=44100" -t 180 \
                -ac 2 "${codec[@]}" "$work/base.$kind"
            seq -f "%04g" 1 "$count" | xargs -P 8 -I{} ffmpeg -hide_banner -loglevel error -y -i "$work/base.$kind" \
                -c copy -metadata "artist=Band {}" -metadata "title=Song {}" -metadata "album=Album" \
                "$audio/track_{}.$kind"
        done
    else
        echo "making $count copies of the tagged one-second MP3 and FLAC fixtures..."
        for i in $(seq -f "%04g" 1 "$count"); do
            cp "$media_fixtures/silence.mp3" "$audio/track_$i.mp3"
            cp "$media_fixtures/silence.flac" "$audio/track_$i.flac"
        done
    fi
    touch "$audio.complete"
fi
files="$(find "$audio" -type f | wc -l)"
ffprobe_loop() {
    for f in "$1"/*; do
        ffprobe -v error -show_entries format=duration:format_tags=artist,title -of csv=p=0 "$f"
    done
}
tools=(quorva)
have exiftool && tools+=(exiftool) || echo "exiftool is not installed (libimage-exiftool-perl): left out"
have ffprobe && tools+=(ffprobe) || echo "ffprobe is not installed (ffmpeg): left out"
cat "$audio"/* >/dev/null # warm the page cache for all
: >"$work/rounds"
for ((round = 1; round <= rounds; ++round)); do
    list_args "$program" "$audio" '%audio_artist %audio_title %audio_length' "$work/audio.txt"
    run_round quorva "${list[@]}"
    have exiftool && run_round exiftool exiftool -q -p '$Artist $Title $Duration' "$audio"
    have ffprobe && run_round ffprobe bash -c "$(declare -f ffprobe_loop); ffprobe_loop '$audio'"
done
head -2 "$work/audio.txt"
report "$files audio files (MP3 and FLAC), artist, title and length:" "${tools[@]}"

# --- Photos: 1,000 JPEGs of 4000x3000 with EXIF ----------------------------------------------
photos="$fixtures/photos"
count=$((1000 / scale))
if [[ ! -e "$photos.complete" ]]; then
    mkdir -p "$photos"
    picture="$work/big.jpg"
    if ((tiny)); then
        cp "$media_fixtures/photo.jpg" "$picture"
    elif have convert; then
        convert -size 4000x3000 plasma:fractal -quality 90 "$picture"
    elif have ffmpeg; then
        ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=4000x3000" -frames:v 1 -q:v 3 "$picture"
    fi
    if [[ -e "$picture" ]] && have exiftool; then
        echo "making $count JPEGs of $(exiftool -s3 -ImageSize "$picture") with EXIF..."
        ((tiny)) || exiftool -q -overwrite_original -TagsFromFile "$media_fixtures/photo.jpg" -all:all "$picture"
        for i in $(seq -f "%04g" 1 "$count"); do cp "$picture" "$photos/photo_$i.jpg"; done
        touch "$photos.complete"
    fi
fi
if [[ -e "$photos.complete" ]] && have exiftool; then
    cat "$photos"/* >/dev/null
    : >"$work/rounds"
    for ((round = 1; round <= rounds; ++round)); do
        list_args "$program" "$photos" '%filename %exif_date %exif_camera' "$work/photos.txt"
        run_round quorva "${list[@]}"
        run_round exiftool exiftool -q -p '$FileName $DateTimeOriginal $Make $Model' "$photos"
    done
    head -2 "$work/photos.txt"
    report "$(find "$photos" -type f | wc -l) JPEGs with EXIF, date taken and camera:" quorva exiftool
else
    echo "photos left out: making a 4000x3000 JPEG with EXIF needs ImageMagick or ffmpeg, and exiftool"
fi

# --- No media tag: 100,000 empty files, this program beside an earlier one ---------------------
make_folder plain 100000
plain="$fixtures/plain"
if [[ -n "$base" && -x "$base/quorva/quorva" ]]; then
    : >"$work/rounds"
    for ((round = 1; round <= rounds * 3; ++round)); do
        list_args "$program" "$plain" '%filenumber %filename %filesizeKB' "$work/plain.txt"
        run_round quorva "${list[@]}"
        list_args "$base/quorva/quorva" "$plain" '%filenumber %filename %filesizeKB' "$work/plain-earlier.txt"
        run_round earlier "${list[@]}"
    done
    # The earlier program's Basic List wrote CR LF line ends; the lines themselves must agree.
    cmp -s <(tr -d '\r' <"$work/plain.txt") <(tr -d '\r' <"$work/plain-earlier.txt") &&
        echo "the two lists hold the same lines" || echo "the two lists differ"
    report "$(find "$plain" -type f | wc -l) files, no media tag, this program and the earlier one:" quorva earlier
    # The start-up alone (its libraries loaded, the settings read), over an empty folder.
    mkdir -p "$work/empty"
    : >"$work/rounds"
    for ((round = 1; round <= rounds * 3; ++round)); do
        list_args "$program" "$work/empty" '%filename' "$work/empty.txt"
        run_round quorva "${list[@]}"
        list_args "$base/quorva/quorva" "$work/empty" '%filename' "$work/empty-earlier.txt"
        run_round earlier "${list[@]}"
    done
    report "an empty folder, the start-up alone:" quorva earlier
else
    echo "no earlier program to compare with: set QUORVA_BENCH_BASE to its build dir"
fi
