#!/usr/bin/env python3
"""Gives the hand-drawn backdrops their margins for screens of another shape.

    python3 tools/content/bleed_margins.py

The generators give the backdrops they draw their margins as they write them (scene_kit's
BACKDROP_MARGINS says which and how wide); the menu's, the loading screen's, the final screen's,
the body shop's wall and the test drive's road are drawn by hand, and this adds theirs. A picture
that has its margins already (it carries their note) is left alone, so running it again changes
nothing.
"""

import scene_kit as kit


def main():
    for picture in kit.BACKDROP_MARGINS:
        kit.add_margins(picture)


if __name__ == "__main__":
    main()
