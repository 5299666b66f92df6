#!/usr/bin/env python3
"""Rewrites every generated picture of the game in one run.

Run from anywhere:  python3 tools/content/make_art.py
Pieces and their models (make_piece_art.py), boards and markers
(make_board_art.py), then the store pictures and icons (make_store_art.py),
which are drawn from the pieces and boards. Every generator is seeded, so a
run on an unchanged tree leaves git with nothing to commit. To look at the
result: python3 tools/content/preview_art.py OUT_DIR
"""

import make_board_art
import make_piece_art
import make_store_art


def main():
    make_piece_art.main()
    make_board_art.main()
    make_store_art.main()


if __name__ == "__main__":
    main()
