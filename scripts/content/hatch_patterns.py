#!/usr/bin/env python3
"""Writes the standard hatch pattern file from the pattern table of Debian's python3-ezdxf.

The table holds each pattern's line families in millimetres with their offsets in the drawing's
frame; a ".pat" file holds inches with each offset along and across its own line. The copyright
text of the package is written beside the file.

usage: hatch_patterns.py OUTPUT_FOLDER [COPYRIGHT_FILE]
"""

import math
import os
import shutil
import sys

from ezdxf.tools._iso_pattern import ISO_PATTERN

MM_PER_INCH = 25.4


def number(value):
    text = f"{value:.7f}".rstrip("0").rstrip(".")
    return "0" if text in ("", "-0") else text


def family(line):
    angle, origin, offset, dashes = line
    radians = math.radians(angle)
    dx, dy = offset[0] / MM_PER_INCH, offset[1] / MM_PER_INCH
    along = math.cos(radians) * dx + math.sin(radians) * dy
    across = -math.sin(radians) * dx + math.cos(radians) * dy
    parts = [number(angle),
             f"{number(origin[0] / MM_PER_INCH)},{number(origin[1] / MM_PER_INCH)}",
             f"{number(along)},{number(across)}"]
    if dashes:
        parts.append(",".join(number(d / MM_PER_INCH) for d in dashes))
    return ", ".join(parts)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    copyright_file = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/doc/python3-ezdxf/copyright"
    os.makedirs(folder, exist_ok=True)
    lines = [";; Hatch patterns in inches, generated from the pattern table of ezdxf (Expat licence,",
             ";; see standard.pat.LICENSE).", ""]
    for name in sorted(ISO_PATTERN):
        lines.append(f"*{name}")
        lines.extend(family(line) for line in ISO_PATTERN[name])
        lines.append("")
    target = os.path.join(folder, "standard.pat")
    with open(target + ".tmp", "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines))
    os.replace(target + ".tmp", target)
    shutil.copyfile(copyright_file, target + ".LICENSE")


if __name__ == "__main__":
    main()
