#!/usr/bin/env python3
"""Draws the store's offer pictures, the currency pictures and the panel icons.

Run from anywhere:  python3 tools/content/make_store_art.py
(or tools/content/make_art.py, which rewrites all of the game's pictures).
It rewrites resources/Image/sh_*.svg (the pictures the shop catalogue names
in "img", and "sh_coin", "sh_gem", "sh_forbiden" of the price and "none"
tiles) and resources/Image/ic_*.svg (quest, claimed, coin video and store
icons). The chess-set and board pictures are drawn from the very pieces and
boards of make_piece_art.py and make_board_art.py, so a set's picture always
shows what the set looks like on the board.

Offer pictures are 256 x 256 cards: a rounded backdrop in the offer's colour
with a soft glow and sparkles, the object in front with a dark outline.
Currency pictures and icons have no backdrop (they sit next to texts).
The game's SVG rasteriser draws paths, basic shapes, gradients, transforms
and opacity, but no text, filters or clipping, so none of those are used.
"""

import math
from pathlib import Path

import make_board_art as boards
import make_piece_art as pieces

ROOT = Path(__file__).resolve().parents[2]
IMAGE_DIR = ROOT / "resources" / "Image"

CARD = 256
INK = "#2a1606"


def svg(size, body):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
        f'viewBox="0 0 {size} {size}">\n{body}\n</svg>\n'
    )


def stops(values):
    return "".join(
        f'<stop offset="{o}%" stop-color="{c}"/>' if len(v) == 2 else
        f'<stop offset="{o}%" stop-color="{c}" stop-opacity="{v[2]}"/>'
        for v in values for o, c in [v[:2]]
    )


def backdrop(inner, outer, edge):
    """The card behind an offer: a radial glow in the offer's colour, rays
    from the centre, a glossy top and a few sparkles."""
    parts = [
        "<defs>",
        f'<radialGradient id="bg" cx="50%" cy="42%" r="62%">{stops([(0, inner), (100, outer)])}</radialGradient>',
        '<linearGradient id="gloss" x1="0%" y1="0%" x2="0%" y2="100%">'
        f'{stops([(0, "#ffffff", 0.35), (100, "#ffffff", 0)])}</linearGradient>',
        "</defs>",
        f'<rect x="6" y="6" width="244" height="244" rx="38" fill="url(#bg)" stroke="{edge}" stroke-width="5"/>',
    ]
    # Rays end on a circle that stays inside the card's rounded outline.
    for i in range(12):
        a0 = math.radians(i * 30 - 6)
        a1 = math.radians(i * 30 + 6)
        r = 112
        parts.append(
            f'<path d="M 128 112 L {128 + r * math.cos(a0):.1f} {112 + r * math.sin(a0):.1f} '
            f'L {128 + r * math.cos(a1):.1f} {112 + r * math.sin(a1):.1f} Z" fill="#ffffff" opacity="0.06"/>'
        )
    parts.append('<path d="M 12 80 L 12 44 Q 12 12 44 12 L 212 12 Q 244 12 244 44 L 244 80 '
                 'Q 128 104 12 80 Z" fill="url(#gloss)"/>')
    for x, y, r in ((44, 52, 7), (214, 70, 5), (200, 200, 6), (52, 196, 4)):
        parts.append(sparkle(x, y, r))
    return "\n".join(parts)


def sparkle(x, y, r, colour="#ffffff", opacity=0.85):
    return (
        f'<path d="M {x} {y - 2 * r} Q {x} {y} {x + 2 * r} {y} Q {x} {y} {x} {y + 2 * r} '
        f'Q {x} {y} {x - 2 * r} {y} Q {x} {y} {x} {y - 2 * r} Z" fill="{colour}" opacity="{opacity}"/>'
    )


def shadow(cx, cy, rx, ry, opacity=0.3):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#000000" opacity="{opacity}"/>'


# --- currency -----------------------------------------------------------------

COIN_DEFS = (
    '<linearGradient id="coinFace" x1="0%" y1="0%" x2="100%" y2="100%">'
    + stops([(0, "#fff3a8"), (40, "#ffd23a"), (75, "#e9a313"), (100, "#b86f06")])
    + "</linearGradient>"
    '<linearGradient id="coinInner" x1="100%" y1="100%" x2="0%" y2="0%">'
    + stops([(0, "#fff0a0"), (50, "#f7c02a"), (100, "#d48a0c")])
    + "</linearGradient>"
    '<linearGradient id="coinSide" x1="0%" y1="0%" x2="100%" y2="0%">'
    + stops([(0, "#9a5a04"), (30, "#e8a918"), (60, "#c98210"), (100, "#7a4503")])
    + "</linearGradient>"
)


def star(cx, cy, r_out, r_in, points=8, rotate=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rotate + i * 180 / points)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def coin_face(cx, cy, r):
    """A gold coin seen from the front: a milled rim, a sunken face and an
    eight-pointed lotus star in relief."""
    return "\n".join([
        f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#coinFace)" stroke="{INK}" stroke-width="{max(2, r / 14):.1f}"/>',
        f'<circle cx="{cx}" cy="{cy}" r="{r * 0.78:.1f}" fill="url(#coinInner)" stroke="#b06a05" '
        f'stroke-width="{max(1.5, r / 18):.1f}"/>',
        f'<polygon points="{star(cx, cy, r * 0.55, r * 0.3)}" fill="#f7b81c" stroke="#a25d04" '
        f'stroke-width="{max(1.2, r / 22):.1f}" stroke-linejoin="round"/>',
        f'<circle cx="{cx}" cy="{cy}" r="{r * 0.16:.1f}" fill="#fff1a6" stroke="#a25d04" '
        f'stroke-width="{max(1, r / 30):.1f}"/>',
        f'<path d="M {cx - r * 0.62:.1f} {cy - r * 0.2:.1f} A {r * 0.66:.1f} {r * 0.66:.1f} 0 0 1 '
        f'{cx - r * 0.1:.1f} {cy - r * 0.64:.1f}" fill="none" stroke="#ffffff" stroke-width="{r / 9:.1f}" '
        'stroke-linecap="round" opacity="0.7"/>',
    ])


def coin_lying(cx, cy, rx, thick=None):
    """A coin lying flat, seen from above at a slant: its edge and top face."""
    ry = rx * 0.42
    thick = thick if thick is not None else rx * 0.22
    return "\n".join([
        f'<path d="M {cx - rx:.1f} {cy:.1f} L {cx - rx:.1f} {cy + thick:.1f} A {rx:.1f} {ry:.1f} 0 0 0 '
        f'{cx + rx:.1f} {cy + thick:.1f} L {cx + rx:.1f} {cy:.1f} Z" fill="url(#coinSide)" stroke="{INK}" '
        'stroke-width="2.5" stroke-linejoin="round"/>',
        f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry:.1f}" fill="url(#coinFace)" stroke="{INK}" '
        'stroke-width="2.5"/>',
        f'<ellipse cx="{cx}" cy="{cy}" rx="{rx * 0.74:.1f}" ry="{ry * 0.74:.1f}" fill="none" stroke="#b06a05" '
        'stroke-width="2"/>',
        f'<polygon points="{squash(star(cx, cy, rx * 0.45, rx * 0.24), cx, cy, 0.42)}" fill="#f0ad18" '
        'opacity="0.8"/>',
    ])


def squash(points, cx, cy, k):
    out = []
    for pt in points.split():
        x, y = (float(v) for v in pt.split(","))
        out.append(f"{x:.1f},{cy + (y - cy) * k:.1f}")
    return " ".join(out)


def coin_stack(cx, base, rx, count):
    """A neat column of coins standing on base (its lowest edge)."""
    step = rx * 0.24
    return "\n".join(coin_lying(cx, base - rx * 0.42 * 0.2 - i * step - rx * 0.22, rx) for i in range(count))


GEM_DEFS = (
    '<linearGradient id="gemTop" x1="0%" y1="0%" x2="100%" y2="100%">'
    + stops([(0, "#e8d4ff"), (50, "#b07cff"), (100, "#7a3ee0")])
    + "</linearGradient>"
)


def gem(cx, cy, w):
    """A cut gem: a table and crown facets above the girdle, a pavilion of
    long facets below it, shaded light from the top left."""
    h_crown = w * 0.28
    h_pav = w * 0.55
    x0, x1 = cx - w / 2, cx + w / 2
    tx0, tx1 = cx - w * 0.26, cx + w * 0.26
    top, gird, tip = cy - h_crown, cy, cy + h_pav
    facets = [
        # crown: left, table, right, with two small triangles between
        (f"{x0},{gird} {tx0},{top} {cx - w * 0.1},{gird}", "#c9a2ff"),
        (f"{tx0},{top} {tx1},{top} {cx + w * 0.1},{gird} {cx - w * 0.1},{gird}", "url(#gemTop)"),
        (f"{tx1},{top} {x1},{gird} {cx + w * 0.1},{gird}", "#8b4cf0"),
        # pavilion
        (f"{x0},{gird} {cx - w * 0.1},{gird} {cx},{tip}", "#9a5cf5"),
        (f"{cx - w * 0.1},{gird} {cx + w * 0.1},{gird} {cx},{tip}", "#b98aff"),
        (f"{cx + w * 0.1},{gird} {x1},{gird} {cx},{tip}", "#5e22b8"),
    ]
    parts = [f'<polygon points="{pts}" fill="{fill}" stroke="#2a0c5c" stroke-width="{max(1.5, w / 40):.1f}" '
             'stroke-linejoin="round"/>' for pts, fill in facets]
    parts.append(f'<polygon points="{x0},{gird} {tx0},{top} {tx1},{top} {x1},{gird} {cx},{tip}" fill="none" '
                 f'stroke="#1c0640" stroke-width="{max(2.5, w / 22):.1f}" stroke-linejoin="round"/>')
    parts.append(f'<path d="M {tx0 + w * 0.04:.1f} {top + h_crown * 0.3:.1f} L {tx0 + w * 0.2:.1f} '
                 f'{top + h_crown * 0.3:.1f}" stroke="#ffffff" stroke-width="{w / 18:.1f}" stroke-linecap="round" '
                 'opacity="0.85"/>')
    parts.append(sparkle(round(x1 - w * 0.12, 1), round(top - w * 0.02, 1), round(w * 0.07, 1)))
    return "\n".join(parts)


def forbidden_sign(cx, cy, r, width):
    return "\n".join([
        f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#ffffff" fill-opacity="0.55" stroke="#d42a2a" '
        f'stroke-width="{width}"/>',
        f'<line x1="{cx - r * 0.7:.1f}" y1="{cy - r * 0.7:.1f}" x2="{cx + r * 0.7:.1f}" y2="{cy + r * 0.7:.1f}" '
        f'stroke="#d42a2a" stroke-width="{width}" stroke-linecap="round"/>',
        f'<circle cx="{cx}" cy="{cy}" r="{r + width / 2}" fill="none" stroke="#6a0c0c" stroke-width="3"/>',
        f'<circle cx="{cx}" cy="{cy}" r="{r - width / 2}" fill="none" stroke="#6a0c0c" stroke-width="2"/>',
    ])


# --- general offers -----------------------------------------------------------


def letter_a(x, y, h, w):
    """A block capital A (its bottom left at x, y), as one outline with a hole."""
    t = w * 0.3
    return (f"M {x} {y} L {x + w * 0.38} {y - h} L {x + w * 0.62} {y - h} L {x + w} {y} L {x + w - t} {y} "
            f"L {x + w * 0.64} {y - h * 0.28} L {x + w * 0.36} {y - h * 0.28} L {x + t} {y} Z "
            f"M {x + w * 0.41} {y - h * 0.48} L {x + w * 0.59} {y - h * 0.48} L {x + w / 2} {y - h * 0.78} Z")


def letter_d(x, y, h, w):
    t = w * 0.32
    return (f"M {x} {y} L {x} {y - h} L {x + w * 0.45} {y - h} Q {x + w} {y - h} {x + w} {y - h / 2} "
            f"Q {x + w} {y} {x + w * 0.45} {y} Z "
            f"M {x + t} {y - t * 0.9} L {x + w * 0.42} {y - t * 0.9} Q {x + w - t} {y - t * 0.9} {x + w - t} {y - h / 2} "
            f"Q {x + w - t} {y - h + t * 0.9} {x + w * 0.42} {y - h + t * 0.9} L {x + t} {y - h + t * 0.9} Z")


def remove_ads():
    body = [
        backdrop("#7fd0ff", "#1f5fb8", "#123a78"),
        "<defs>"
        '<linearGradient id="screen" x1="0%" y1="0%" x2="0%" y2="100%">'
        + stops([(0, "#ffe27a"), (100, "#ff9f1c")]) + "</linearGradient></defs>",
        shadow(128, 212, 78, 10),
        # A billboard on two legs showing "AD".
        f'<rect x="92" y="166" width="12" height="44" fill="#6b4b2a" stroke="{INK}" stroke-width="3"/>',
        f'<rect x="152" y="166" width="12" height="44" fill="#6b4b2a" stroke="{INK}" stroke-width="3"/>',
        f'<rect x="44" y="68" width="168" height="106" rx="14" fill="#fffaf0" stroke="{INK}" stroke-width="5"/>',
        f'<rect x="54" y="78" width="148" height="86" rx="8" fill="url(#screen)"/>',
        f'<path d="{letter_a(70, 150, 58, 52)}" fill="#d9371e" stroke="{INK}" stroke-width="3" '
        'stroke-linejoin="round" fill-rule="evenodd"/>',
        f'<path d="{letter_d(132, 150, 58, 52)}" fill="#d9371e" stroke="{INK}" stroke-width="3" '
        'stroke-linejoin="round" fill-rule="evenodd"/>',
        forbidden_sign(128, 120, 78, 16),
    ]
    return svg(CARD, "\n".join(body))


def reset_stats():
    body = [backdrop("#b8f5a0", "#2e8f3a", "#185a20"), shadow(128, 206, 80, 10)]
    # A bar chart on its axis...
    for x, h, colour in ((66, 60, "#ff6b5a"), (104, 96, "#ffc93a"), (142, 78, "#4fc3ff"), (180, 120, "#b07cff")):
        body.append(f'<rect x="{x - 14}" y="{200 - h}" width="28" height="{h}" rx="4" fill="{colour}" '
                    f'stroke="{INK}" stroke-width="4"/>')
        body.append(f'<rect x="{x - 8}" y="{206 - h}" width="6" height="{h - 14}" rx="3" fill="#ffffff" '
                    'opacity="0.45"/>')
    body.append(f'<line x1="40" y1="202" x2="214" y2="202" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>')
    # ... and the round arrow of a reset around it.
    body.append('<path d="M 200 96 A 80 80 0 1 0 196 164" fill="none" stroke="#1b3a12" stroke-width="22" '
                'stroke-linecap="round" opacity="0.35"/>')
    body.append('<path d="M 196 92 A 78 78 0 1 0 194 160" fill="none" stroke="#ffffff" stroke-width="15" '
                'stroke-linecap="round"/>')
    body.append(f'<polygon points="174,78 226,70 214,120" fill="#ffffff" stroke="{INK}" stroke-width="4" '
                'stroke-linejoin="round"/>')
    return svg(CARD, "\n".join(body))


def change_name():
    body = [
        backdrop("#ffc2e6", "#b8337a", "#6e1646"),
        shadow(124, 206, 86, 10),
        # A name badge: coloured header, a face, and lines of writing.
        f'<rect x="34" y="64" width="180" height="132" rx="16" fill="#ffffff" stroke="{INK}" stroke-width="5"/>',
        '<path d="M 36 100 L 36 80 Q 36 66 50 66 L 198 66 Q 212 66 212 80 L 212 100 Z" fill="#e23c6f"/>',
        f'<line x1="36" y1="100" x2="212" y2="100" stroke="{INK}" stroke-width="4"/>',
        '<rect x="100" y="76" width="48" height="12" rx="6" fill="#ffffff" opacity="0.8"/>',
        f'<circle cx="78" cy="140" r="24" fill="#ffd9b0" stroke="{INK}" stroke-width="4"/>',
        f'<path d="M 60 156 Q 78 174 96 156 L 96 168 Q 78 178 60 168 Z" fill="#4fa3ff" stroke="{INK}" stroke-width="3"/>',
        f'<circle cx="70" cy="136" r="3.5" fill="{INK}"/><circle cx="86" cy="136" r="3.5" fill="{INK}"/>',
        f'<path d="M 70 148 Q 78 154 86 148" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>',
        '<rect x="114" y="124" width="76" height="10" rx="5" fill="#3a3a48"/>',
        '<rect x="114" y="146" width="56" height="10" rx="5" fill="#9a9aaa"/>',
        '<rect x="114" y="168" width="66" height="8" rx="4" fill="#c4c4d0"/>',
    ]
    # A pencil writing across the badge's corner.
    body.append(
        '<g transform="translate(184 150) rotate(-40)">'
        f'<rect x="-12" y="-86" width="24" height="92" fill="#ffcc33" stroke="{INK}" stroke-width="4"/>'
        '<rect x="-4" y="-84" width="5" height="88" fill="#ffe58a"/>'
        f'<rect x="-12" y="-104" width="24" height="18" rx="4" fill="#ff8fa3" stroke="{INK}" stroke-width="4"/>'
        f'<rect x="-13" y="-90" width="26" height="8" fill="#c9c9d4" stroke="{INK}" stroke-width="3"/>'
        f'<polygon points="-12,6 12,6 0,34" fill="#f3d6a4" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
        f'<polygon points="-4,24 4,24 0,34" fill="{INK}"/>'
        "</g>"
    )
    return svg(CARD, "\n".join(body))


def coin_pack():
    body = [backdrop("#ffe9a0", "#d98a12", "#7a4a06"), f"<defs>{COIN_DEFS}</defs>", shadow(128, 212, 88, 12)]
    body.append(coin_stack(84, 212, 36, 4))
    body.append(coin_stack(168, 212, 36, 6))
    body.append(coin_face(124, 150, 50))
    body.append(sparkle(178, 92, 9))
    return svg(CARD, "\n".join(body))


def coin_pack_large():
    body = [backdrop("#fff1b0", "#e0651a", "#7a2c06"), f"<defs>{COIN_DEFS}",
            '<linearGradient id="sack" x1="0%" y1="0%" x2="100%" y2="0%">'
            + stops([(0, "#8a5a2c"), (35, "#c98d4e"), (100, "#6b3f18")]) + "</linearGradient></defs>",
            shadow(128, 216, 100, 12)]
    # A bulging sack of coins tied with a red cord, coins spilling in front.
    body.append(f'<path d="M 96 88 Q 60 120 56 164 Q 54 214 128 214 Q 202 214 200 164 Q 196 120 160 88 Z" '
                f'fill="url(#sack)" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    body.append(f'<path d="M 92 90 Q 80 62 100 52 Q 128 70 156 52 Q 176 62 164 90 Z" fill="#b47a3e" '
                f'stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    body.append(coin_lying(116, 58, 18, 4))
    body.append(coin_lying(140, 56, 16, 4))
    body.append(f'<path d="M 90 90 Q 128 100 166 90" fill="none" stroke="#d42a2a" stroke-width="9" '
                'stroke-linecap="round"/>')
    body.append(f'<circle cx="128" cy="96" r="7" fill="#d42a2a" stroke="{INK}" stroke-width="3"/>')
    body.append(f'<polygon points="{star(128, 156, 30, 16, 8)}" fill="#ffd23a" stroke="{INK}" stroke-width="4" '
                'stroke-linejoin="round"/>')
    body.append(coin_stack(56, 226, 30, 3))
    body.append(coin_stack(206, 226, 30, 4))
    body.append(coin_face(170, 196, 30))
    body.append(coin_face(90, 200, 26))
    body.append(sparkle(196, 100, 10))
    return svg(CARD, "\n".join(body))


# --- chess sets and boards ----------------------------------------------------


def placed_piece(set_name, kind, foot_x, foot_y, scale, uid):
    """A piece picture standing with its foot centre at (foot_x, foot_y)."""
    height = pieces.piece_height(kind)
    body = pieces.piece_body(kind, pieces.SETS[set_name], uid)
    return (f'<g transform="translate({foot_x - 128 * scale:.1f} {foot_y - (height - 4) * scale:.1f}) '
            f'scale({scale})">\n{body}\n</g>')


SET_CARDS = {
    "ivory": ("Ivory", ("#fff4dc", "#b9834a", "#5a3a18")),
    "ebony": ("Ebony", ("#ffb199", "#8a2a22", "#3a0c08")),
    "jade": ("Jade", ("#d6ecff", "#2a5fae", "#0c2450")),
    "gold": ("Gold", ("#f3d6ff", "#6a2fa8", "#2e0b52")),
}


def chess_set(key):
    set_name, colours = SET_CARDS[key]
    body = [backdrop(*colours), shadow(128, 214, 96, 12, 0.35)]
    body.append(placed_piece(set_name, "Knight", 66, 206, 0.44, "kn"))
    body.append(placed_piece(set_name, "Pawn", 196, 214, 0.36, "pw"))
    body.append(placed_piece(set_name, "King", 128, 220, 0.62, "ki"))
    return svg(CARD, "\n".join(body))


BOARD_CARDS = {
    "teak": ("Board", ("#ffe0a8", "#b86a22", "#5a2e0a"), "#5a3518"),
    "marble": ("Marble", ("#e6fff6", "#3a8f7a", "#123a30"), "#12322a"),
    "bamboo": ("Bamboo", ("#f2ffc8", "#6a9a2a", "#2e4a10"), "#5a4216"),
}


def bamboo_stalks():
    """Two green culms with leaves behind the bamboo board."""
    parts = []
    for x, top, lean, inward in ((40, 30, -4, 1), (214, 46, 4, -1)):
        for i, y in enumerate(range(top, 200, 34)):
            parts.append(f'<rect x="{x - 9 + lean * i / 4:.1f}" y="{y}" width="18" height="32" rx="6" fill="#6fbf3a" '
                         f'stroke="#1f4a10" stroke-width="3"/>')
            parts.append(f'<rect x="{x - 4 + lean * i / 4:.1f}" y="{y + 4}" width="4" height="24" rx="2" '
                         'fill="#c8f29a" opacity="0.8"/>')
        # Leaves point into the card, so they never leave it.
        for dy in (top + 30, top + 84):
            flip = inward
            lx, ly = x + 8 * inward, dy
            parts.append(f'<path d="M {lx} {ly} Q {lx + flip * 26} {ly - 22} {lx + flip * 50} {ly - 8} '
                         f'Q {lx + flip * 24} {ly + 6} {lx} {ly} Z" fill="#4fa32a" stroke="#1f4a10" stroke-width="2.5"/>')
    return "\n".join(parts)


def board_card(key):
    """The board seen from a corner: its top (the real texture, slanted) on a
    slab, with a king and a pawn standing on it."""
    name, colours, slab = BOARD_CARDS[key]
    k = 0.125
    cx, top = 128, 78
    # x' = k (x - y) + cx, y' = k/2 (x + y) + top maps the 880 square to a diamond.
    w, h = 880 * k, 880 * k / 2
    thick = 16
    body = [backdrop(*colours)]
    if key == "bamboo":
        body.append(bamboo_stalks())
    body.append(shadow(128, top + 2 * h + thick + 8, 116, 14, 0.35))
    body.append(f'<polygon points="{cx - w},{top + h} {cx},{top + 2 * h} {cx},{top + 2 * h + thick} '
                f'{cx - w},{top + h + thick}" fill="{slab}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>')
    body.append(f'<polygon points="{cx},{top + 2 * h} {cx + w},{top + h} {cx + w},{top + h + thick} '
                f'{cx},{top + 2 * h + thick}" fill="{slab}" stroke="{INK}" stroke-width="3" stroke-linejoin="round" '
                'opacity="0.75"/>')
    body.append(f'<g transform="matrix({k} {k / 2} {-k} {k / 2} {cx} {top})">\n'
                f"{boards.board_body(boards.BOARDS[name], 'b', 10)}\n</g>")
    body.append(f'<polygon points="{cx},{top} {cx + w},{top + h} {cx},{top + 2 * h} {cx - w},{top + h}" '
                f'fill="none" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>')
    body.append(placed_piece("Ebony", "Pawn", 92, 150, 0.28, "p2"))
    body.append(placed_piece("Ivory", "King", 150, 168, 0.4, "k1"))
    return svg(CARD, "\n".join(body))


# --- icons --------------------------------------------------------------------


def coin_icon():
    return svg(128, f"<defs>{COIN_DEFS}</defs>\n{coin_face(64, 64, 56)}")


def gem_icon():
    return svg(128, f"<defs>{GEM_DEFS}</defs>\n{gem(64, 60, 108)}")


def forbidden():
    return svg(CARD, forbidden_sign(128, 128, 88, 22))


def quest_icon():
    """A scroll of tasks: a parchment with ticked and open boxes."""
    parts = [
        f'<rect x="22" y="14" width="84" height="102" rx="8" fill="#fff3d0" stroke="{INK}" stroke-width="5"/>',
        f'<rect x="16" y="8" width="96" height="16" rx="8" fill="#e0b45a" stroke="{INK}" stroke-width="4"/>',
        f'<rect x="16" y="106" width="96" height="16" rx="8" fill="#e0b45a" stroke="{INK}" stroke-width="4"/>',
    ]
    for i, done in enumerate((True, True, False)):
        y = 36 + i * 24
        parts.append(f'<rect x="32" y="{y}" width="16" height="16" rx="3" fill="#ffffff" stroke="{INK}" stroke-width="3"/>')
        if done:
            parts.append(f'<path d="M 34 {y + 8} L 40 {y + 14} L 52 {y - 2}" fill="none" stroke="#2fa84f" '
                         'stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>')
        parts.append(f'<rect x="56" y="{y + 5}" width="{38 - 8 * i}" height="7" rx="3.5" fill="#8a6a3a"/>')
    return svg(128, "\n".join(parts))


def quest_done_icon():
    """A claimed reward: a green seal with a white tick."""
    return svg(128, "\n".join([
        f'<polygon points="{star(64, 64, 58, 50, 12, -90)}" fill="#2fa84f" stroke="#0f4d20" stroke-width="4" '
        'stroke-linejoin="round"/>',
        '<circle cx="64" cy="64" r="40" fill="#48c76a" stroke="#ffffff" stroke-width="4"/>',
        '<path d="M 42 66 L 58 82 L 88 48" fill="none" stroke="#ffffff" stroke-width="12" stroke-linecap="round" '
        'stroke-linejoin="round"/>',
    ]))


def coin_video_icon():
    """The coin video: a film screen with a play button and a coin."""
    return svg(128, "\n".join([
        f"<defs>{COIN_DEFS}</defs>",
        f'<rect x="6" y="18" width="100" height="74" rx="12" fill="#3a3f58" stroke="{INK}" stroke-width="5"/>',
        '<rect x="16" y="28" width="80" height="54" rx="6" fill="#5b8cff"/>',
        '<polygon points="46,40 46,70 72,55" fill="#ffffff" stroke="#1c2a66" stroke-width="3" stroke-linejoin="round"/>',
        f'<rect x="40" y="92" width="32" height="10" fill="#3a3f58" stroke="{INK}" stroke-width="4"/>',
        coin_face(96, 92, 28),
    ]))


def store_icon():
    """The store: a striped awning over a counter."""
    parts = [f'<rect x="18" y="52" width="92" height="64" rx="6" fill="#fff3e0" stroke="{INK}" stroke-width="5"/>',
             f'<rect x="50" y="76" width="28" height="40" rx="3" fill="#8a5a2c" stroke="{INK}" stroke-width="4"/>']
    for i in range(5):
        x = 10 + i * 21.6
        colour = "#e23c3c" if i % 2 == 0 else "#ffffff"
        parts.append(f'<path d="M {x:.1f} 22 L {x + 21.6:.1f} 22 L {x + 21.6:.1f} 50 Q {x + 10.8:.1f} 64 {x:.1f} 50 Z" '
                     f'fill="{colour}" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>')
    parts.append(f'<rect x="6" y="12" width="116" height="12" rx="6" fill="#c02828" stroke="{INK}" stroke-width="4"/>')
    return svg(128, "\n".join(parts))


PICTURES = {
    "sh_removeads": remove_ads,
    "sh_resetstats": reset_stats,
    "sh_changename": change_name,
    "sh_coinpack": coin_pack,
    "sh_coinpack2": coin_pack_large,
    **{f"sh_set_{key}": (lambda key=key: chess_set(key)) for key in SET_CARDS},
    **{f"sh_board_{key}": (lambda key=key: board_card(key)) for key in BOARD_CARDS},
    "sh_coin": coin_icon,
    "sh_gem": gem_icon,
    "sh_forbiden": forbidden,
    "ic_quest": quest_icon,
    "ic_quest_done": quest_done_icon,
    "ic_coin_video": coin_video_icon,
    "ic_store": store_icon,
}


def main():
    IMAGE_DIR.mkdir(parents=True, exist_ok=True)
    for name, draw in PICTURES.items():
        (IMAGE_DIR / f"{name}.svg").write_text(draw())


if __name__ == "__main__":
    main()
