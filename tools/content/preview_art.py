#!/usr/bin/env python3
"""Renders packaged pictures to PNG contact sheets for looking at them.

Run from anywhere:  python3 tools/content/preview_art.py OUT_DIR [SHEET ...]
Pictures are rasterised by SDL_image (libsdl2-image), the decoder the game
itself uses, so a sheet shows what a player will see, including anything the
game's SVG rasteriser does not support. Each sheet lays its pictures out on a
grid over a neutral grey with a thin checker, so transparent edges show.
The "scene_*" sheets set up the starting position on a board in two sets,
with move markers on a few squares, as a rough top view of a match.
Without SHEET names every sheet is written. Nothing under resources/ changes.
"""

import ctypes
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
IMAGE_DIR = ROOT / "resources" / "Image"

KINDS = ("King", "Queen", "Bishop", "Knight", "Rook", "Pawn")
STORE = (
    "sh_removeads", "sh_resetstats", "sh_changename", "sh_coinpack", "sh_coinpack2",
    "sh_set_ivory", "sh_set_ebony", "sh_set_jade", "sh_set_gold",
    "sh_board_teak", "sh_board_marble", "sh_board_bamboo", "sh_coin", "sh_gem", "sh_forbiden",
)
ICONS = ("ic_quest", "ic_quest_done", "ic_coin_video", "ic_store")

# sheet name -> (cell size, pictures relative to resources/Image)
SHEETS = {
    "pieces": (180, [f"Piece/{s}_{k}" for s in ("Ivory", "Ebony", "Jade", "Gold") for k in KINDS]),
    "boards": (420, ["Board/Board", "Board/Marble", "Board/Bamboo"]),
    "markers": (160, ["Board/MoveTarget", "Board/MoveTargetRing", "Board/LastMove"]),
    "store": (200, [*STORE, *ICONS]),
}


# sheet name -> (board, Player1's set, Player2's set, move marker)
SCENES = {
    "scene_default": ("Board/Board", "Ivory", "Ebony", "Board/MoveTarget"),
    "scene_jade_gold_marble": ("Board/Marble", "Jade", "Gold", "Board/MoveTargetRing"),
    "scene_bamboo": ("Board/Bamboo", "Gold", "Ebony", "Board/MoveTargetRing"),
}

# The makruk starting rank of Player1 from its left, and Player2's seen from
# the same side; pawns stand on the third and sixth ranks.
BACK_RANK = ("Rook", "Knight", "Bishop", "King", "Queen", "Bishop", "Knight", "Rook")
BACK_RANK_P2 = ("Rook", "Knight", "Bishop", "Queen", "King", "Bishop", "Knight", "Rook")


class Rect(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("w", ctypes.c_int), ("h", ctypes.c_int)]


class Surface(ctypes.Structure):
    _fields_ = [
        ("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int),
        ("h", ctypes.c_int), ("pitch", ctypes.c_int), ("pixels", ctypes.c_void_p),
    ]


def load_sdl():
    sdl = ctypes.CDLL("libSDL2-2.0.so.0")
    img = ctypes.CDLL("libSDL2_image-2.0.so.0")
    img.IMG_Load.restype = ctypes.POINTER(Surface)
    img.IMG_Load.argtypes = [ctypes.c_char_p]
    img.IMG_SavePNG.argtypes = [ctypes.POINTER(Surface), ctypes.c_char_p]
    sdl.SDL_CreateRGBSurfaceWithFormat.restype = ctypes.POINTER(Surface)
    sdl.SDL_CreateRGBSurfaceWithFormat.argtypes = [ctypes.c_uint32, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_uint32]
    sdl.SDL_FillRect.argtypes = [ctypes.POINTER(Surface), ctypes.POINTER(Rect), ctypes.c_uint32]
    sdl.SDL_UpperBlitScaled.argtypes = [ctypes.POINTER(Surface), ctypes.POINTER(Rect),
                                        ctypes.POINTER(Surface), ctypes.POINTER(Rect)]
    sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(Surface)]
    sdl.SDL_GetError.restype = ctypes.c_char_p
    return sdl, img


SDL_PIXELFORMAT_ARGB8888 = 0x16362004


def render_sheet(sdl, img, cell, names, out_path):
    columns = min(len(names), 6 if cell <= 200 else 3)
    rows = (len(names) + columns - 1) // columns
    pad = 10
    width, height = columns * (cell + pad) + pad, rows * (cell + pad) + pad
    sheet = sdl.SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
    sdl.SDL_FillRect(sheet, None, 0xFF8C8C8C)
    tile = 20
    for ty in range(0, height, tile):
        for tx in range(0, width, tile):
            if (tx // tile + ty // tile) % 2:
                sdl.SDL_FillRect(sheet, ctypes.byref(Rect(tx, ty, tile, tile)), 0xFF969696)
    for index, name in enumerate(names):
        file = picture_file(name)
        x = pad + (index % columns) * (cell + pad)
        y = pad + (index // columns) * (cell + pad)
        if file is None:
            sdl.SDL_FillRect(sheet, ctypes.byref(Rect(x, y, cell, cell)), 0xFFFF00FF)
            print(f"missing: {name}", file=sys.stderr)
            continue
        picture = img.IMG_Load(str(file).encode())
        if not picture:
            sdl.SDL_FillRect(sheet, ctypes.byref(Rect(x, y, cell, cell)), 0xFFFF0000)
            print(f"undecodable: {name}: {sdl.SDL_GetError().decode()}", file=sys.stderr)
            continue
        w, h = picture.contents.w, picture.contents.h
        scale = min(cell / w, cell / h)
        dst = Rect(x + (cell - int(w * scale)) // 2, y + (cell - int(h * scale)), int(w * scale), int(h * scale))
        sdl.SDL_UpperBlitScaled(picture, None, sheet, ctypes.byref(dst))
        sdl.SDL_FreeSurface(picture)
    if img.IMG_SavePNG(sheet, str(out_path).encode()) != 0:
        raise SystemExit(f"cannot write {out_path}: {sdl.SDL_GetError().decode()}")
    sdl.SDL_FreeSurface(sheet)


def picture_file(name):
    return next((IMAGE_DIR / f"{name}{ext}" for ext in (".png", ".svg") if (IMAGE_DIR / f"{name}{ext}").exists()),
                None)


def render_scene(sdl, img, board, set1, set2, marker, out_path):
    size = 1024
    square = size * 100 / 880
    field = size * 40 / 880
    sheet = sdl.SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888)
    sdl.SDL_FillRect(sheet, None, 0xFF30343A)
    cache = {}

    def draw(name, x, y, w, h=None):
        if name not in cache:
            file = picture_file(name)
            cache[name] = img.IMG_Load(str(file).encode()) if file else None
            if not cache[name]:
                print(f"missing or undecodable: {name}", file=sys.stderr)
        picture = cache[name]
        if not picture:
            return
        if h is None:
            h = w * picture.contents.h / picture.contents.w
        sdl.SDL_UpperBlitScaled(picture, None, sheet, ctypes.byref(Rect(int(x), int(y), int(w), int(h))))

    draw(board, 0, 0, size, size)
    for col, row in ((2, 3), (3, 3), (4, 4), (6, 4)):
        draw(marker, field + col * square + square * 0.05, field + row * square + square * 0.05, square * 0.9,
             square * 0.9)
    # Player2 at the top (rows 0 and 2), Player1 at the bottom (rows 5 and 7);
    # a piece stands with its foot on the lower part of its square.
    for row, set_name, kinds in ((0, set2, BACK_RANK_P2), (2, set2, ("Pawn",) * 8),
                                 (5, set1, ("Pawn",) * 8), (7, set1, BACK_RANK)):
        for col, kind in enumerate(kinds):
            name = f"Piece/{set_name}_{kind}"
            file = picture_file(name)
            if not file:
                print(f"missing: {name}", file=sys.stderr)
                continue
            w = square * 0.92
            if name not in cache:
                cache[name] = img.IMG_Load(str(file).encode())
            h = w * cache[name].contents.h / cache[name].contents.w
            draw(name, field + col * square + (square - w) / 2, field + (row + 0.9) * square - h, w)
    for picture in cache.values():
        if picture:
            sdl.SDL_FreeSurface(picture)
    if img.IMG_SavePNG(sheet, str(out_path).encode()) != 0:
        raise SystemExit(f"cannot write {out_path}: {sdl.SDL_GetError().decode()}")
    sdl.SDL_FreeSurface(sheet)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    out_dir = Path(sys.argv[1])
    out_dir.mkdir(parents=True, exist_ok=True)
    wanted = sys.argv[2:] or [*SHEETS, *SCENES]
    sdl, img = load_sdl()
    for name in wanted:
        if name in SCENES:
            render_scene(sdl, img, *SCENES[name], out_dir / f"{name}.png")
        else:
            cell, names = SHEETS[name]
            render_sheet(sdl, img, cell, names, out_dir / f"{name}.png")
        print(out_dir / f"{name}.png")


if __name__ == "__main__":
    main()
