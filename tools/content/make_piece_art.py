#!/usr/bin/env python3
"""Draws the piece pictures of every chess set as SVG.

Run from anywhere:  python3 tools/content/make_piece_art.py
(or tools/content/make_art.py, which rewrites all of the game's pictures).
It rewrites resources/Image/Piece/*.svg and the piece models
resources/Momat/Piece_*.json of the two default sets. The other sets (Jade,
Gold) are textures only: their items re-texture the default models, so each
of their pictures has exactly the size of the default picture it replaces.

The pieces are side views of turned makruk pieces. Most are solids of
revolution, so each is described by its left half profile and mirrored; the
knight's head is drawn as its own outline. A horizontal gradient gives the
rounded look, thin bands mark the turned rings. Every piece picture is 256
pixels wide (one board square) and exactly as tall as the piece, so the model
that shows it can stand it on its square and turn it over in place.
"""

import math
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PIECE_DIR = ROOT / "resources" / "Image" / "Piece"
MODEL_DIR = ROOT / "resources" / "Momat"

WIDTH = 256
CX = WIDTH / 2

# Ivory pieces with brown ink and lacquered dark red pieces with gold ink are
# the two default sides; carved green jade with pale celadon rings and
# polished gold with ruby insets are sold in the store. (light, mid, dark)
# body colours, outline, ring colour, highlight, eye; "style" adds the
# material's own surface (veins of jade, the mirror bands of metal).
SETS = {
    "Ivory": {
        "light": "#fffaf0", "mid": "#efe0bf", "dark": "#b99a66",
        "outline": "#4a2e14", "ring": "#8c6234", "shine": "#ffffff", "eye": "#3a2210",
    },
    "Ebony": {
        "light": "#8a3b32", "mid": "#5a1f1c", "dark": "#240c0b",
        "outline": "#0d0404", "ring": "#d9a441", "shine": "#ffcf9a", "eye": "#f2c35a",
    },
    "Jade": {
        "light": "#b8f0c8", "mid": "#3fae6a", "dark": "#0e4a2a",
        "outline": "#06281a", "ring": "#e4f7d8", "shine": "#f2fff4", "eye": "#f4ffe8",
        "style": "jade", "vein": "#d6ffe0", "deep": "#0b3d22",
    },
    "Gold": {
        "light": "#fff3b8", "mid": "#e2ad2e", "dark": "#7a4e0a",
        "outline": "#3d2303", "ring": "#8a1c1c", "shine": "#fffbe8", "eye": "#b3122a",
        "style": "gold", "gem": "#d3183a", "gem_light": "#ff8a9a",
    },
}

# The sets that have models of their own; the others re-texture these.
MODEL_SETS = ("Ivory", "Ebony")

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
    if c.get("style") == "gold":
        # Polished metal mirrors its surroundings: sharp light and dark bands.
        stops = [(0, c["dark"]), (12, c["mid"]), (26, c["light"]), (34, c["shine"]), (44, c["mid"]),
                 (58, c["dark"]), (72, c["mid"]), (86, c["light"]), (100, c["dark"])]
    else:
        stops = [(0, c["mid"]), (28, c["light"]), (62, c["mid"]), (100, c["dark"])]
    return (
        f'<linearGradient id="{gid}" x1="0%" y1="0%" x2="100%" y2="0%">'
        + "".join(f'<stop offset="{o}%" stop-color="{col}"/>' for o, col in stops)
        + "</linearGradient>"
    )


# --- material surfaces --------------------------------------------------------
# The game's SVG rasteriser has no clipping, so every surface mark is built
# inside the piece's outline from the profile itself.


def profile_samples(steps, per_curve=10):
    """(half_width, y) points along the profile, curves sampled."""
    pts = [(steps[0][1], 0.0)]
    for step in steps:
        x0, y0 = pts[-1]
        if step[0] == "L":
            pts.append((step[1], step[2]))
            continue
        _, cx, cy, x1, y1 = step
        for i in range(1, per_curve + 1):
            t = i / per_curve
            a, b, d = (1 - t) ** 2, 2 * (1 - t) * t, t * t
            pts.append((a * x0 + b * cx + d * x1, a * y0 + b * cy + d * y1))
    return pts


def band_path(steps, floor, centre, half):
    """A vertical band inside the piece: at every height it spans
    centre +- half of the half width there (fractions, -1 is the left edge)."""
    pts = [(hw, y) for hw, y in profile_samples(steps) if hw > 2]
    if len(pts) < 2:
        return ""
    left = [f"{CX + (centre - half) * hw:.1f} {floor + y:.1f}" for hw, y in pts]
    right = [f"{CX + (centre + half) * hw:.1f} {floor + y:.1f}" for hw, y in reversed(pts)]
    return "M " + " L ".join(left + right) + " Z"


def vein_path(steps, floor, seed, top, bottom):
    """A wandering jade vein between two heights, kept inside the outline:
    points swaying left and right, joined by a smooth Catmull-Rom curve."""
    pts = []
    phase = seed * 1.7
    n = 7
    for i in range(n + 1):
        y = bottom + (top - bottom) * i / n
        hw = ring_width(steps, y)
        sway = 0.5 * math.sin(phase + i * 0.8) + 0.2 * math.sin(phase * 2.3 + i * 1.9)
        pts.append((CX + sway * hw * 0.75, floor + y))
    d = [f"M {pts[0][0]:.1f} {pts[0][1]:.1f}"]
    for i in range(len(pts) - 1):
        p0, p1, p2 = pts[max(i - 1, 0)], pts[i], pts[i + 1]
        p3 = pts[min(i + 2, len(pts) - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C {c1[0]:.1f} {c1[1]:.1f} {c2[0]:.1f} {c2[1]:.1f} {p2[0]:.1f} {p2[1]:.1f}")
    return " ".join(d)


def surface(steps, floor, c, uid):
    """Material marks over a turned body (or the knight's base)."""
    style = c.get("style")
    parts = []
    if style == "jade":
        # A lighter, translucent heart and darker clouds in the stone.
        parts.append(f'<path d="{band_path(steps, floor, -0.12, 0.55)}" fill="{c["light"]}" '
                     'fill-opacity="0.28"/>')
        parts.append(f'<path d="{band_path(steps, floor, 0.62, 0.26)}" fill="{c["deep"]}" '
                     'fill-opacity="0.35"/>')
        height = -min(y for _, y in profile_samples(steps))
        lo, hi = -8, -(height - 10)
        for seed in range(3):
            v_top = lo + (hi - lo) * (0.55 + 0.15 * seed)
            v_bot = lo + (hi - lo) * (0.05 + 0.1 * seed)
            parts.append(f'<path d="{vein_path(steps, floor, seed + uid_seed(uid), v_top, v_bot)}" fill="none" '
                         f'stroke="{c["vein"]}" stroke-width="{2.2 - 0.5 * seed:.1f}" stroke-opacity="0.55" '
                         'stroke-linecap="round" stroke-linejoin="round"/>')
    elif style == "gold":
        # A bright mirror streak on the lit side.
        parts.append(f'<path d="{band_path(steps, floor, -0.42, 0.07)}" fill="{c["shine"]}" '
                     'fill-opacity="0.75"/>')
    return parts


def uid_seed(uid):
    return sum(ord(ch) for ch in uid) % 7


def gem_insets(steps, floor, rings, c):
    """Small rubies set into the widest turned ring of a gold piece."""
    if c.get("style") != "gold" or not rings:
        return []
    # The first ring above the foot (the pawn has only its foot ring).
    y = rings[2] if len(rings) > 2 else rings[-1]
    hw = ring_width(steps, y) - 3
    parts = []
    for frac in (-0.55, 0.0, 0.55):
        x = CX + frac * hw
        r = 5.0 if frac == 0 else 4.0
        parts.append(f'<circle cx="{x:.1f}" cy="{floor + y - 5:.1f}" r="{r}" fill="{c["gem"]}" '
                     f'stroke="{c["outline"]}" stroke-width="1.5"/>')
        parts.append(f'<circle cx="{x - 1.5:.1f}" cy="{floor + y - 6.5:.1f}" r="1.6" fill="{c["gem_light"]}"/>')
    return parts


def svg(height, body):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{height}" '
        f'viewBox="0 0 {WIDTH} {height}">\n{body}\n</svg>\n'
    )


def turned_piece(steps, floor, rings, c, uid="body"):
    outline = profile_path(steps, floor)
    parts = [
        f"<defs>{gradient(uid, c)}</defs>",
        f'<path d="{outline}" fill="url(#{uid})" stroke="{c["outline"]}" stroke-width="5" '
        'stroke-linejoin="round"/>',
    ]
    parts += surface(steps, floor, c, uid)
    for y in rings:
        hw = ring_width(steps, y) - 3
        if hw <= 4:
            continue
        parts.append(
            f'<path d="M {CX - hw:.1f} {floor + y:.1f} Q {CX} {floor + y + 5:.1f} {CX + hw:.1f} {floor + y:.1f}" '
            f'fill="none" stroke="{c["ring"]}" stroke-width="4" stroke-linecap="round"/>'
        )
    parts += gem_insets(steps, floor, rings, c)
    return "\n".join(parts)


def knight_surface(floor, c):
    """Material marks on the horse's neck, drawn well inside its outline."""
    f = floor
    style = c.get("style")
    if style == "jade":
        return [
            f'<path d="M {CX - 40} {f - 170} C {CX - 20} {f - 196} {CX + 14} {f - 200} {CX + 30} {f - 176} '
            f'C {CX + 44} {f - 150} {CX + 40} {f - 110} {CX + 24} {f - 80} L {CX - 20} {f - 80} '
            f'C {CX - 10} {f - 110} {CX - 20} {f - 130} {CX - 40} {f - 170} Z" '
            f'fill="{c["light"]}" fill-opacity="0.25"/>',
            f'<path d="M {CX - 30} {f - 176} C {CX - 8} {f - 160} {CX + 2} {f - 140} {CX + 16} {f - 118} '
            f'S {CX + 24} {f - 92} {CX + 34} {f - 80}" fill="none" stroke="{c["vein"]}" stroke-width="2" '
            'stroke-opacity="0.55" stroke-linecap="round"/>',
            f'<path d="M {CX - 56} {f - 150} C {CX - 44} {f - 140} {CX - 40} {f - 132} {CX - 30} {f - 128}" '
            f'fill="none" stroke="{c["vein"]}" stroke-width="1.6" stroke-opacity="0.5" stroke-linecap="round"/>',
        ]
    if style == "gold":
        return [
            f'<path d="M {CX - 48} {f - 176} C {CX - 34} {f - 192} {CX - 20} {f - 200} {CX - 8} {f - 204} '
            f'C {CX - 22} {f - 194} {CX - 34} {f - 182} {CX - 42} {f - 168} Z" fill="{c["shine"]}" '
            'fill-opacity="0.8"/>',
            f'<path d="M {CX + 4} {f - 170} C {CX + 8} {f - 140} {CX + 4} {f - 110} {CX - 8} {f - 84}" '
            f'fill="none" stroke="{c["shine"]}" stroke-width="5" stroke-opacity="0.6" stroke-linecap="round"/>',
        ]
    return []


def knight(c, uid="body"):
    floor = KNIGHT_HEIGHT - 4
    steps = knight_base()
    parts = [
        f"<defs>{gradient(uid, c)}</defs>",
        f'<path d="{knight_head(floor)}" fill="url(#{uid})" stroke="{c["outline"]}" stroke-width="5" '
        'stroke-linejoin="round"/>',
        *knight_surface(floor, c),
        f'<path d="{profile_path(steps, floor)}" fill="url(#{uid})" stroke="{c["outline"]}" '
        'stroke-width="5" stroke-linejoin="round"/>',
        *surface(steps, floor, c, uid),
    ]
    for y in (-22, -38):
        hw = ring_width(steps, y) - 3
        parts.append(
            f'<path d="M {CX - hw:.1f} {floor + y:.1f} Q {CX} {floor + y + 5:.1f} {CX + hw:.1f} {floor + y:.1f}" '
            f'fill="none" stroke="{c["ring"]}" stroke-width="4" stroke-linecap="round"/>'
        )
    parts.append(knight_details(floor, c))
    if c.get("style") == "gold":
        parts.append(f'<circle cx="{CX - 2}" cy="{floor - 206}" r="4.5" fill="{c["gem"]}" '
                     f'stroke="{c["outline"]}" stroke-width="1.5"/>')
    return "\n".join(parts)


PIECES = {
    "King": king,
    "Queen": queen,
    "Bishop": bishop,
    "Rook": rook,
    "Pawn": pawn,
}


def piece_height(kind):
    return KNIGHT_HEIGHT if kind == "Knight" else PIECES[kind]()[1]


def piece_body(kind, colours, uid="body"):
    """The SVG elements of one piece, drawn in its own picture's frame."""
    if kind == "Knight":
        return knight(colours, uid)
    steps, height, rings = PIECES[kind]()
    return turned_piece(steps, height - 4, rings, colours, uid)


def piece_svg(kind, colours):
    return svg(piece_height(kind), piece_body(kind, colours))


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


KINDS = ("King", "Queen", "Bishop", "Knight", "Rook", "Pawn")


def main():
    PIECE_DIR.mkdir(parents=True, exist_ok=True)
    MODEL_DIR.mkdir(parents=True, exist_ok=True)
    for set_name, colours in SETS.items():
        for kind in KINDS:
            (PIECE_DIR / f"{set_name}_{kind}.svg").write_text(piece_svg(kind, colours))
            if set_name in MODEL_SETS:
                (MODEL_DIR / f"Piece_{set_name}_{kind}.json").write_text(piece_model(set_name, kind))


if __name__ == "__main__":
    main()
