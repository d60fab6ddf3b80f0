#!/bin/bash
# Regenerate the raster application icons from rungwise.svg.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for n in 16 24 32 48; do
  rsvg-convert -w "$n" -h "$n" -o "rungwise-$n.png" rungwise.svg
done
