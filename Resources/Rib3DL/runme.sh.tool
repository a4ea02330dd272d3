#!/bin/sh
# Renders the scene of this folder with a RenderMan renderer installed on this machine: its shader
# compiler (shaderdl), texture tool (tdlmake) and renderer (renderdl) must be on the PATH.
# Run it as: sh runme.sh.tool
# Every command below names its files relative to this folder; the last one returns to the folder
# the script was started from.
last=$(pwd)
cd "$(dirname "$0")" || exit 1

