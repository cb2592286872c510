#!/usr/bin/env python3
"""Makes docs/contact_sheet.png, every scene of the game at three moments, and docs/screenshot.png,
one picture of the body shop for the README's top.

    python3 tools/contact_sheet.py [--game build/default/carworks] [--frames DIR ...]
                                   [--screen WxH --sheet docs/contact_sheet_4x3.png]

It plays the whole game headless with the autoplay player, saving a screenshot every half second
of game time (so a scene of a few seconds, the menu's intro or the final screen, still shows
three moments of its motion), then keeps for each scene the frames at a quarter, half and three
quarters of its time, box-downscaled, in a grid of one row per scene with the scene's number in
the margin (the seats scene, outside the round, is saved as scene 12). With --screen the game
plays on a screen of that size and the thumbnails keep its shape; docs/screenshot.png is written
only for the game's own 1360x768.
Standard library only: PNG is read and written with zlib and struct.
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
THUMB_W, THUMB_H = 500, 282          # 1360x768 scaled by about 0.37, three to a row
MARGIN = 12
LABEL_W = 44
BACKGROUND = (7, 59, 76)             # navy
LABEL = (255, 209, 102)              # yellow
FRAME_NAME = re.compile(r"frame-(\d+)-scene-(\w+)\.png$")


# ---- PNG ------------------------------------------------------------------------------------

def read_png(path):
    """Returns (width, height, rows of RGB bytes) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("%s: not a PNG" % path)
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
            if depth != 8 or color not in (2, 6):
                sys.exit("%s: only 8-bit RGB or RGBA PNGs are read" % path)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 4 if color == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        unfilter(kind, line, prev, channels)
        rows.append(line if channels == 3 else rgb_of(line))
        prev = line
    return width, height, rows


def unfilter(kind, line, prev, bpp):
    if kind == 0:
        return
    for i in range(len(line)):
        a = line[i - bpp] if i >= bpp else 0
        b = prev[i]
        if kind == 1:
            line[i] = (line[i] + a) & 255
        elif kind == 2:
            line[i] = (line[i] + b) & 255
        elif kind == 3:
            line[i] = (line[i] + (a + b) // 2) & 255
        elif kind == 4:
            c = prev[i - bpp] if i >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255


def rgb_of(rgba):
    out = bytearray(len(rgba) // 4 * 3)
    out[0::3], out[1::3], out[2::3] = rgba[0::4], rgba[1::4], rgba[2::4]
    return out


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def box_scale(width, height, rows, new_w, new_h):
    """Each new pixel is the mean of the source pixels under it."""
    xs = [(x * width // new_w, max((x + 1) * width // new_w, x * width // new_w + 1))
          for x in range(new_w)]
    out = []
    for y in range(new_h):
        y0, y1 = y * height // new_h, max((y + 1) * height // new_h, y * height // new_h + 1)
        sums = [[0, 0, 0] for _ in range(new_w)]
        for sy in range(y0, y1):
            src = rows[sy]
            for x, (x0, x1) in enumerate(xs):
                s = sums[x]
                s[0] += sum(src[3 * x0:3 * x1:3])
                s[1] += sum(src[3 * x0 + 1:3 * x1:3])
                s[2] += sum(src[3 * x0 + 2:3 * x1:3])
        line = bytearray(3 * new_w)
        for x, (x0, x1) in enumerate(xs):
            n = (x1 - x0) * (y1 - y0)
            line[3 * x:3 * x + 3] = bytes(v // n for v in sums[x])
        out.append(line)
    return out


# ---- The scene labels: digits in a 3x5 pixel font, drawn large -----------------------------

GLYPHS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
    "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
    "6": "111100111101111", "7": "111001001001001", "8": "111101111101111",
    "9": "111101111001111",
}


def draw_label(canvas, text, left, top, cell=6):
    for i, ch in enumerate(text):
        glyph = GLYPHS[ch]
        for gy in range(5):
            for gx in range(3):
                if glyph[gy * 3 + gx] == "1":
                    for y in range(top + gy * cell, top + (gy + 1) * cell):
                        for x in range(left + (i * 4 + gx) * cell, left + (i * 4 + gx + 1) * cell):
                            canvas[y][3 * x:3 * x + 3] = bytes(LABEL)


# ---- Playing the game ----------------------------------------------------------------------

def play(game, folder, screen):
    """The whole game once round, from the main menu until it asks for the menu again, then the
    seats scene (which the round does not pass through), a frame every half second of each.
    Returns the two screenshot folders."""
    rounds = [(os.path.join(folder, "round"), ["--until-scene", "0", "--seconds", "1500"]),
              (os.path.join(folder, "seats"), ["--scene", "seats", "--seconds", "40"])]
    for shots, extra in rounds:
        os.makedirs(shots)
        subprocess.run([game, "--headless", "--autoplay", "--mute", "--screen", screen,
                        "--screenshot", shots,
                        "--every", "0.5", "--log", os.path.join(shots, "log"), *extra], check=True)
    return [shots for shots, _ in rounds]


def frames_by_scene(folders):
    """{scene: [paths in frame order]}, in the order the scenes were first met."""
    scenes = {}
    for folder in folders:
        found = []
        for name in os.listdir(folder):
            m = FRAME_NAME.match(name)
            if m:
                found.append((int(m.group(1)), m.group(2), os.path.join(folder, name)))
        for _, scene, path in sorted(found):
            scenes.setdefault(scene, []).append(path)
    return scenes


def main():
    args = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    args.add_argument("--game", default=os.path.join(ROOT, "build/default/carworks"))
    args.add_argument("--frames", nargs="+", help="use the screenshots already in these folders")
    args.add_argument("--screen", default="1360x768", help="the screen, WxH pixels")
    args.add_argument("--sheet", default=os.path.join(ROOT, "docs", "contact_sheet.png"))
    opts = args.parse_args()
    shape = re.fullmatch(r"(\d+)x(\d+)", opts.screen)
    if not shape or not all(int(v) for v in shape.groups()):
        sys.exit("--screen: WxH in pixels, not " + opts.screen)
    # A screen of another shape keeps the height and its own width over height.
    thumb_w = round(THUMB_W * int(shape.group(1)) / int(shape.group(2)) * 768 / 1360)
    folder = None if opts.frames else tempfile.mkdtemp(prefix="contact-sheet-")
    try:
        scenes = frames_by_scene(opts.frames or play(opts.game, folder, opts.screen))
        if not scenes:
            sys.exit("no screenshots")
        width = LABEL_W + 3 * (thumb_w + MARGIN) + MARGIN
        height = len(scenes) * (THUMB_H + MARGIN) + MARGIN
        canvas = [bytearray(bytes(BACKGROUND) * width) for _ in range(height)]
        for row, (scene, paths) in enumerate(scenes.items()):
            top = MARGIN + row * (THUMB_H + MARGIN)
            draw_label(canvas, scene, 8 if len(scene) == 1 else 2, top + THUMB_H // 2 - 15,
                       6 if len(scene) == 1 else 5)
            for col, quarter in enumerate((1, 2, 3)):
                w, h, rows = read_png(paths[min(len(paths) - 1, len(paths) * quarter // 4)])
                thumb = box_scale(w, h, rows, thumb_w, THUMB_H)
                left = LABEL_W + MARGIN + col * (thumb_w + MARGIN)
                for y, line in enumerate(thumb):
                    canvas[top + y][3 * left:3 * (left + thumb_w)] = line
            print("scene %s: %d frames" % (scene, len(paths)))
        os.makedirs(os.path.dirname(os.path.abspath(opts.sheet)), exist_ok=True)
        write_png(opts.sheet, width, height, canvas)
        body_shop = scenes.get("2")
        if body_shop and opts.screen == "1360x768":
            w, h, rows = read_png(body_shop[len(body_shop) * 3 // 4])
            write_png(os.path.join(ROOT, "docs", "screenshot.png"), 680, 384,
                      box_scale(w, h, rows, 680, 384))
    finally:
        if folder:
            shutil.rmtree(folder)


if __name__ == "__main__":
    main()
