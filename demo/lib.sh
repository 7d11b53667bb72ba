# Helpers for the demo's part scripts (demo/graphics/*.sh, demo/sound/*.sh):
# source it with `. "$(dirname "$0")/../lib.sh"`; set `out` to the folder
# the pictures go to before calling bmp or bmp16.

font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf

# The engine keeps 5 bits a channel: gradients are dithered to those levels
# when drawn, or they show bands. Use it after a gradient: "${dither[@]}".
dither=(-ordered-dither o8x8,32)

# name=NAME bmp IMAGEMAGICK-ARGS...: a 24-bit picture, $out/NAME.bmp
bmp() { convert "$@" -type TrueColor -define bmp:format=bmp3 "BMP3:$out/$name.bmp"; }

# name=NAME bmp16 ARGS...: the same at 16 bits (5-5-5). Pictures taller than
# 600 rows must stay within the loader's 2,000,000 bytes of pixel rows.
# ImageMagick marks those rows as bit fields (without writing the masks);
# they are plain 5-5-5 rows, so the mark is cleared.
bmp16() {
  convert "$@" -type TrueColor -define bmp:format=bmp3 -define bmp:subtype=RGB555 "BMP3:$out/$name.bmp"
  printf '\0\0\0\0' | dd of="$out/$name.bmp" bs=1 seek=30 conv=notrunc status=none
}
