#!/usr/bin/python3
"""Renders every tile, sprite, cursor, icon and battle panel of the content
into one PNG for looking at, enlarged, on a checkerboard that shows where
sprites are transparent; optionally also a whole scenario board as the game
would draw it. Nothing it writes belongs in the repository.

Usage: contact_sheet.py CONTENT_DIR OUT.png [--board N OUT_BOARD.png]
"""
import os
import sys

from PIL import Image, ImageDraw

T = 32


def checker(w, h, a=(70, 70, 80, 255), b=(100, 100, 110, 255), s=4):
    img = Image.new('RGBA', (w, h), a)
    d = ImageDraw.Draw(img)
    for y in range(0, h, s):
        for x in range((y // s % 2) * s, w, 2 * s):
            d.rectangle((x, y, x + s - 1, y + s - 1), fill=b)
    return img


def tiles(img, cols, rows, tw, th):
    return [img.crop((c * tw, r * th, c * tw + tw, r * th + th)) for r in range(rows) for c in range(cols)]


def up(img, k):
    return img.resize((img.width * k, img.height * k), Image.NEAREST)


def board(content, n):
    g = os.path.join(content, 'data', 'graphics')
    geo = tiles(Image.open(os.path.join(g, 'geography.dat')).convert('RGBA'), 9, 2, T, T)
    spr = tiles(Image.open(os.path.join(g, 'unit.dat')).convert('RGBA'), 6, 3, T, T)
    with open(os.path.join(content, 'map%d.txt' % n), newline='') as f:
        rows_m = f.read().split('\r\n')
    with open(os.path.join(content, 'unit%d.txt' % n), newline='') as f:
        rows_u = f.read().split('\r\n')
    out = Image.new('RGBA', (24 * T, 24 * T), (0, 0, 0, 255))
    d = ImageDraw.Draw(out)
    for y in range(24):
        for x in range(24):
            c = int(rows_m[y][x])
            if c:
                out.paste(geo[c], (x * T, y * T))
    for y in range(24):
        for x in range(24):
            u = int(rows_u[y][x])
            if u:
                t, side = (u - 1) // 2, (u - 1) % 2
                s = spr[2 * t + side]
                out.alpha_composite(s, (x * T, y * T))
                hp = (6, 8, 10)[t]
                d.text((x * T + 1, y * T), str(hp), fill=(255, 255, 255, 255))
    return out


def main():
    content, out_path = sys.argv[1], sys.argv[2]
    g = os.path.join(content, 'data', 'graphics')
    geo = Image.open(os.path.join(g, 'geography.dat')).convert('RGBA')
    uni = Image.open(os.path.join(g, 'unit.dat')).convert('RGBA')
    cur = Image.open(os.path.join(g, 'cursor.dat')).convert('RGBA')
    mon = Image.open(os.path.join(g, 'money.dat')).convert('RGBA')
    bak = Image.open(os.path.join(g, 'back.dat')).convert('RGBA')

    k = 3
    sheet = Image.new('RGBA', (1400, 1900), (30, 30, 36, 255))
    d = ImageDraw.Draw(sheet)
    y = 10
    d.text((10, y), 'terrain (row 0 plain, row 1 shaded), x3', fill='white')
    y += 16
    sheet.paste(up(geo, k), (10, y))
    y += geo.height * k + 16
    d.text((10, y), 'units on checker and on grass, x3', fill='white')
    y += 16
    bg = checker(uni.width, uni.height)
    bg.alpha_composite(uni)
    sheet.paste(up(bg, k), (10, y))
    grass = Image.new('RGBA', uni.size)
    for r in range(3):
        for c in range(6):
            grass.paste(geo.crop((T, 0, 2 * T, T)), (c * T, r * T))
    grass.alpha_composite(uni)
    gd = ImageDraw.Draw(grass)
    for r in range(3):
        for c in range(6):
            gd.text((c * T + 1, r * T), '10', fill='white')
    sheet.paste(up(grass, k), (10 + uni.width * k + 20, y))
    y += uni.height * k + 16
    d.text((10, y), 'cursors: on checker / over a unit on grass (the marker drawn opaque first), x3', fill='white')
    y += 16
    bg = checker(cur.width, cur.height)
    bg.alpha_composite(cur)
    sheet.paste(up(bg, k), (10, y))
    demo = Image.new('RGBA', (3 * T, T))
    for c in range(2):
        demo.paste(geo.crop((T, 0, 2 * T, T)), (c * T, 0))
    demo.paste(cur.crop((2 * T, 0, 3 * T, T)), (2 * T, 0))
    demo.alpha_composite(uni.crop((2 * T, 0, 3 * T, T)), (0, 0))
    demo.alpha_composite(cur.crop((0, 0, T, T)), (0, 0))
    demo.alpha_composite(uni.crop((T, 0, 2 * T, T)), (T, 0))
    demo.alpha_composite(cur.crop((T, 0, 2 * T, T)), (T, 0))
    demo.alpha_composite(uni.crop((4 * T, 0, 5 * T, T)), (2 * T, 0))
    sheet.paste(up(demo, k), (10 + cur.width * k + 20, y))
    sheet.paste(up(mon, k), (10 + 2 * (cur.width * k + 20), y))
    y += T * k + 16
    d.text((10, y), 'battle panels 0..5 (x1, in pairs as the battle shows them, sprites at their start)', fill='white')
    y += 16
    for i in range(6):
        p = bak.crop((0, i * 144, 320, (i + 1) * 144))
        px = 10 + (i % 2) * 330
        py = y + (i // 2) * 154
        sheet.paste(p, (px, py))
        sheet.alpha_composite(uni.crop((0, 0, T, T)), (px + 224, py + 64))
        sheet.alpha_composite(uni.crop((3 * T, 0, 4 * T, T)), (px + 56 + 64, py + 64))
        d.text((px + 208, py + 10), 'Attack' if i % 2 == 0 else '', fill=(0, 0, 255, 255))
        d.text((px + 32, py + 10), 'Defence' if i % 2 else '', fill=(255, 0, 0, 255))
    y += 3 * 154
    sheet = sheet.crop((0, 0, 1400, y + 10))
    sheet.save(out_path)
    if len(sys.argv) >= 5 and sys.argv[3] == '--board':
        board(content, int(sys.argv[4])).save(sys.argv[5])


if __name__ == '__main__':
    main()
