#!/usr/bin/env python3
"""Makes docs/body_shop.png, an animated PNG of the body shop played by the autoplay player, for
the README's top.

    python3 tools/body_shop_strip.py [--game build/default/carworks] [--every 1.5]
                                     [--frames DIR] [--out docs/body_shop.png]

It plays the body shop (scene 2) headless with the autoplay player, saving a screenshot every
EVERY seconds of game time until the stage asks for the next scene, then scales each frame down
to a quarter and writes them as one animated PNG that loops for ever. Each frame after the
first holds only the rectangle that changed since the one before, so the file stays small.
Viewers that do not animate PNGs show the first frame.
Standard library only; the PNG reading and scaling are the contact sheet's.
"""

import argparse
import multiprocessing
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

from contact_sheet import FRAME_NAME, ROOT, box_scale, read_png

STRIP_W, STRIP_H = 340, 192           # 1360x768 at a quarter
FRAME_MS = 250                        # how long each frame shows


def play(game, shots, every):
    """The body shop from its start until it asks for the interior (scene 3)."""
    os.makedirs(shots, exist_ok=True)
    subprocess.run([game, "--headless", "--autoplay", "--mute", "--scene", "2",
                    "--until-scene", "3", "--seconds", "600", "--screenshot", shots,
                    "--every", str(every), "--log", os.path.join(shots, "log")], check=True)


def body_shop_frames(folder):
    found = []
    for name in os.listdir(folder):
        m = FRAME_NAME.match(name)
        if m and m.group(2) == "2":
            found.append((int(m.group(1)), os.path.join(folder, name)))
    return [path for _, path in sorted(found)]


def small_frame(path):
    w, h, rows = read_png(path)
    return box_scale(w, h, rows, STRIP_W, STRIP_H)


# ---- Animated PNG --------------------------------------------------------------------------

def chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body
            + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def filtered(rows):
    """The rows of an RGB image with PNG's "up" filter, which packs flat cartoon colours well."""
    out, prev = [], bytes(len(rows[0]))
    for row in rows:
        row = bytes(row)
        out.append(b"\x02" + bytes((a - b) & 255 for a, b in zip(row, prev)))
        prev = row
    return zlib.compress(b"".join(out), 9)


def changed_box(before, after):
    """(x, y, w, h) of the pixels of AFTER that differ from BEFORE; None when none do."""
    ys = [y for y, (a, b) in enumerate(zip(before, after)) if a != b]
    if not ys:
        return None
    left, right = len(after[0]) // 3, 0
    for y in ys:
        a, b = before[y], after[y]
        first = next(i for i in range(len(a)) if a[i] != b[i])
        last = next(i for i in range(len(a) - 1, -1, -1) if a[i] != b[i])
        left, right = min(left, first // 3), max(right, last // 3 + 1)
    return left, ys[0], right - left, ys[-1] + 1 - ys[0]


def write_apng(path, frames, delay_ms):
    """FRAMES: equal-sized lists of RGB rows. Frame 0 is the default image; each later one is
    drawn over the last as the rectangle that changed (a frame with no change just waits)."""
    width, height = len(frames[0][0]) // 3, len(frames[0])
    parts, sequence = [], 0
    shown = frames[0]
    steps = [(frames[0], (0, 0, width, height), 1)]
    for frame in frames[1:]:
        box = changed_box(shown, frame)
        if box is None:
            steps[-1] = (*steps[-1][:2], steps[-1][2] + 1)
            continue
        steps.append((frame, box, 1))
        shown = frame
    for index, (frame, (x, y, w, h), ticks) in enumerate(steps):
        parts.append(chunk(b"fcTL", struct.pack(">IIIIIHHBB", sequence, w, h, x, y,
                                                ticks * delay_ms, 1000, 0, 0)))
        sequence += 1
        data = filtered([row[3 * x:3 * (x + w)] for row in frame[y:y + h]])
        if index == 0:
            parts.append(chunk(b"IDAT", data))
        else:
            parts.append(chunk(b"fdAT", struct.pack(">I", sequence) + data))
            sequence += 1
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"acTL", struct.pack(">II", len(steps), 0)))
        out.write(b"".join(parts))
        out.write(chunk(b"IEND", b""))
    return len(steps)


def main():
    args = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    args.add_argument("--game", default=os.path.join(ROOT, "build/default/carworks"))
    args.add_argument("--every", type=float, default=1.5, help="seconds of play between frames")
    args.add_argument("--frames", help="use the screenshots already in this folder")
    args.add_argument("--out", default=os.path.join(ROOT, "docs", "body_shop.png"))
    opts = args.parse_args()
    folder = None if opts.frames else tempfile.mkdtemp(prefix="body-shop-strip-")
    try:
        if folder:
            play(opts.game, folder, opts.every)
        paths = body_shop_frames(opts.frames or folder)
        if not paths:
            sys.exit("no screenshots of the body shop")
        with multiprocessing.Pool(4) as pool:
            frames = pool.map(small_frame, paths)
        os.makedirs(os.path.dirname(opts.out), exist_ok=True)
        steps = write_apng(opts.out, frames, FRAME_MS)
        print("%s: %d frames (%d screenshots), %d bytes"
              % (opts.out, steps, len(paths), os.path.getsize(opts.out)))
    finally:
        if folder:
            shutil.rmtree(folder)


if __name__ == "__main__":
    main()
