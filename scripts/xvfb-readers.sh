# Sourced by the Xvfb checks: opens what the program wrote with readers we did not write.
# Each function prints what its reader saw and returns non-zero when the reader refuses
# the file. Needs emf2svg-conv, rsvg-convert, ImageMagick, giftext, pdfinfo and pdftoppm
# (scripts/setup installs them).

# An exported plot or frame, by its extension. $2 (optional): a PNG to render a picture
# into, as its reader sees it.
read_export() {
  local file=$1 png=${2:-} name
  name=$(basename "$file")
  case "$file" in
  *.txt)
    grep -q '^#header' "$file" || { echo "$name has no #header" >&2; return 1; }
    echo "$name: $(wc -l <"$file") lines, $(grep -c '^#' "$file") directives"
    ;;
  *.m)
    grep -q '=' "$file" || { echo "$name has no assignment" >&2; return 1; }
    echo "$name: $(wc -l <"$file") lines, first: $(head -1 "$file")"
    ;;
  *.emf)
    emf2svg-conv -i "$file" -o "$file.svg" || { echo "emf2svg-conv cannot read $name" >&2; return 1; }
    if [ -n "$png" ]; then
      rsvg-convert -w 1000 "$file.svg" -o "$png" || { echo "rsvg-convert cannot render $name's SVG" >&2; return 1; }
    fi
    echo "$name: $(stat -c %s "$file") bytes${png:+, rendered to $png}"
    ;;
  *.bmp)
    identify "$file" || { echo "identify cannot read $name" >&2; return 1; }
    [ -z "$png" ] || convert "$file" "$png"
    ;;
  *.gif)
    identify "$file" || { echo "identify cannot read $name" >&2; return 1; }
    giftext "$file" | grep -E 'Screen Size|BitsPerPixel|Image Size' || { echo "giftext cannot read $name" >&2; return 1; }
    [ -z "$png" ] || convert "$file" "$png"
    ;;
  *)
    echo "no reader for $name" >&2
    return 1
    ;;
  esac
}

# A printed PDF file: its title, pages and page size. $2 (optional): a PNG of its first
# page at 80 dpi.
read_pdf() {
  pdfinfo "$1" | grep -E 'Title|Pages|Page size' || { echo "pdfinfo cannot read $1" >&2; return 1; }
  if [ -n "${2:-}" ]; then
    pdftoppm -r 80 -png -singlefile "$1" "${2%.png}" || { echo "pdftoppm cannot render $1" >&2; return 1; }
    echo "wrote $2"
  fi
}
