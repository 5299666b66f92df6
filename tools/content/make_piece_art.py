#!/usr/bin/env python3
"""Draws the piece, board and marker art of the default chess sets as SVG.

Run from anywhere:  python3 tools/content/make_piece_art.py
It rewrites resources/Image/Piece/*.svg, resources/Image/Board/*.svg and the
piece models resources/Momat/Piece_*.json that show them.

The pieces are side views of turned makruk pieces. Most are solids of
revolution, so each is described by its left half profile and mirrored; the
knight's head is drawn as its own outline. A horizontal gradient gives the
rounded look, thin bands mark the turned rings. Every piece picture is 256
pixels wide (one board square) and exactly as tall as the piece, so the model
that shows it can stand it on its square and turn it over in place.
"""

from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PIECE_DIR = ROOT / "resources" / "Image" / "Piece"
BOARD_DIR = ROOT / "resources" / "Image" / "Board"
MODEL_DIR = ROOT / "resources" / "Momat"

WIDTH = 256
CX = WIDTH / 2

# Two sides: ivory pieces with brown ink, and lacquered dark red pieces with
# gold ink. (light, mid, dark) body colours, outline, ring colour, highlight.
SETS = {
    "Ivory": {
        "light": "#fffaf0", "mid": "#efe0bf", "dark": "#b99a66",
        "outline": "#4a2e14", "ring": "#8c6234", "shine": "#ffffff", "eye": "#3a2210",
    },
    "Ebony": {
        "light": "#8a3b32", "mid": "#5a1f1c", "dark": "#240c0b",
        "outline": "#0d0404", "ring": "#d9a441", "shine": "#ffcf9a", "eye": "#f2c35a",
    },
}

# --- profiles ---------------------------------------------------------------
# A profile walks up the left side of a turned piece from the floor to the
# top centre. Each step is ("L", half_width, y) for a straight edge or
# ("Q", ctrl_half_width, ctrl_y, half_width, y) for a curve. y grows down; the
# floor is at the picture's bottom edge, set per piece.

FOOT = [
    ("L", 96, -4),
    ("Q", 100, -16, 90, -22),
    ("L", 78, -24),
    ("Q", 82, -32, 72, -38),
    ("L", 62, -40),
]


def king():
    return FOOT + [
        ("Q", 70, -70, 58, -96),      # bell body
        ("Q", 44, -120, 34, -128),    # waist
        ("L", 46, -134),              # collar
        ("Q", 50, -140, 44, -146),
        ("L", 30, -148),
        ("Q", 40, -162, 30, -172),    # first tier of the spire
        ("L", 22, -174),
        ("Q", 28, -188, 19, -196),    # second tier
        ("L", 13, -198),
        ("Q", 16, -214, 8, -226),     # third tier
        ("L", 5, -228),
        ("Q", 9, -236, 0, -244),      # finial
    ], 248, [-22, -38, -134, -146, -172, -196, -226]


def queen():
    return FOOT + [
        ("Q", 66, -62, 52, -84),
        ("Q", 40, -104, 30, -110),
        ("L", 42, -116),
        ("Q", 46, -122, 40, -128),
        ("L", 26, -130),
        ("Q", 34, -150, 16, -170),    # short cone
        ("L", 11, -172),
        ("Q", 14, -180, 0, -190),
    ], 194, [-22, -38, -116, -128, -170]


def bishop():
    return FOOT + [
        ("Q", 68, -66, 54, -90),
        ("Q", 40, -110, 30, -118),
        ("L", 44, -124),
        ("Q", 48, -130, 42, -136),
        ("L", 28, -138),
        ("Q", 58, -160, 34, -190),    # lotus bud
        ("Q", 20, -206, 8, -212),
        ("Q", 10, -218, 0, -224),
    ], 228, [-22, -38, -124, -136, -160]


def rook():
    return FOOT + [
        ("L", 56, -48),
        ("L", 50, -132),              # straight tower
        ("L", 60, -138),              # rim
        ("Q", 64, -150, 58, -156),
        ("L", 46, -158),
        ("Q", 46, -168, 30, -172),    # low flat crown
        ("L", 0, -174),
    ], 178, [-22, -38, -60, -120, -138, -156]


def pawn():
    return [
        ("L", 100, -4),
        ("Q", 106, -18, 96, -26),
        ("L", 84, -28),
        ("Q", 92, -60, 48, -84),      # cowrie dome
        ("Q", 24, -96, 0, -98),
    ], 104, [-26]


def knight_base():
    return FOOT + [
        ("Q", 66, -58, 56, -70),
        ("L", 0, -70),
    ]


KNIGHT_HEIGHT = 232


def knight_head(floor):
    """Outline of a horse's head and neck looking left, on top of the base."""
    f = floor
    pts = [
        f"M {CX + 52} {f - 66}",
        f"C {CX + 62} {f - 110} {CX + 58} {f - 150} {CX + 40} {f - 182}",   # back of the neck
        f"C {CX + 30} {f - 200} {CX + 18} {f - 210} {CX + 10} {f - 214}",   # poll
        f"L {CX + 16} {f - 232}",                                            # ear
        f"L {CX - 2} {f - 216}",
        f"C {CX - 22} {f - 212} {CX - 44} {f - 196} {CX - 62} {f - 168}",   # forehead
        f"C {CX - 72} {f - 154} {CX - 80} {f - 142} {CX - 78} {f - 132}",   # nose
        f"C {CX - 76} {f - 122} {CX - 62} {f - 118} {CX - 50} {f - 124}",   # muzzle
        f"C {CX - 38} {f - 128} {CX - 26} {f - 132} {CX - 16} {f - 128}",   # jaw
        f"C {CX - 20} {f - 110} {CX - 36} {f - 92} {CX - 44} {f - 66}",     # throat
        "Z",
    ]
    return " ".join(pts)


def knight_details(floor, colours):
    f = floor
    ring = colours["ring"]
    return "\n".join([
        # mane
        f'<path d="M {CX + 8} {f - 206} C {CX + 34} {f - 190} {CX + 46} {f - 150} {CX + 46} {f - 92}" '
        f'fill="none" stroke="{ring}" stroke-width="5" stroke-linecap="round"/>',
        f'<path d="M {CX + 22} {f - 196} L {CX + 36} {f - 188} M {CX + 32} {f - 170} L {CX + 46} {f - 164} '
        f'M {CX + 38} {f - 144} L {CX + 52} {f - 140} M {CX + 42} {f - 118} L {CX + 55} {f - 116}" '
        f'fill="none" stroke="{ring}" stroke-width="4" stroke-linecap="round"/>',
        # eye, nostril, mouth
        f'<ellipse cx="{CX - 26}" cy="{f - 180}" rx="7" ry="5" fill="{colours["eye"]}"/>',
        f'<circle cx="{CX - 64}" cy="{f - 138}" r="4" fill="{colours["eye"]}"/>',
        f'<path d="M {CX - 72} {f - 128} Q {CX - 58} {f - 124} {CX - 50} {f - 130}" fill="none" '
        f'stroke="{colours["outline"]}" stroke-width="3" stroke-linecap="round"/>',
        # bridle
        f'<path d="M {CX - 2} {f - 206} C {CX - 10} {f - 180} {CX - 30} {f - 150} {CX - 52} {f - 130}" '
        f'fill="none" stroke="{ring}" stroke-width="3.5" stroke-linecap="round" opacity="0.9"/>',
    ])


# --- SVG building -------------------------------------------------------------


def profile_path(steps, floor):
    """Closed outline of a solid of revolution from its left-half profile."""

    def left(hw, y):
        return f"{CX - hw:.1f} {floor + y:.1f}"

    def right(hw, y):
        return f"{CX + hw:.1f} {floor + y:.1f}"

    d = [f"M {left(steps[0][1], 0)}"]
    prev = (steps[0][1], 0)
    points = []  # (kind, ctrl, end) for the mirror pass
    for step in steps:
        if step[0] == "L":
            _, hw, y = step
            d.append(f"L {left(hw, y)}")
            points.append(("L", None, prev))
            prev = (hw, y)
        else:
            _, chw, cy, hw, y = step
            d.append(f"Q {left(chw, cy)} {left(hw, y)}")
            points.append(("Q", (chw, cy), prev))
            prev = (hw, y)
    # Down the right side, in reverse.
    for kind, ctrl, start in reversed(points):
        if kind == "L":
            d.append(f"L {right(*start)}")
        else:
            d.append(f"Q {right(*ctrl)} {right(*start)}")
    d.append("Z")
    return " ".join(d)


def ring_width(steps, y):
    """Half width of the profile at height y (linear between step ends)."""
    pts = [(s[1] if s[0] == "L" else s[3], s[2] if s[0] == "L" else s[4]) for s in steps]
    pts.insert(0, (steps[0][1], 0))
    for (w0, y0), (w1, y1) in zip(pts, pts[1:]):
        if min(y0, y1) <= y <= max(y0, y1) and y0 != y1:
            t = (y - y0) / (y1 - y0)
            return w0 + (w1 - w0) * t
    return 0


def gradient(gid, c):
    return (
        f'<linearGradient id="{gid}" x1="0%" y1="0%" x2="100%" y2="0%">'
        f'<stop offset="0%" stop-color="{c["mid"]}"/>'
        f'<stop offset="28%" stop-color="{c["light"]}"/>'
        f'<stop offset="62%" stop-color="{c["mid"]}"/>'
        f'<stop offset="100%" stop-color="{c["dark"]}"/>'
        "</linearGradient>"
    )


def svg(height, body):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{height}" '
        f'viewBox="0 0 {WIDTH} {height}">\n{body}\n</svg>\n'
    )


def turned_piece(steps, floor, rings, c):
    outline = profile_path(steps, floor)
    parts = [
        f"<defs>{gradient('body', c)}</defs>",
        f'<path d="{outline}" fill="url(#body)" stroke="{c["outline"]}" stroke-width="5" '
        'stroke-linejoin="round"/>',
    ]
    for y in rings:
        hw = ring_width(steps, y) - 3
        if hw <= 4:
            continue
        parts.append(
            f'<path d="M {CX - hw:.1f} {floor + y:.1f} Q {CX} {floor + y + 5:.1f} {CX + hw:.1f} {floor + y:.1f}" '
            f'fill="none" stroke="{c["ring"]}" stroke-width="4" stroke-linecap="round"/>'
        )
    return "\n".join(parts)


def knight(c):
    floor = KNIGHT_HEIGHT - 4
    steps = knight_base()
    parts = [
        f"<defs>{gradient('body', c)}</defs>",
        f'<path d="{knight_head(floor)}" fill="url(#body)" stroke="{c["outline"]}" stroke-width="5" '
        'stroke-linejoin="round"/>',
        f'<path d="{profile_path(steps, floor)}" fill="url(#body)" stroke="{c["outline"]}" '
        'stroke-width="5" stroke-linejoin="round"/>',
    ]
    for y in (-22, -38):
        hw = ring_width(steps, y) - 3
        parts.append(
            f'<path d="M {CX - hw:.1f} {floor + y:.1f} Q {CX} {floor + y + 5:.1f} {CX + hw:.1f} {floor + y:.1f}" '
            f'fill="none" stroke="{c["ring"]}" stroke-width="4" stroke-linecap="round"/>'
        )
    parts.append(knight_details(floor, c))
    return svg(KNIGHT_HEIGHT, "\n".join(parts))


PIECES = {
    "King": king,
    "Queen": queen,
    "Bishop": bishop,
    "Rook": rook,
    "Pawn": pawn,
}


def piece_height(kind):
    return KNIGHT_HEIGHT if kind == "Knight" else PIECES[kind]()[1]


def piece_svg(kind, colours):
    if kind == "Knight":
        return knight(colours)
    steps, height, rings = PIECES[kind]()
    floor = height - 4
    return svg(height, turned_piece(steps, floor, rings, colours))


# A piece model is a picture standing on its square and facing the camera:
# 0.92 board units wide, as tall as its picture in the same scale, centred
# half its height above the square so that turning it over (a promoted pawn)
# keeps it on the board. "_Shadow" is the radius of its shadow on the board.
MODEL_WIDTH = 0.92
MODEL_SHADOW = 0.34


def piece_model(set_name, kind):
    height = round(piece_height(kind) / WIDTH * MODEL_WIDTH, 4)
    name = f"Piece_{set_name}_{kind}"
    return (
        "{\n"
        f'  "name": "{name}",\n'
        f'  "position": [0, {round(height / 2, 4)}, 0],\n'
        f'  "scale": [{MODEL_WIDTH}, {height}, 1],\n'
        '  "components": [\n'
        '    {\n'
        '      "type": "ModelRenderer",\n'
        '      "mesh": "Billboard",\n'
        f'      "material": {{"shader": "Sprite", "_MainTex": "Image/Piece/{set_name}_{kind}", '
        f'"_Shadow": {MODEL_SHADOW}}}\n'
        "    }\n"
        "  ]\n"
        "}\n"
    )


# --- board and markers -------------------------------------------------------


def board_svg():
    """The 8x8 board with its frame: 100 px per square, a 40 px frame."""
    size = 880
    parts = [
        "<defs>",
        '<linearGradient id="frame" x1="0%" y1="0%" x2="100%" y2="100%">'
        '<stop offset="0%" stop-color="#8a5a2b"/><stop offset="50%" stop-color="#6e4420"/>'
        '<stop offset="100%" stop-color="#5a3518"/></linearGradient>',
        '<linearGradient id="field" x1="0%" y1="0%" x2="0%" y2="100%">'
        '<stop offset="0%" stop-color="#e2b873"/><stop offset="50%" stop-color="#d9ab62"/>'
        '<stop offset="100%" stop-color="#cf9f55"/></linearGradient>',
        "</defs>",
        f'<rect x="0" y="0" width="{size}" height="{size}" fill="url(#frame)"/>',
        f'<rect x="8" y="8" width="{size - 16}" height="{size - 16}" rx="12" fill="none" '
        'stroke="#b07a40" stroke-width="3" opacity="0.8"/>',
        '<rect x="40" y="40" width="800" height="800" fill="url(#field)"/>',
    ]
    # Wood grain: faint wavy lines across the field.
    for i in range(14):
        y = 58 + i * 57
        parts.append(
            f'<path d="M 40 {y} C 240 {y - 14} 420 {y + 16} 620 {y - 6} S 800 {y + 10} 840 {y}" '
            'fill="none" stroke="#b98a48" stroke-width="2" opacity="0.35"/>'
        )
    # Grid lines of the uniform makruk board.
    for i in range(9):
        p = 40 + i * 100
        parts.append(f'<line x1="{p}" y1="40" x2="{p}" y2="840" stroke="#4a2a10" stroke-width="4"/>')
        parts.append(f'<line x1="40" y1="{p}" x2="840" y2="{p}" stroke="#4a2a10" stroke-width="4"/>')
    parts.append('<rect x="40" y="40" width="800" height="800" fill="none" stroke="#3a1f0a" stroke-width="7"/>')
    # Corner ornaments of the frame.
    for cx, cy in ((20, 20), (860, 20), (20, 860), (860, 860)):
        parts.append(f'<circle cx="{cx}" cy="{cy}" r="8" fill="#d9a441" stroke="#3a1f0a" stroke-width="2"/>')
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024" viewBox="0 0 {size} {size}">\n'
        + "\n".join(parts)
        + "\n</svg>\n"
    )


def move_target_svg():
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">\n'
        '<defs><radialGradient id="dot" cx="50%" cy="50%" r="50%">'
        '<stop offset="0%" stop-color="#7dff9a" stop-opacity="0.95"/>'
        '<stop offset="70%" stop-color="#2fbf55" stop-opacity="0.85"/>'
        '<stop offset="100%" stop-color="#1a7a33" stop-opacity="0.8"/></radialGradient></defs>\n'
        '<circle cx="64" cy="64" r="46" fill="none" stroke="#ffffff" stroke-width="6" opacity="0.55"/>\n'
        '<circle cx="64" cy="64" r="26" fill="url(#dot)" stroke="#0f4d20" stroke-width="3"/>\n'
        "</svg>\n"
    )


def last_move_svg():
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">\n'
        '<rect x="4" y="4" width="120" height="120" rx="6" fill="#ffd84a" fill-opacity="0.38" '
        'stroke="#ffb300" stroke-width="7" stroke-opacity="0.9"/>\n'
        "</svg>\n"
    )


def main():
    PIECE_DIR.mkdir(parents=True, exist_ok=True)
    BOARD_DIR.mkdir(parents=True, exist_ok=True)
    MODEL_DIR.mkdir(parents=True, exist_ok=True)
    for set_name, colours in SETS.items():
        for kind in ("King", "Queen", "Bishop", "Knight", "Rook", "Pawn"):
            (PIECE_DIR / f"{set_name}_{kind}.svg").write_text(piece_svg(kind, colours))
            (MODEL_DIR / f"Piece_{set_name}_{kind}.json").write_text(piece_model(set_name, kind))
    (BOARD_DIR / "Board.svg").write_text(board_svg())
    (BOARD_DIR / "MoveTarget.svg").write_text(move_target_svg())
    (BOARD_DIR / "LastMove.svg").write_text(last_move_svg())


if __name__ == "__main__":
    main()
