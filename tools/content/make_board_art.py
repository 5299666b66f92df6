#!/usr/bin/env python3
"""Draws the boards and the square markers as SVG.

Run from anywhere:  python3 tools/content/make_board_art.py
(or tools/content/make_art.py, which rewrites all of the game's pictures).
It rewrites resources/Image/Board/*.svg. Every board shares one geometry (a
40 px frame around 8 x 8 squares of 100 px, drawn at 1024 px), so a board
item only swaps the texture of the Board_Teak model; the markers are the
move targets (dot and ring) and the last-move mark.
"""

import math
import random
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BOARD_DIR = ROOT / "resources" / "Image" / "Board"

SIZE = 880
FIELD = 40
SQUARE = 100


def stops(values):
    return "".join(f'<stop offset="{o}%" stop-color="{c}"/>' for o, c in values)


def teak_grain(parts):
    # Faint wavy lines across the field.
    for i in range(14):
        y = 58 + i * 57
        parts.append(
            f'<path d="M 40 {y} C 240 {y - 14} 420 {y + 16} 620 {y - 6} S 800 {y + 10} 840 {y}" '
            'fill="none" stroke="#b98a48" stroke-width="2" opacity="0.35"/>'
        )


def marble_veins(parts, rng, x0, y0, x1, y1, colours, count, slope=0.45, margin=24):
    """Long smooth veins running across a rectangle at a slant; each curve
    continues its predecessor's tangent ("T"), so a vein never kinks. Veins
    surface anywhere in the left part and end before they come within margin
    of the far edges (the rasteriser cannot clip)."""
    for i in range(count):
        colour, width, opacity = colours[i % len(colours)]
        x = rng.uniform(x0 + margin, x0 + (x1 - x0) * 0.55)
        y = rng.uniform(y0 + margin, y0 + (y1 - y0) * 0.8)
        step = rng.uniform(90, 150)
        bend = rng.uniform(-40, 40)
        d = [f"M {x:.0f} {y:.0f}"]
        first = True
        while True:
            nx, ny = x + step, y + step * slope + (0 if first else rng.uniform(-20, 20))
            if nx > x1 - margin or ny > y1 - margin or ny < y0 + margin:
                break
            if first:
                d.append(f"Q {x + step / 2:.0f} {y + step * slope / 2 + bend:.0f} {nx:.0f} {ny:.0f}")
                first = False
            else:
                d.append(f"T {nx:.0f} {ny:.0f}")
            x, y = nx, ny
        if len(d) < 3:
            continue
        parts.append(f'<path d="{" ".join(d)}" fill="none" stroke="{colour}" stroke-width="{width}" '
                     f'opacity="{opacity}" stroke-linecap="round" stroke-linejoin="round"/>')


def marble_field(parts):
    rng = random.Random(22)
    # Soft clouds of grey in the white stone (kept inside the field), then
    # veins of three weights and a thin gold thread.
    for _ in range(14):
        rx, ry = rng.uniform(50, 120), rng.uniform(25, 60)
        cx, cy = rng.uniform(40 + rx, 840 - rx), rng.uniform(40 + ry, 840 - ry)
        parts.append(f'<ellipse cx="{cx:.0f}" cy="{cy:.0f}" rx="{rx:.0f}" ry="{ry:.0f}" fill="#cfccc6" '
                     'opacity="0.22"/>')
    marble_veins(parts, rng, 40, 40, 840, 840,
                 [("#8f949b", 3.5, 0.5), ("#b3b7bd", 9, 0.22), ("#6f747b", 1.8, 0.6), ("#c9a96a", 2.5, 0.5)], 16)


def marble_frame(parts):
    # Pale threads along each side of the dark green stone frame.
    rng = random.Random(7)
    for _ in range(3):
        o = rng.uniform(8, 32)
        w = rng.uniform(-10, 10)
        for d in (f"M 0 {o:.0f} Q 440 {o + w:.0f} {SIZE} {o:.0f}",
                  f"M 0 {SIZE - o:.0f} Q 440 {SIZE - o - w:.0f} {SIZE} {SIZE - o:.0f}",
                  f"M {o:.0f} 0 Q {o + w:.0f} 440 {o:.0f} {SIZE}",
                  f"M {SIZE - o:.0f} 0 Q {SIZE - o - w:.0f} 440 {SIZE - o:.0f} {SIZE}"):
            parts.append(f'<path d="{d}" fill="none" stroke="#9fd3bf" stroke-width="1.5" opacity="0.4"/>')


def bamboo_field(parts):
    # Laminated bamboo: vertical slats with alternating shades, each with the
    # darker knots where the culm had its nodes.
    rng = random.Random(23)
    slat = 40
    shades = ("#ead8a0", "#e0cb8a", "#e6d294", "#d9c27e")
    for i in range(800 // slat):
        x = FIELD + i * slat
        parts.append(f'<rect x="{x}" y="40" width="{slat}" height="800" fill="{shades[i % 4]}"/>')
        parts.append(f'<line x1="{x + slat / 2}" y1="40" x2="{x + slat / 2}" y2="840" stroke="#c8ae68" '
                     'stroke-width="1" opacity="0.5"/>')
        y = 40 + rng.uniform(20, 200)
        while y < 830:
            parts.append(f'<rect x="{x + 2}" y="{y:.0f}" width="{slat - 4}" height="5" rx="2" fill="#b0914a" '
                         'opacity="0.75"/>')
            parts.append(f'<rect x="{x + 2}" y="{y + 5:.0f}" width="{slat - 4}" height="2" fill="#f6e8bc" '
                         'opacity="0.8"/>')
            y += rng.uniform(220, 320)
        parts.append(f'<line x1="{x}" y1="40" x2="{x}" y2="840" stroke="#a88b46" stroke-width="1.5" opacity="0.7"/>')


def bamboo_frame(parts):
    # Darker, heat-treated slats run along each side of the frame.
    for i in range(4):
        o = i * 10 + 5
        colour = "#5d4419" if i % 2 else "#7d5e28"
        parts.append(f'<rect x="{o}" y="{o}" width="{SIZE - 2 * o}" height="{SIZE - 2 * o}" fill="none" '
                     f'stroke="{colour}" stroke-width="2" opacity="0.6"/>')
    for x in (120, 300, 520, 740):
        for y0, y1 in ((6, 34), (SIZE - 34, SIZE - 6)):
            parts.append(f'<line x1="{x}" y1="{y0}" x2="{x}" y2="{y1}" stroke="#3f2d0e" stroke-width="3" '
                         'opacity="0.6"/>')
            parts.append(f'<line x1="{y0}" y1="{x}" x2="{y1}" y2="{x}" stroke="#3f2d0e" stroke-width="3" '
                         'opacity="0.6"/>')


# name -> look of the board
BOARDS = {
    "Board": {
        "frame": [(0, "#8a5a2b"), (50, "#6e4420"), (100, "#5a3518")],
        "field": [(0, "#e2b873"), (50, "#d9ab62"), (100, "#cf9f55")],
        "rim": "#b07a40", "grid": "#4a2a10", "border": "#3a1f0a",
        "stud": "#d9a441", "stud_edge": "#3a1f0a",
        "field_marks": teak_grain, "frame_marks": None,
    },
    "Marble": {
        "frame": [(0, "#2f6b58"), (50, "#1d4a3c"), (100, "#12322a")],
        "field": [(0, "#fbfaf7"), (50, "#efede8"), (100, "#e4e1da")],
        "rim": "#c9a96a", "grid": "#3d4248", "border": "#1b1e22",
        "stud": "#e8d9a8", "stud_edge": "#1b1e22",
        "field_marks": marble_field, "frame_marks": marble_frame,
    },
    "Bamboo": {
        "frame": [(0, "#9c7a36"), (50, "#7f6128"), (100, "#634a1c")],
        "field": [(0, "#ead8a0"), (100, "#dcc584")],
        "rim": "#c9aa5e", "grid": "#4e3b12", "border": "#3b2c0c",
        "stud": "#6d9a3e", "stud_edge": "#2e4418",
        "field_marks": bamboo_field, "frame_marks": bamboo_frame,
    },
}


def board_body(look, uid="", line=4):
    """The board's elements in its 880-unit frame (ids get the prefix uid;
    line is the grid's stroke width, thicker for small pictures)."""
    parts = [
        "<defs>",
        f'<linearGradient id="{uid}frame" x1="0%" y1="0%" x2="100%" y2="100%">{stops(look["frame"])}'
        "</linearGradient>",
        f'<linearGradient id="{uid}field" x1="0%" y1="0%" x2="0%" y2="100%">{stops(look["field"])}'
        "</linearGradient>",
        "</defs>",
        f'<rect x="0" y="0" width="{SIZE}" height="{SIZE}" fill="url(#{uid}frame)"/>',
    ]
    if look["frame_marks"]:
        look["frame_marks"](parts)
    parts += [
        f'<rect x="8" y="8" width="{SIZE - 16}" height="{SIZE - 16}" rx="12" fill="none" '
        f'stroke="{look["rim"]}" stroke-width="3" opacity="0.8"/>',
        f'<rect x="40" y="40" width="800" height="800" fill="url(#{uid}field)"/>',
    ]
    look["field_marks"](parts)
    # Grid lines of the uniform makruk board.
    for i in range(9):
        p = FIELD + i * SQUARE
        parts.append(f'<line x1="{p}" y1="40" x2="{p}" y2="840" stroke="{look["grid"]}" stroke-width="{line}"/>')
        parts.append(f'<line x1="40" y1="{p}" x2="840" y2="{p}" stroke="{look["grid"]}" stroke-width="{line}"/>')
    parts.append(f'<rect x="40" y="40" width="800" height="800" fill="none" stroke="{look["border"]}" '
                 'stroke-width="7"/>')
    # Corner ornaments of the frame.
    for cx, cy in ((20, 20), (860, 20), (20, 860), (860, 860)):
        parts.append(f'<circle cx="{cx}" cy="{cy}" r="8" fill="{look["stud"]}" stroke="{look["stud_edge"]}" '
                     'stroke-width="2"/>')
    return "\n".join(parts)


def board_svg(look):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024" viewBox="0 0 {SIZE} {SIZE}">\n'
        + board_body(look)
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


def move_target_ring_svg():
    """The ring marker of the Jade set: a jade-green ring with a bright rim
    and eight small beads, open in the middle so the square stays visible."""
    beads = []
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        beads.append(f'<circle cx="{64 + 44 * math.cos(a):.1f}" cy="{64 + 44 * math.sin(a):.1f}" r="4.5" '
                     'fill="#eafff0" stroke="#0f5a32" stroke-width="1.5"/>')
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">\n'
        '<circle cx="64" cy="64" r="56" fill="none" stroke="#ffffff" stroke-width="5" opacity="0.45"/>\n'
        '<circle cx="64" cy="64" r="44" fill="none" stroke="#0c4a28" stroke-width="17" opacity="0.85"/>\n'
        '<circle cx="64" cy="64" r="44" fill="none" stroke="#3fcf7a" stroke-width="12" opacity="0.95"/>\n'
        '<circle cx="64" cy="64" r="47" fill="none" stroke="#b6ffd0" stroke-width="3" opacity="0.9"/>\n'
        + "\n".join(beads)
        + '\n<circle cx="64" cy="64" r="30" fill="#3fcf7a" fill-opacity="0.16"/>\n'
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
    BOARD_DIR.mkdir(parents=True, exist_ok=True)
    for name, look in BOARDS.items():
        (BOARD_DIR / f"{name}.svg").write_text(board_svg(look))
    (BOARD_DIR / "MoveTarget.svg").write_text(move_target_svg())
    (BOARD_DIR / "MoveTargetRing.svg").write_text(move_target_ring_svg())
    (BOARD_DIR / "LastMove.svg").write_text(last_move_svg())


if __name__ == "__main__":
    main()
