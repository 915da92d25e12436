#!/usr/bin/python3
"""Paints every picture of the game: terrain tiles, unit sprites, cursors,
the funds icon and the battle backgrounds.

All art is drawn here pixel by pixel from fixed seeds, so running this again
gives byte-identical PNG files. Usage: gen_art.py CONTENT_DIR, or
gen_art.py --icons DIR for the menu icon in the desktop's usual sizes
(zorvane2-SIZE.png).
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw

T = 32  # tile size

# ---------------------------------------------------------------- helpers


def hexc(s, a=255):
    s = s.lstrip('#')
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), a)


def shade(c, f):
    return (max(0, min(255, int(c[0] * f))), max(0, min(255, int(c[1] * f))),
            max(0, min(255, int(c[2] * f))), c[3] if len(c) > 3 else 255)


def value_noise(rng, w, h, cell, octaves=2):
    """Smooth noise in 0..1 that wraps at the tile edges, so that a field of
    equal tiles shows no seams."""
    out = np.zeros((h, w))
    amp, total = 1.0, 0.0
    for o in range(octaves):
        c = max(1, cell >> o)
        gw, gh = max(1, w // c), max(1, h // c)
        grid = rng.random((gh, gw))
        ys = np.arange(h) / c
        xs = np.arange(w) / c
        y0 = np.floor(ys).astype(int) % gh
        x0 = np.floor(xs).astype(int) % gw
        y1 = (y0 + 1) % gh
        x1 = (x0 + 1) % gw
        fy = ys - np.floor(ys)
        fx = xs - np.floor(xs)
        fy = fy * fy * (3 - 2 * fy)
        fx = fx * fx * (3 - 2 * fx)
        a = grid[y0][:, x0]
        b = grid[y0][:, x1]
        cc = grid[y1][:, x0]
        d = grid[y1][:, x1]
        top = a * (1 - fx) + b * fx
        bot = cc * (1 - fx) + d * fx
        out += amp * (top * (1 - fy)[:, None] + bot * fy[:, None])
        total += amp
        amp *= 0.5
    return out / total


def palette_fill(img, noise, pal, rng=None, dither=0.08):
    """Fills an RGBA image with palette shades picked by noise level: a few
    flat shades read as pixel art where a smooth gradient would look blurred."""
    h, w = noise.shape
    n = noise.copy()
    if rng is not None and dither:
        n = n + (rng.random((h, w)) - 0.5) * dither
    idx = np.clip((n * len(pal)).astype(int), 0, len(pal) - 1)
    arr = np.array([p[:3] for p in pal], dtype=np.uint8)[idx]
    a = np.full((h, w, 1), 255, dtype=np.uint8)
    img.paste(Image.fromarray(np.concatenate([arr, a], axis=2), 'RGBA'))


def outline(img, color=(24, 20, 28, 255)):
    """Adds a one-pixel dark outline around every opaque shape of a
    transparent image: the crisp edge that lets a sprite stand out on any
    terrain."""
    a = np.array(img)
    solid = a[:, :, 3] >= 200
    ring = np.zeros_like(solid)
    ring[1:, :] |= solid[:-1, :]
    ring[:-1, :] |= solid[1:, :]
    ring[:, 1:] |= solid[:, :-1]
    ring[:, :-1] |= solid[:, 1:]
    ring &= ~solid
    a[ring] = color
    return Image.fromarray(a, 'RGBA')


def darken_image(img, f, tint=(0, 0, 0)):
    a = np.array(img).astype(np.float64)
    a[:, :, :3] = a[:, :, :3] * f + np.array(tint)
    return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), 'RGBA')


# ---------------------------------------------------------------- terrain

GRASS = [hexc('3b7430'), hexc('468537'), hexc('52943d'), hexc('5ea244')]
OUT = (22, 26, 20, 255)


def grass_base(rng, pal=GRASS, cell=8):
    img = Image.new('RGBA', (T, T))
    palette_fill(img, value_noise(rng, T, T, cell), pal, rng, 0.25)
    return img


def grass_tufts(img, rng, n, dark, light):
    d = ImageDraw.Draw(img)
    for _ in range(n):
        x, y = int(rng.integers(1, T - 2)), int(rng.integers(2, T - 1))
        d.point((x, y), dark)
        d.point((x - 1, y - 1), dark)
        d.point((x + 1, y - 1), dark)
        d.point((x, y - 1), light)


def tile_void(rng):
    img = Image.new('RGBA', (T, T), (12, 12, 20, 255))
    d = ImageDraw.Draw(img)
    for _ in range(10):
        x, y = int(rng.integers(0, T)), int(rng.integers(0, T))
        d.point((x, y), (34, 32, 48, 255))
    return img


def tile_open(rng):
    img = grass_base(rng)
    grass_tufts(img, rng, 9, hexc('335f28'), hexc('7fc05a'))
    d = ImageDraw.Draw(img)
    # a few flowers keep the meadow from looking like a flat carpet
    for c in (hexc('f2e27a'), hexc('f4f4f0')):
        x, y = int(rng.integers(3, T - 3)), int(rng.integers(3, T - 3))
        d.point((x, y), c)
    return img


def draw_tree(d, cx, cy, r):
    # shadow, trunk, canopy with a lit upper-left and a dark rim
    d.ellipse((cx - r + 2, cy + r - 3, cx + r + 2, cy + r + 2), fill=(24, 52, 22, 255))
    d.rectangle((cx - 1, cy + r - 3, cx, cy + r + 1), fill=hexc('5a3a1e'))
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=hexc('1c4a1e'))
    d.ellipse((cx - r + 1, cy - r + 1, cx + r - 1, cy + r - 1), fill=hexc('2b6a2a'))
    d.ellipse((cx - r + 2, cy - r + 1, cx + r - 3, cy + r - 4), fill=hexc('3b8534'))
    d.ellipse((cx - r + 3, cy - r + 2, cx - r + 3 + r, cy - r + 2 + r - 1), fill=hexc('56a344'))
    d.point((cx - r + 4, cy - r + 3), hexc('7cc45e'))


def tile_forest(rng):
    img = grass_base(rng, [hexc('2b5a25'), hexc('33662b'), hexc('3b7230')])
    d = ImageDraw.Draw(img)
    trees = [(8, 8, 7), (24, 7, 7), (16, 17, 7), (6, 24, 6), (25, 24, 7)]
    for cx, cy, r in sorted(trees, key=lambda t: t[1]):
        draw_tree(d, cx, cy, r)
    return img


def draw_hill(d, x0, y0, x1, y1):
    w = x1 - x0
    d.pieslice((x0, y0, x1, y1 + (y1 - y0)), 180, 360, fill=hexc('3a4420'))
    d.pieslice((x0 + 1, y0 + 1, x1 - 1, y1 + (y1 - y0) - 1), 180, 360, fill=hexc('6e7a38'))
    d.pieslice((x0 + 2, y0 + 2, x0 + w * 2 // 3, y1 + (y1 - y0) - 3), 180, 300, fill=hexc('8e9a4a'))
    d.line((x0 + w // 3, y0 + 3, x0 + w // 2, y0 + 2), fill=hexc('b4bc6a'))


def tile_hills(rng):
    img = grass_base(rng, [hexc('4d7a33'), hexc('587f38'), hexc('648a3f')])
    d = ImageDraw.Draw(img)
    draw_hill(d, 1, 6, 21, 18)
    draw_hill(d, 12, 15, 31, 27)
    draw_hill(d, -4, 20, 14, 30)
    # boulders give the slopes something to hide behind
    for bx, by in ((22, 9), (6, 16), (17, 28)):
        d.ellipse((bx - 2, by - 2, bx + 2, by + 1), fill=hexc('4a4a4e'))
        d.ellipse((bx - 2, by - 2, bx + 1, by), fill=hexc('8a8a90'))
        d.point((bx - 1, by - 1), hexc('b4b4ba'))
    grass_tufts(img, rng, 4, hexc('3b5f26'), hexc('8fb35a'))
    return img


def tile_marsh(rng):
    mud = [hexc('6a5c3a'), hexc('7a6a42'), hexc('8a7a4c'), hexc('9a8a58')]
    img = Image.new('RGBA', (T, T))
    palette_fill(img, value_noise(rng, T, T, 8), mud, rng, 0.3)
    a = np.array(img)
    wet = value_noise(rng, T, T, 8, 2)
    # about a third of the ground stands under water
    lo, hi = np.quantile(wet, 0.62), np.quantile(wet, 0.8)
    a[wet > lo] = hexc('4d7486')
    a[wet > hi] = hexc('5f8aa0')
    img = Image.fromarray(a, 'RGBA')
    d = ImageDraw.Draw(img)
    # glints on the open water: nothing here to hide behind
    for _ in range(6):
        ys, xs = np.nonzero(wet > hi)
        if len(xs):
            k = int(rng.integers(0, len(xs)))
            d.line((xs[k] - 1, ys[k], xs[k] + 1, ys[k]), fill=hexc('b8dce8'))
    # thin reeds only: tall enough to read as marsh, too sparse for cover
    for _ in range(9):
        x, y = int(rng.integers(2, T - 2)), int(rng.integers(6, T - 1))
        if wet[y, x] > lo:
            continue
        d.line((x, y, x, y - 4), fill=hexc('3d5a24'))
        d.point((x, y - 5), hexc('6a4420'))
        d.point((x + 1, y - 2), hexc('5d7a34'))
    return img


def tile_mountain(rng):
    rock = [hexc('34343c'), hexc('3e3e48'), hexc('484852')]
    img = Image.new('RGBA', (T, T))
    palette_fill(img, value_noise(rng, T, T, 8), rock, rng, 0.3)
    d = ImageDraw.Draw(img)

    def peak(px, top, half, base):
        d.polygon([(px - half, base), (px, top), (px + half, base)], fill=OUT)
        d.polygon([(px - half + 2, base), (px, top + 2), (px, base)], fill=hexc('9a98a4'))
        d.polygon([(px, top + 2), (px + half - 2, base), (px, base)], fill=hexc('5e5c6a'))
        # snow cap, ragged at its lower edge
        sn = (base - top) // 3
        d.polygon([(px - sn // 2 - 1, top + sn), (px, top + 2), (px + sn // 2 + 1, top + sn),
                   (px + 1, top + sn - 2), (px - 1, top + sn + 1)], fill=hexc('f0f2f8'))
        d.line((px, top + 3, px + sn // 2, top + sn), fill=hexc('b8bccc'))
        # a crag line on the lit face
        d.line((px - 3, top + sn + 4, px - 6, base - 3), fill=hexc('76748a'))

    peak(24, 4, 11, 31)
    peak(10, 1, 12, 31)
    peak(20, 14, 8, 33)
    return img


TOWN_SIDE = {
    6: dict(roof=hexc('8e8e96'), roof_l=hexc('b0b0b8'), roof_d=hexc('6a6a72')),
    7: dict(roof=hexc('2f5fd0'), roof_l=hexc('5a8cf0'), roof_d=hexc('1d3c8f')),
    8: dict(roof=hexc('c8382a'), roof_l=hexc('ee6a50'), roof_d=hexc('86201a')),
}


def draw_house(d, x, y, w, h, c):
    wall, wall_d = hexc('e4d6b4'), hexc('b8a680')
    d.rectangle((x - 1, y - 1, x + w, y + h), fill=OUT)
    d.rectangle((x, y, x + w - 1, y + h - 1), fill=wall)
    d.rectangle((x + w - 2, y, x + w - 1, y + h - 1), fill=wall_d)
    d.rectangle((x + w // 2 - 1, y + h - 3, x + w // 2, y + h - 1), fill=hexc('5a3a1e'))
    rh = w // 2 + 1
    d.polygon([(x - 2, y), (x + w // 2 - 1, y - rh), (x + w // 2, y - rh), (x + w + 1, y)], fill=OUT)
    d.polygon([(x - 1, y - 1), (x + w // 2 - 1, y - rh + 1), (x + w // 2, y - rh + 1), (x + w, y - 1)], fill=c['roof'])
    d.line((x, y - 1, x + w // 2 - 1, y - rh + 2), fill=c['roof_l'])
    d.line((x + w // 2 + 1, y - rh + 2, x + w - 1, y - 1), fill=c['roof_d'])


def tile_town(rng, code):
    c = TOWN_SIDE[code]
    stone = [hexc('8a8272'), hexc('9a927e'), hexc('a89f8a')]
    img = Image.new('RGBA', (T, T))
    palette_fill(img, value_noise(rng, T, T, 4), stone, rng, 0.3)
    d = ImageDraw.Draw(img)
    # a low wall around the town, open at the bottom like a gate
    d.rectangle((0, 0, T - 1, T - 1), outline=hexc('5e5648'))
    d.rectangle((1, 1, T - 2, T - 2), outline=hexc('c8bea8'))
    d.rectangle((13, 29, 18, 31), fill=hexc('6a6254'))
    draw_house(d, 4, 20, 9, 7, c)
    draw_house(d, 19, 21, 9, 6, c)
    # the tower carries the owner's mark: none, a pennant, or a banner
    d.rectangle((12, 8, 19, 22), fill=OUT)
    d.rectangle((13, 9, 18, 21), fill=hexc('cfc6b0'))
    d.rectangle((17, 9, 18, 21), fill=hexc('9e947e'))
    d.rectangle((12, 6, 19, 9), fill=OUT)
    for bx in (13, 15, 17):
        d.rectangle((bx, 6, bx, 8), fill=hexc('d8d0bc'))
    d.rectangle((15, 14, 16, 16), fill=hexc('302820'))
    if code == 6:
        # neutral: an empty flagless tower top with a grey roof cone
        d.polygon([(12, 6), (15, 1), (16, 1), (19, 6)], fill=OUT)
        d.polygon([(13, 5), (15, 2), (16, 2), (18, 5)], fill=c['roof'])
    elif code == 7:
        # player: a long triangular pennant flying right, with a white ring
        d.line((15, 0, 15, 6), fill=hexc('3a2a1a'))
        d.polygon([(16, 0), (28, 3), (16, 6)], fill=OUT)
        d.polygon([(16, 1), (26, 3), (16, 5)], fill=c['roof_l'])
        d.line((16, 4, 24, 3), fill=c['roof'])
        d.point((18, 3), (255, 255, 255, 255))
        d.point((19, 3), (255, 255, 255, 255))
    else:
        # CPU: a square banner flying left with a swallow-tail cut and a white cross
        d.line((16, 0, 16, 8), fill=hexc('3a2a1a'))
        d.polygon([(15, 0), (4, 0), (6, 3), (4, 7), (15, 7)], fill=OUT)
        d.polygon([(15, 1), (6, 1), (7, 3), (6, 6), (15, 6)], fill=c['roof'])
        d.line((11, 1, 11, 6), fill=(255, 255, 255, 255))
        d.line((8, 3, 14, 3), fill=(255, 255, 255, 255))
    return img


def make_geography():
    rng = np.random.default_rng(1001)
    makers = [tile_void, tile_open, tile_forest, tile_hills, tile_marsh, tile_mountain,
              lambda r: tile_town(r, 6), lambda r: tile_town(r, 7), lambda r: tile_town(r, 8)]
    sheet = Image.new('RGBA', (9 * T, 2 * T))
    for code, mk in enumerate(makers):
        tile = mk(rng)
        sheet.paste(tile, (code * T, 0))
        # out of reach: darker and a touch cooler, so reachable cells pop
        sheet.paste(darken_image(tile, 0.48, (4, 6, 16)), (code * T, T))
    return sheet


# ---------------------------------------------------------------- units

SIDES = [
    dict(main=hexc('2f5fd0'), light=hexc('6a9af4'), dark=hexc('1b3786')),
    dict(main=hexc('c8382a'), light=hexc('f07258'), dark=hexc('7c1c14')),
]
SKIN, SKIN_D = hexc('eab48c'), hexc('c08262')
METAL, METAL_L, METAL_D = hexc('a8b0bc'), hexc('e2e8f0'), hexc('646c7a')
WOOD, LEATHER = hexc('8a5a2c'), hexc('5a3a20')
HAIR = hexc('4a2e1a')


def legs(d, phase, color, boot, hip_y=22, cx=16):
    """Two legs; phase 0 stands, 1 and 2 stride one way and the other."""
    if phase == 0:
        spans = [(cx - 4, cx - 1, 0), (cx + 1, cx + 4, 0)]
    elif phase == 1:
        spans = [(cx - 6, cx - 3, -1), (cx + 2, cx + 5, 0)]
    else:
        spans = [(cx - 3, cx, 0), (cx + 3, cx + 6, -1)]
    for x0, x1, lift in spans:
        d.rectangle((x0, hip_y, x1 - 1, 27 + lift), fill=color)
        d.rectangle((x0, 28 + lift, x1, 29 + lift), fill=boot)


def shadow(img):
    sh = Image.new('RGBA', (T, T))
    ImageDraw.Draw(sh).ellipse((8, 27, 25, 31), fill=(0, 0, 0, 90))
    return Image.alpha_composite(sh, img)


def sprite_militia(side, phase):
    s = SIDES[side]
    img = Image.new('RGBA', (T, T))
    d = ImageDraw.Draw(img)
    bob = 1 if phase else 0
    legs(d, phase, hexc('7a6a52'), LEATHER)
    y = bob
    # tunic with belt
    d.rectangle((12, 13 + y, 20, 22), fill=s['main'])
    d.rectangle((12, 13 + y, 13, 22), fill=s['dark'])
    d.rectangle((18, 14 + y, 19, 18 + y), fill=s['light'])
    d.rectangle((12, 19, 20, 19), fill=LEATHER)
    # head with a soft cap in the side's colour
    d.rectangle((13, 6 + y, 19, 12 + y), fill=SKIN)
    d.rectangle((13, 10 + y, 14, 12 + y), fill=SKIN_D)
    d.point((18, 8 + y), hexc('201810'))
    d.rectangle((12, 4 + y, 19, 6 + y), fill=s['main'])
    d.rectangle((12, 4 + y, 15, 5 + y), fill=s['light'])
    d.rectangle((11, 6 + y, 13, 9 + y), fill=HAIR)
    # spear held levelled forward; the tip stays out of the number corner
    d.line((6, 25, 25, 13 + y), fill=WOOD)
    d.line((25, 12 + y, 30, 9 + y), fill=METAL, width=2)
    d.line((26, 12 + y, 30, 10 + y), fill=METAL_L)
    d.point((24, 13 + y), METAL_D)
    d.rectangle((20, 15 + y, 22, 17 + y), fill=SKIN)  # hand on the shaft
    return shadow(outline(img))


def sprite_swordsman(side, phase):
    s = SIDES[side]
    img = Image.new('RGBA', (T, T))
    d = ImageDraw.Draw(img)
    bob = 1 if phase else 0
    legs(d, phase, s['dark'], LEATHER)
    y = bob
    # mail shirt under a coloured tabard
    d.rectangle((11, 13 + y, 21, 22), fill=METAL_D)
    d.rectangle((13, 13 + y, 20, 22), fill=s['main'])
    d.rectangle((18, 14 + y, 19, 20), fill=s['light'])
    d.rectangle((13, 19, 20, 19), fill=LEATHER)
    # round helmet with a nasal guard
    d.rectangle((13, 6 + y, 19, 12 + y), fill=SKIN)
    d.point((18, 9 + y), hexc('201810'))
    d.pieslice((12, 2 + y, 20, 12 + y), 180, 360, fill=METAL)
    d.line((13, 4 + y, 16, 3 + y), fill=METAL_L)
    d.rectangle((18, 7 + y, 18, 10 + y), fill=METAL_D)
    # sword raised in the front hand
    d.rectangle((24, 8 + y, 25, 18 + y), fill=METAL_L)
    d.rectangle((25, 9 + y, 25, 18 + y), fill=METAL)
    d.rectangle((22, 18 + y, 27, 19 + y), fill=hexc('c8a040'))
    d.rectangle((23, 20 + y, 25, 21 + y), fill=SKIN)
    # round shield on the back arm, in the side's colour with a boss
    d.ellipse((5, 13 + y, 14, 23 + y), fill=s['dark'])
    d.ellipse((6, 14 + y, 13, 22 + y), fill=s['main'])
    d.arc((6, 14 + y, 13, 22 + y), 150, 260, fill=s['light'])
    d.rectangle((9, 17 + y, 10, 18 + y), fill=METAL_L)
    return shadow(outline(img))


def sprite_armoured(side, phase):
    s = SIDES[side]
    img = Image.new('RGBA', (T, T))
    d = ImageDraw.Draw(img)
    bob = 1 if phase else 0
    legs(d, phase, METAL_D, hexc('3a3e48'))
    y = bob
    # broad plate body with a coloured tabard stripe
    d.rectangle((10, 12 + y, 22, 22), fill=METAL)
    d.rectangle((10, 12 + y, 11, 22), fill=METAL_D)
    d.rectangle((20, 13 + y, 21, 17 + y), fill=METAL_L)
    d.rectangle((14, 13 + y, 18, 22), fill=s['main'])
    d.rectangle((9, 12 + y, 12, 14 + y), fill=METAL_L)  # pauldron
    d.rectangle((20, 12 + y, 23, 14 + y), fill=METAL_L)
    # closed great helm with an eye slit and a plume in the side's colour
    d.rectangle((12, 3 + y, 20, 12 + y), fill=METAL)
    d.rectangle((12, 3 + y, 13, 12 + y), fill=METAL_D)
    d.rectangle((18, 4 + y, 19, 9 + y), fill=METAL_L)
    d.rectangle((15, 7 + y, 20, 7 + y), fill=hexc('181820'))
    d.rectangle((13, 1 + y, 17, 3 + y), fill=s['light'])
    d.rectangle((11, 2 + y, 13, 5 + y), fill=s['main'])
    # tall kite shield held in front, with a white chevron
    d.polygon([(19, 13 + y), (27, 13 + y), (27, 21 + y), (23, 26 + y), (19, 21 + y)], fill=s['dark'])
    d.polygon([(20, 14 + y), (26, 14 + y), (26, 21 + y), (23, 25 + y), (20, 21 + y)], fill=s['main'])
    d.line((20, 15 + y, 20, 20 + y), fill=s['light'])
    d.line((21, 17 + y, 23, 19 + y), fill=(245, 245, 245, 255))
    d.line((23, 19 + y, 25, 17 + y), fill=(245, 245, 245, 255))
    # a mace held low in the back hand, clear of the number corner
    d.line((9, 22 + y, 6, 15 + y), fill=WOOD)
    d.rectangle((4, 12 + y, 8, 15 + y), fill=METAL_D)
    d.point((5, 13 + y), METAL_L)
    return shadow(outline(img))


def make_units():
    makers = [sprite_militia, sprite_swordsman, sprite_armoured]
    sheet = Image.new('RGBA', (6 * T, 3 * T))
    for t, mk in enumerate(makers):
        for side in (0, 1):
            for row in range(3):
                spr = mk(side, row)
                if side == 1:
                    # the computer's soldiers face left: the sides differ by
                    # direction as well as by colour
                    spr = spr.transpose(Image.FLIP_LEFT_RIGHT)
                sheet.paste(spr, ((2 * t + side) * T, row * T))
    return sheet


# ---------------------------------------------------------------- cursors


def make_cursors():
    sheet = Image.new('RGBA', (3 * T, T))
    # 0: selection, white-gold corner brackets around a see-through centre
    sel = Image.new('RGBA', (T, T))
    d = ImageDraw.Draw(sel)
    gold, white = hexc('ffd84a'), hexc('fffbe8')
    for (x, y, dx, dy) in ((1, 1, 1, 1), (30, 1, -1, 1), (1, 30, 1, -1), (30, 30, -1, -1)):
        d.line((x, y, x + 8 * dx, y), fill=gold, width=1)
        d.line((x, y + dy, x + 8 * dx, y + dy), fill=gold, width=1)
        d.line((x, y, x, y + 8 * dy), fill=gold, width=1)
        d.line((x + dx, y, x + dx, y + 8 * dy), fill=gold, width=1)
        d.point((x, y), white)
    sel = outline(sel, (30, 20, 0, 255))
    sheet.paste(sel, (0, 0))
    # 1: attackable enemy, red target brackets with ticks pointing inward
    tgt = Image.new('RGBA', (T, T))
    d = ImageDraw.Draw(tgt)
    red, pink = hexc('ff2a2a'), hexc('ffb0a0')
    for (x, y, dx, dy) in ((2, 2, 1, 1), (29, 2, -1, 1), (2, 29, 1, -1), (29, 29, -1, -1)):
        d.line((x, y, x + 6 * dx, y), fill=red)
        d.line((x, y, x, y + 6 * dy), fill=red)
        d.line((x + dx, y + dy, x + 4 * dx, y + dy), fill=red)
        d.line((x + dx, y + dy, x + dx, y + 4 * dy), fill=red)
        d.point((x, y), pink)
    for (x0, y0, x1, y1) in ((15, 0, 16, 3), (15, 28, 16, 31), (0, 15, 3, 16), (28, 15, 31, 16)):
        d.rectangle((x0, y0, x1, y1), fill=red)
    tgt = outline(tgt, (40, 0, 0, 255))
    sheet.paste(tgt, (T, 0))
    # 2: combatant marker, drawn opaque under the sprite: a glowing square
    cmb = Image.new('RGBA', (T, T))
    a = np.zeros((T, T, 4), dtype=np.uint8)
    yy, xx = np.mgrid[0:T, 0:T]
    r = np.maximum(np.abs(xx - 15.5), np.abs(yy - 15.5)) / 15.5
    col0, col1 = np.array([255, 236, 120]), np.array([232, 112, 16])
    t = np.clip(r, 0, 1)[:, :, None]
    a[:, :, :3] = (col0 * (1 - t) + col1 * t).astype(np.uint8)
    a[:, :, 3] = 255
    cmb = Image.fromarray(a, 'RGBA')
    d = ImageDraw.Draw(cmb)
    d.rectangle((0, 0, T - 1, T - 1), outline=hexc('7a2a00'))
    d.rectangle((1, 1, T - 2, T - 2), outline=hexc('ffb030'))
    sheet.paste(cmb, (2 * T, 0))
    return sheet


# ---------------------------------------------------------------- funds icon


def make_money():
    # drawn opaque on the black side panel, so its background is black
    img = Image.new('RGBA', (64, 32), (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    gold, gold_l, gold_d, rim = hexc('f0c030'), hexc('fff08a'), hexc('b07a10'), hexc('5a3a00')

    def coin_side(x, y):
        d.ellipse((x - 1, y - 1, x + 14, y + 6), fill=rim)
        d.rectangle((x, y + 2, x + 13, y + 5), fill=gold_d)
        d.ellipse((x, y, x + 13, y + 5), fill=gold)
        d.line((x + 3, y + 1, x + 9, y + 1), fill=gold_l)

    # three stacks of coins, tallest in the middle, and one coin face-on
    for bx, n in ((2, 4), (16, 6), (30, 3)):
        for k in range(n):
            coin_side(bx, 26 - 3 * k)
    x, y = 46, 12
    d.ellipse((x - 1, y - 1, x + 16, y + 16), fill=rim)
    d.ellipse((x, y, x + 15, y + 15), fill=gold_d)
    d.ellipse((x, y, x + 14, y + 14), fill=gold)
    d.ellipse((x + 3, y + 3, x + 11, y + 11), outline=gold_d)
    d.line((x + 7, y + 5, x + 7, y + 9), fill=gold_d)
    d.line((x + 3, y + 2, x + 6, y + 1), fill=gold_l)
    d.point((x + 2, y + 4), gold_l)
    return img


# ---------------------------------------------------------------- battle backgrounds

PW, PH = 320, 144


def ridge(rng, w, base, amp, waves):
    x = np.arange(w)
    h = np.full(w, float(base))
    for k in range(waves):
        f = (k + 1) * 2 * np.pi / w * rng.uniform(0.6, 1.6)
        h += amp / (k + 1) * np.sin(f * x + rng.uniform(0, 2 * np.pi))
    return h.astype(int)


def fill_below(a, heights, color, ystop=PH):
    for x, h in enumerate(heights):
        a[max(0, h):ystop, x, :3] = color[:3]


def sky(a, top, bottom, rng, bands=9):
    # banded gradient with a one-pixel dither at each step
    for y in range(PH):
        t = min(1.0, y / 90)
        k = int(t * bands) / bands
        c = np.array(top[:3]) * (1 - k) + np.array(bottom[:3]) * k
        a[y, :, :3] = c
    a[:, :, 3] = 255


def clouds(a, rng, n, color):
    img = Image.fromarray(a, 'RGBA')
    d = ImageDraw.Draw(img)
    for _ in range(n):
        cx, cy = int(rng.integers(0, PW)), int(rng.integers(8, 40))
        for k in range(4):
            ox, oy = int(rng.integers(-14, 14)), int(rng.integers(-3, 3))
            d.ellipse((cx + ox - 10, cy + oy - 4, cx + ox + 10, cy + oy + 4), fill=color)
    return np.array(img)


def ground(a, rng, y0, pal, cell=10):
    n = value_noise(rng, PW, PH - y0, cell, 2)
    n = n + (rng.random(n.shape) - 0.5) * 0.2
    idx = np.clip((n * len(pal)).astype(int), 0, len(pal) - 1)
    a[y0:, :, :3] = np.array([p[:3] for p in pal])[idx]


SKY_TOP, SKY_BOT = hexc('9cc4ec'), hexc('e8eedc')


def panel_void(rng):
    a = np.zeros((PH, PW, 4), dtype=np.uint8)
    sky(a, hexc('3a3450'), hexc('141020'), rng)
    for _ in range(60):
        x, y = int(rng.integers(0, PW)), int(rng.integers(0, 90))
        a[y, x, :3] = (200, 200, 230) if rng.random() < 0.3 else (110, 100, 150)
    fill_below(a, ridge(rng, PW, 96, 3, 3), hexc('22202e'))
    ground(a, rng, 100, [hexc('1c1a26'), hexc('24222e'), hexc('2c2a38')])
    return a


def panel_open(rng):
    a = np.zeros((PH, PW, 4), dtype=np.uint8)
    sky(a, SKY_TOP, SKY_BOT, rng)
    a = clouds(a, rng, 4, hexc('f8faf4'))
    fill_below(a, ridge(rng, PW, 62, 8, 3), hexc('8ea8b4'))
    fill_below(a, ridge(rng, PW, 74, 5, 3), hexc('6a9a5a'))
    ground(a, rng, 88, [hexc('4a8a38'), hexc('569a40'), hexc('62a848'), hexc('70b450')])
    img = Image.fromarray(a, 'RGBA')
    d = ImageDraw.Draw(img)
    for _ in range(90):
        x, y = int(rng.integers(0, PW)), int(rng.integers(92, PH))
        d.line((x, y, x + int(rng.integers(-1, 2)), y - 2), fill=hexc('3a7030'))
    for _ in range(14):
        x, y = int(rng.integers(0, PW)), int(rng.integers(100, PH))
        d.point((x, y), hexc('f4e27a') if rng.random() < 0.5 else hexc('f8f8f0'))
    return np.array(img)


def panel_forest(rng):
    a = np.zeros((PH, PW, 4), dtype=np.uint8)
    sky(a, hexc('a4c8e0'), hexc('dce8d0'), rng)
    fill_below(a, ridge(rng, PW, 60, 5, 3), hexc('6a8a7a'))
    img = Image.fromarray(a, 'RGBA')
    d = ImageDraw.Draw(img)
    # two rows of conifers, the far one hazy, the near one dark and tall
    for row, (base, hgt, col, col_l) in enumerate(((80, 30, hexc('3e6a4c'), hexc('4e7a5a')),
                                                  (94, 48, hexc('1e4a26'), hexc('2e6a34')))):
        x = -10
        while x < PW + 10:
            h = hgt + int(rng.integers(-8, 8))
            w = h // 3 + 2
            d.polygon([(x - w, base), (x, base - h), (x + w, base)], fill=col)
            d.polygon([(x - w + 2, base - 2), (x, base - h + 2), (x - 1, base - 2)], fill=col_l)
            x += int(rng.integers(8, 16)) if row == 0 else int(rng.integers(14, 24))
    a = np.array(img)
    ground(a, rng, 94, [hexc('2c4a22'), hexc('36582a'), hexc('416632'), hexc('4e5a2c')], 8)
    img = Image.fromarray(a, 'RGBA')
    d = ImageDraw.Draw(img)
    for _ in range(40):
        x, y = int(rng.integers(0, PW)), int(rng.integers(98, PH))
        d.point((x, y), hexc('6a4a2a'))
    return np.array(img)


def panel_hills(rng):
    a = np.zeros((PH, PW, 4), dtype=np.uint8)
    sky(a, SKY_TOP, hexc('f0e8d0'), rng)
    a = clouds(a, rng, 3, hexc('fbf8f0'))
    fill_below(a, ridge(rng, PW, 56, 12, 2), hexc('a0a8a0'))
    # the same olive slopes as the hills tile
    fill_below(a, ridge(rng, PW, 70, 12, 2), hexc('8e9a5a'))
    fill_below(a, ridge(rng, PW, 84, 8, 3), hexc('6e7a38'))
    ground(a, rng, 92, [hexc('5e6a30'), hexc('6a7638'), hexc('768240'), hexc('848e4a')])
    img = Image.fromarray(a, 'RGBA')
    d = ImageDraw.Draw(img)
    for _ in range(10):
        x, y = int(rng.integers(0, PW)), int(rng.integers(100, PH - 4))
        r = int(rng.integers(3, 7))
        d.ellipse((x - r, y - r // 2 - 1, x + r, y + r // 2), fill=hexc('4a4a4e'))
        d.ellipse((x - r + 1, y - r // 2 - 1, x + r - 2, y), fill=hexc('8a8a90'))
    return np.array(img)


def panel_marsh(rng):
    a = np.zeros((PH, PW, 4), dtype=np.uint8)
    sky(a, hexc('b4c4cc'), hexc('e4e4d8'), rng)
    fill_below(a, ridge(rng, PW, 70, 4, 3), hexc('8a9a8a'))
    ground(a, rng, 84, [hexc('6a5c3a'), hexc('7a6a42'), hexc('8a7a4c')])
    wet = value_noise(rng, PW, PH - 84, 24, 2)
    sub = a[84:]
    sub[wet > 0.5, :3] = hexc('5a8090')[:3]
    sub[wet > 0.6, :3] = hexc('6e96a8')[:3]
    img = Image.fromarray(a, 'RGBA')
    d = ImageDraw.Draw(img)
    for _ in range(30):
        x, y = int(rng.integers(0, PW)), int(rng.integers(86, PH))
        if wet[y - 84, x] > 0.55:
            d.line((x - 2, y, x + 2, y), fill=hexc('c8e4ee'))
        else:
            h = int(rng.integers(6, 14))
            d.line((x, y, x, y - h), fill=hexc('4a6a2a'))
            d.rectangle((x, y - h - 2, x + 1, y - h), fill=hexc('6a4420'))
    return np.array(img)


def panel_town(rng):
    a = np.zeros((PH, PW, 4), dtype=np.uint8)
    sky(a, SKY_TOP, SKY_BOT, rng)
    a = clouds(a, rng, 3, hexc('f8faf4'))
    fill_below(a, ridge(rng, PW, 66, 6, 3), hexc('8ea8b4'))
    img = Image.fromarray(a, 'RGBA')
    d = ImageDraw.Draw(img)
    # houses behind the wall, roofs in neutral slate: the picture serves
    # every owner's towns
    x = 4
    while x < PW:
        w = int(rng.integers(16, 28))
        h = int(rng.integers(10, 20))
        top = 66 - h + int(rng.integers(-4, 4))
        d.rectangle((x, top, x + w, 74), fill=hexc('d8c8a4'), outline=hexc('5a4a3a'))
        d.polygon([(x - 3, top), (x + w // 2, top - w // 2), (x + w + 3, top)],
                  fill=hexc('7a7a86'), outline=hexc('3a3a46'))
        d.rectangle((x + w // 2 - 2, top + 4, x + w // 2 + 1, top + 8), fill=hexc('3a3028'))
        x += w + int(rng.integers(4, 12))
    # towers
    for tx in (40, 160, 280):
        d.rectangle((tx - 10, 30, tx + 10, 84), fill=hexc('b4ac98'), outline=hexc('4a443a'))
        for bx in range(tx - 10, tx + 10, 6):
            d.rectangle((bx, 24, bx + 3, 30), fill=hexc('b4ac98'), outline=hexc('4a443a'))
        d.rectangle((tx - 2, 44, tx + 1, 52), fill=hexc('2a2620'))
    # the wall with battlements
    d.rectangle((0, 70, PW, 88), fill=hexc('a49c88'), outline=hexc('4a443a'))
    for bx in range(0, PW, 10):
        d.rectangle((bx, 64, bx + 5, 70), fill=hexc('a49c88'), outline=hexc('4a443a'))
    for yy in range(74, 88, 5):
        off = 0 if (yy // 5) % 2 else 6
        for bx in range(off, PW, 12):
            d.line((bx, yy, bx, yy + 4), fill=hexc('8a826e'))
        d.line((0, yy, PW, yy), fill=hexc('8a826e'))
    a = np.array(img)
    # cobbled square in front
    ground(a, rng, 88, [hexc('7a7264'), hexc('8a8272'), hexc('9a927e'), hexc('aaa08a')], 3)
    img = Image.fromarray(a, 'RGBA')
    d = ImageDraw.Draw(img)
    for yy in range(92, PH, 6):
        d.line((0, yy, PW, yy), fill=hexc('6a6254'))
    return np.array(img)


def make_backs():
    rng = np.random.default_rng(3003)
    makers = [panel_void, panel_open, panel_forest, panel_hills, panel_marsh, panel_town]
    sheet = Image.new('RGBA', (PW, PH * 6))
    for i, mk in enumerate(makers):
        a = mk(rng)
        a[:, :, 3] = 255
        sheet.paste(Image.fromarray(a, 'RGBA'), (0, i * PH))
    return sheet


# ---------------------------------------------------------------- main


def save(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # PNG without time stamps or text chunks: the same picture gives the same bytes
    img.save(path, format='PNG', optimize=True)


# ---------------------------------------------------------------- icon

ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]


def make_icon_base():
    """The menu icon at its native 32 x 32: the player's swordsman on a
    meadow, the same pixels the board shows, in a dark frame with rounded
    corners so that it sits on any panel colour."""
    rng = np.random.default_rng(4004)
    img = tile_open(rng)
    img = Image.alpha_composite(img, sprite_swordsman(0, 0))
    a = np.array(img)
    a[0, :] = a[-1, :] = a[:, 0] = a[:, -1] = (24, 20, 28, 255)
    for y, x in [(0, 0), (0, T - 1), (T - 1, 0), (T - 1, T - 1)]:
        a[y, x] = (0, 0, 0, 0)
    return Image.fromarray(a, 'RGBA')


def make_icon(size):
    """Whole multiples of the art's 32 pixels keep it crisp; the sizes in
    between are cut down from the largest, which blurs less than stretching
    pixels unevenly."""
    base = make_icon_base()
    if size % T == 0:
        return base.resize((size, size), Image.NEAREST)
    return base.resize((256, 256), Image.NEAREST).resize((size, size), Image.LANCZOS)


def main_icons(out_dir):
    for size in ICON_SIZES:
        save(make_icon(size), os.path.join(out_dir, 'zorvane2-%d.png' % size))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == '--icons':
        main_icons(sys.argv[2])
        return
    root = sys.argv[1] if len(sys.argv) > 1 else 'content'
    g = os.path.join(root, 'data', 'graphics')
    save(make_geography(), os.path.join(g, 'geography.dat'))
    save(make_units(), os.path.join(g, 'unit.dat'))
    save(make_cursors(), os.path.join(g, 'cursor.dat'))
    save(make_money(), os.path.join(g, 'money.dat'))
    save(make_backs(), os.path.join(g, 'back.dat'))


if __name__ == '__main__':
    main()
