"""The launcher icons: the program's icon (tools/assetgen/lb_icon.py) at each density's size.

    python3 hosts/android/app/make_icons.py

writes src/main/res/mipmap-DENSITY/ic_launcher.png beside this file.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "assetgen"))

import lb_icon  # noqa: E402

# The launcher icon's size in pixels at each density (48 dp).
DENSITIES = {"mdpi": 48, "hdpi": 72, "xhdpi": 96, "xxhdpi": 144, "xxxhdpi": 192}


def main():
    for density, size in DENSITIES.items():
        folder = os.path.join(HERE, "src", "main", "res", "mipmap-" + density)
        os.makedirs(folder, exist_ok=True)
        lb_icon.draw_icon(size).write_to_png(os.path.join(folder, "ic_launcher.png"))


if __name__ == "__main__":
    main()
