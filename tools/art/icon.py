#!/usr/bin/env python3
"""Draws the game's desktop and launcher icon from its own art: a rounded
sky square, a hill of Spring grass, a coin and the CuteBoy character's first
idle frame. Writes packaging/linux/icons/hopvault.svg and, with rsvg-convert
(librsvg2-bin), the PNG sizes a desktop asks for and the Android launcher
icons (android/app/src/main/res/mipmap-*/ic_launcher.png).

    python3 tools/art/icon.py
"""
import re
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "packaging" / "linux" / "icons"
PNG_SIZES = (16, 32, 48, 64, 128, 256, 512)
ANDROID_RES = ROOT / "android" / "app" / "src" / "main" / "res"
ANDROID_SIZES = {"mdpi": 48, "hdpi": 72, "xhdpi": 96, "xxhdpi": 144, "xxxhdpi": 192}


def inner(svg_file):
    """The drawing of an SVG file without its <svg> element."""
    text = svg_file.read_text()
    return re.sub(r"^.*?<svg[^>]*>|</svg>\s*$", "", text, flags=re.S).strip()


def icon_svg():
    character = inner(ROOT / "assets" / "characters" / "CuteBoy" / "idle_0.svg")
    coin = inner(ROOT / "assets" / "ui" / "coin.svg")
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<defs>
<linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="8" x2="0" y2="248">
<stop offset="0" stop-color="#5db8ff"/><stop offset="1" stop-color="#e6f7ff"/>
</linearGradient>
</defs>
<rect x="8" y="8" width="240" height="240" rx="48" fill="#2b2233"/>
<rect x="14" y="14" width="228" height="228" rx="42" fill="url(#sky)"/>
<path d="M14 196 C70 168 186 168 242 196 L242 200 C242 223 223 242 200 242 L56 242 C33 242 14 223 14 200 Z" fill="#4ea53a"/>
<path d="M14 196 C70 168 186 168 242 196 L242 206 C186 180 70 180 14 206 Z" fill="#7fd34e"/>
<g transform="translate(152 78) scale(1.2)">{coin}</g>
<g transform="translate(-6 4) scale(0.85)">{character}</g>
</svg>
"""


def render(svg, size, png):
    png.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), str(svg), "-o", str(png)], check=True)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    svg = OUT / "hopvault.svg"
    svg.write_text(icon_svg())
    for size in PNG_SIZES:
        render(svg, size, OUT / f"hopvault-{size}.png")
    for density, size in ANDROID_SIZES.items():
        render(svg, size, ANDROID_RES / f"mipmap-{density}" / "ic_launcher.png")
    print(f"wrote {svg}, {len(PNG_SIZES)} PNG sizes and {len(ANDROID_SIZES)} launcher icons")


if __name__ == "__main__":
    main()
