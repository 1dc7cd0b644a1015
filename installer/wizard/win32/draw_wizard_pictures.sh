#!/bin/sh
# Draws the wizard's pictures into FOLDER at build time (the repository keeps
# no binaries): the welcome panel's side picture, the header's small picture
# and the strip of the feature tree's sixteen-pixel images 0 to 10 on
# magenta, the colour the image list takes as transparent.
set -eu
case "${1:-}" in -h|--help) echo "usage: draw_wizard_pictures.sh FOLDER"; exit 0 ;; esac
out=$1

# The four choices as drawing commands, each at horizontal offset $1.
pc() { x=$1; cat <<MVG
fill '#707070' rectangle $((x+1)),2 $((x+14)),11
fill '#3A7BD5' rectangle $((x+3)),4 $((x+12)),9
fill '#505050' rectangle $((x+6)),12 $((x+9)),13 rectangle $((x+3)),14 $((x+12)),14
MVG
}
handheld() { x=$1; cat <<MVG
fill '#303030' roundrectangle $((x+4)),0 $((x+11)),15 2,2
fill '#9BD37A' rectangle $((x+5)),2 $((x+10)),8
fill '#C0C0C0' rectangle $((x+6)),11 $((x+9)),13
MVG
}
card() { x=$1; cat <<MVG
fill '#1F5FA8' polygon $((x+3)),2 $((x+13)),2 $((x+13)),14 $((x+2)),14 $((x+2)),4
fill '#E8C040' rectangle $((x+4)),3 $((x+5)),5 rectangle $((x+7)),3 $((x+8)),5 rectangle $((x+10)),3 $((x+11)),5
MVG
}
none() { x=$1; cat <<MVG
push graphic-context
stroke '#D02020' stroke-width 3 line $((x+3)),3 $((x+12)),12 line $((x+12)),3 $((x+3)),12
pop graphic-context
MVG
}
# A group: a folder with a small sign of the choice on it.
folder() { x=$1; cat <<MVG
fill '#E0B030' rectangle $x,4 $((x+15)),15 rectangle $x,2 $((x+6)),4
MVG
}

strip=$(

  pc 0; handheld 16; card 32; none 48
  pc 64; handheld 80; card 96; none 112
  folder 128; echo "fill '#FFFFFF' rectangle 132,6 143,13 fill '#3A7BD5' rectangle 134,8 141,11"
  folder 144; echo "fill '#303030' rectangle 151,3 157,15 fill '#9BD37A' rectangle 152,5 156,9"
  folder 160; echo "fill '#1F5FA8' rectangle 166,5 175,15 fill '#E8C040' rectangle 168,6 173,8"
)
convert -size 176x16 xc:'#FF00FF' +antialias -draw "$strip" -type TrueColor "BMP3:$out/feature_images.bmp"

# The side picture: a blue band with a handheld and the installation arrow.
convert -size 164x311 gradient:'#2A6FC0-#0B2F5C' \
  -fill '#FFFFFF' -draw "roundrectangle 46,70 118,200 12,12" \
  -fill '#0B2F5C' -draw "rectangle 56,84 108,150" \
  -fill '#9BD37A' -draw "rectangle 60,88 104,146" \
  -fill '#C0C8D0' -draw "circle 82,175 82,185" \
  -fill '#E8C040' -draw "polygon 70,222 94,222 94,246 106,246 82,272 58,246 70,246" \
  -type TrueColor "BMP3:$out/wizard_side.bmp"

# The header's picture, on the header's white.
convert -size 49x49 xc:'#FFFFFF' \
  -fill '#1F5FA8' -draw "roundrectangle 13,3 36,45 5,5" \
  -fill '#9BD37A' -draw "rectangle 17,8 32,26" \
  -fill '#E8C040' -draw "circle 24,36 24,40" \
  -type TrueColor "BMP3:$out/wizard_header.bmp"
