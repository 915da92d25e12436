#!/usr/bin/python3
"""Writes the scenarios: mapnum.txt and map<N>.txt / unit<N>.txt for each
battle, 24 lines of 24 digits ending in CR LF, and checks each one against
the rules the game relies on before writing anything.

Usage: gen_scenarios.py CONTENT_DIR
"""
import os
import sys
from collections import deque

import numpy as np

N = 24
# Authoring letters for the terrain codes.
CODE = {'o': 0, '.': 1, 'f': 2, 'h': 3, 'm': 4, '#': 5, 'n': 6, 'P': 7, 'C': 8}
# Authoring letters for units: lower case the player's, upper case the CPU's.
UNIT = {'a': 1, 's': 3, 'k': 5, 'A': 2, 'S': 4, 'K': 6}
PASSABLE = {1, 2, 3, 4, 6, 7, 8}


class Scenario:
    def __init__(self, name, seed):
        self.name = name
        self.g = [['.'] * N for _ in range(N)]
        self.units = {}
        self.rng = np.random.default_rng(seed)

    def put(self, ch, *cells):
        for x, y in cells:
            if 0 <= x < N and 0 <= y < N:
                self.g[y][x] = ch

    def rect(self, ch, x0, y0, x1, y1):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(ch, (x, y))

    def blob(self, ch, cx, cy, r):
        """A ragged patch: a disc whose rim is roughened by the seed."""
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d <= r - 0.3 + self.rng.random() * 0.9:
                    self.put(ch, (x, y))

    def path(self, ch, pts, width=1):
        """Cells along a polyline, for rivers and ridges."""
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            steps = max(abs(x1 - x0), abs(y1 - y0))
            for i in range(steps + 1):
                x = round(x0 + (x1 - x0) * i / steps)
                y = round(y0 + (y1 - y0) * i / steps)
                for k in range(width):
                    self.put(ch, (x + k, y))

    def river(self, ch, pts, width):
        """A north-south band with no gaps: one run of cells per row, its
        left edge following the polyline."""
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            for y in range(y0, y1 + 1):
                x = round(x0 + (x1 - x0) * (y - y0) / (y1 - y0))
                for k in range(width):
                    self.put(ch, (x + k, y))
                if y > y0:
                    # where the band shifts sideways, widen it by the step so
                    # that the water stays joined from row to row
                    px = round(x0 + (x1 - x0) * (y - 1 - y0) / (y1 - y0))
                    for xx in range(min(px, x), max(px, x)):
                        self.put(ch, (xx + (width if x > px else 0), y))

    def unit(self, ch, *cells):
        for x, y in cells:
            self.units[(x, y)] = ch

    def map_digits(self):
        return [''.join(str(CODE[c]) for c in row) for row in self.g]

    def unit_digits(self):
        return [''.join(str(UNIT[self.units[(x, y)]]) if (x, y) in self.units else '0'
                        for x in range(N)) for y in range(N)]


# ------------------------------------------------------------------ checks


def flood(terrain, starts):
    """Cells reachable over passable terrain, stepping only to the four
    edge neighbours: stricter than the game's eight, so a route never
    depends on squeezing between two diagonal walls."""
    seen = set()
    q = deque(s for s in starts if terrain[s[1]][s[0]] in PASSABLE)
    seen.update(q)
    while q:
        x, y = q.popleft()
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            nx, ny = x + dx, y + dy
            if 0 <= nx < N and 0 <= ny < N and (nx, ny) not in seen and terrain[ny][nx] in PASSABLE:
                seen.add((nx, ny))
                q.append((nx, ny))
    return seen


def check(s, used_codes):
    m = s.map_digits()
    u = s.unit_digits()
    assert len(m) == N and all(len(r) == N and r.isdigit() for r in m), s.name
    assert len(u) == N and all(len(r) == N and r.isdigit() for r in u), s.name
    terrain = [[int(c) for c in r] for r in m]
    units = [[int(c) for c in r] for r in u]
    assert all(0 <= c <= 8 for r in terrain for c in r), s.name
    assert all(0 <= c <= 6 for r in units for c in r), s.name
    towns = {code: [(x, y) for y in range(N) for x in range(N) if terrain[y][x] == code]
             for code in (6, 7, 8)}
    assert towns[7] and towns[8], '%s: each side needs a town' % s.name
    side_cells = {0: [], 1: []}
    for y in range(N):
        for x in range(N):
            v = units[y][x]
            if not v:
                continue
            side = 0 if v % 2 else 1
            t = terrain[y][x]
            assert t in PASSABLE, '%s: unit at %d,%d on impassable %d' % (s.name, x, y, t)
            # a unit on a neutral or enemy town would leave it without taking
            # it, and enemy reinforcements could land on the same cell
            assert t != 6, '%s: unit at %d,%d on a neutral town' % (s.name, x, y)
            assert t != (8 if side == 0 else 7), '%s: unit at %d,%d on an enemy town' % (s.name, x, y)
            side_cells[side].append((x, y))
    for side in (0, 1):
        assert 1 <= len(side_cells[side]) <= 36, '%s: side %d has %d units' % (s.name, side, len(side_cells[side]))
    every_town = towns[6] + towns[7] + towns[8]
    for side, own in ((0, 7), (1, 8)):
        for start in side_cells[side] + towns[own]:
            reach = flood(terrain, [start])
            missing = [t for t in every_town if t not in reach]
            assert not missing, '%s: from %s side %d cannot reach towns %s' % (s.name, start, side, missing)
    used_codes.update(c for r in terrain for c in r)
    return m, u, towns, side_cells


# ------------------------------------------------------------------ the battles


def open_field():
    """A wide meadow: a gentle first battle with more soldiers than the enemy."""
    s = Scenario('open field', 11)
    s.blob('f', 6, 3, 2)
    s.blob('f', 16, 4, 2)
    s.blob('f', 9, 19, 2)
    s.blob('f', 18, 16, 2)
    s.blob('h', 12, 9, 1)
    s.blob('h', 5, 14, 1)
    s.blob('h', 19, 10, 1)
    s.blob('m', 12, 14, 2)
    s.rect('#', 12, 1, 13, 2)
    s.put('#', (11, 21), (12, 21), (12, 22))
    s.put('P', (2, 4), (2, 11), (2, 18))
    s.put('C', (21, 5), (21, 18))
    s.put('n', (7, 9), (12, 5), (11, 18), (16, 12))
    s.unit('a', (3, 3), (3, 5), (3, 10), (3, 12), (3, 17))
    s.unit('s', (4, 4), (4, 11), (4, 18))
    s.unit('k', (2, 11))
    s.unit('A', (20, 5), (20, 18))
    s.unit('S', (21, 6), (21, 17))
    return s


def river_fords():
    """A broad, muddy river splits the field. Wading is slow and leaves a
    soldier exposed; three stony fords and rapids between rocks."""
    s = Scenario('river with fords', 22)
    river = [(10, 0), (11, 4), (10, 8), (12, 12), (11, 16), (12, 20), (11, 23)]
    s.river('m', river, 3)
    for y in (0, 1, 8, 9, 16):
        for x in range(N):
            if s.g[y][x] == 'm':
                s.g[y][x] = '#'
    for y in (4, 12, 20):
        for x in range(N):
            if s.g[y][x] == 'm':
                s.g[y][x] = '.'
    s.put('n', (13, 12)) if s.g[12][13] == '.' else None
    s.blob('f', 7, 3, 2)
    s.blob('f', 16, 5, 2)
    s.blob('f', 7, 13, 1)
    s.blob('f', 17, 11, 2)
    s.blob('h', 8, 20, 1)
    s.blob('h', 16, 19, 1)
    s.put('P', (1, 3), (2, 12), (1, 20))
    s.put('C', (22, 3), (21, 12), (22, 20))
    s.put('n', (6, 8), (17, 8), (5, 17), (18, 16))
    s.unit('a', (3, 3), (3, 12), (3, 20))
    s.unit('s', (4, 4), (4, 11), (4, 13), (4, 19))
    s.unit('k', (2, 4), (2, 19))
    s.unit('A', (20, 3), (20, 12), (20, 20))
    s.unit('S', (19, 4), (19, 11), (19, 19))
    s.unit('K', (21, 4), (21, 20))
    return s


def mountain_passes():
    """Two armies on either side of a range, crossing by three passes."""
    s = Scenario('mountain passes', 33)
    s.rect('#', 10, 0, 13, 23)
    s.rect('#', 4, 6, 6, 7)
    s.rect('#', 17, 15, 19, 16)
    # the passes, each guarded by broken ground at its mouths
    s.rect('.', 10, 3, 13, 4)
    s.rect('.', 10, 11, 13, 12)
    s.rect('.', 10, 19, 13, 20)
    s.put('h', (9, 3), (9, 4), (14, 3), (14, 4), (10, 19), (13, 20))
    s.put('f', (9, 11), (14, 12), (9, 20), (14, 19), (9, 12), (14, 11))
    s.put('n', (11, 12))
    s.blob('f', 3, 17, 2)
    s.blob('f', 20, 7, 2)
    s.blob('h', 6, 11, 1)
    s.blob('h', 17, 12, 1)
    s.blob('m', 7, 21, 1)
    s.blob('m', 17, 2, 1)
    s.put('P', (2, 2), (2, 12), (3, 21))
    s.put('C', (21, 2), (21, 12), (20, 21))
    s.put('n', (7, 4), (16, 4), (7, 16), (16, 20))
    s.unit('a', (3, 2), (3, 12), (4, 21))
    s.unit('s', (3, 3), (3, 11), (3, 13), (4, 20))
    s.unit('k', (2, 3), (2, 13), (3, 22))
    s.unit('A', (20, 2), (20, 12), (19, 21))
    s.unit('S', (20, 3), (20, 11), (20, 13), (19, 20))
    s.unit('K', (21, 3), (21, 13), (20, 22))
    return s


def fortress():
    """The enemy holds a walled stronghold of four towns behind a muddy moat,
    entered through two gates."""
    s = Scenario('fortress', 44)
    s.rect('#', 13, 5, 22, 18)
    s.rect('.', 14, 6, 21, 17)
    s.blob('h', 17, 11, 1)
    s.rect('f', 20, 7, 21, 8)
    s.rect('f', 20, 15, 21, 16)
    # gates on the west wall, each with rubble (hills) just inside
    s.put('.', (13, 8), (13, 15))
    s.put('h', (14, 8), (14, 15))
    # the moat before the west wall, crossed by causeways to the gates
    s.rect('m', 10, 4, 11, 19)
    s.put('.', (10, 8), (11, 8), (10, 15), (11, 15))
    s.blob('f', 5, 5, 2)
    s.blob('f', 6, 18, 2)
    s.blob('h', 7, 11, 1)
    s.blob('m', 18, 21, 1)
    s.blob('f', 17, 2, 1)
    s.put('P', (1, 4), (2, 11), (1, 19))
    s.put('C', (16, 8), (19, 10), (16, 15), (19, 13))
    s.put('n', (8, 2), (8, 21), (21, 2), (21, 21), (5, 12))
    s.unit('a', (2, 4), (3, 11), (2, 19), (4, 5))
    s.unit('s', (3, 3), (3, 10), (3, 12), (3, 19), (4, 8))
    s.unit('k', (2, 5), (4, 14), (3, 18))
    s.unit('A', (15, 7), (15, 16))
    s.unit('S', (16, 9), (19, 11), (16, 14), (19, 12))
    s.unit('K', (15, 8), (15, 15), (18, 11))
    return s


def many_towns():
    """A rich province of fourteen free towns: whoever gathers them faster
    buys the larger army."""
    s = Scenario('many neutral towns', 55)
    for cx, cy, r, ch in ((5, 8, 1, 'f'), (18, 15, 1, 'f'), (11, 4, 1, 'h'), (12, 19, 1, 'h'),
                          (8, 15, 1, 'm'), (15, 8, 1, 'm'), (20, 5, 1, 'f'), (3, 18, 1, 'f')):
        s.blob(ch, cx, cy, r)
    s.put('#', (11, 11), (12, 12), (12, 11), (11, 12))
    s.put('#', (2, 13), (21, 10))
    s.put('P', (1, 1), (1, 22))
    s.put('C', (22, 1), (22, 22))
    s.put('n', (5, 4), (9, 2), (14, 2), (18, 4), (3, 10), (8, 9), (15, 10), (20, 13),
          (6, 14), (10, 16), (16, 15), (19, 19), (8, 21), (14, 21))
    s.unit('a', (2, 1), (2, 22), (1, 2))
    s.unit('s', (2, 2), (2, 21), (1, 21))
    s.unit('k', (3, 3))
    s.unit('A', (21, 1), (21, 22), (22, 2), (22, 21))
    s.unit('S', (21, 2), (21, 21), (20, 20))
    s.unit('K', (20, 3), (21, 20))
    return s


def uphill():
    """The enemy sits on wooded heights to the north behind a line of cliffs;
    the player climbs from the boggy valley by three ramps."""
    s = Scenario('uphill fight', 66)
    s.rect('h', 0, 0, 23, 8)
    s.blob('f', 4, 3, 2)
    s.blob('f', 12, 2, 2)
    s.blob('f', 19, 4, 2)
    s.rect('#', 0, 9, 23, 10)
    for x0 in (3, 11, 19):
        s.rect('h', x0, 9, x0 + 1, 10)
    # the valley floor below the cliffs is bare and wet: no cover at all
    s.rect('m', 0, 11, 23, 13)
    s.put('.', (4, 11), (12, 12), (20, 13))
    s.blob('f', 5, 19, 2)
    s.blob('f', 17, 20, 1)
    s.blob('h', 11, 17, 1)
    s.put('#', (0, 16), (1, 16), (23, 17), (22, 17))
    s.put('C', (3, 1), (11, 5), (20, 1), (7, 7), (16, 7))
    s.put('n', (6, 12), (17, 12), (1, 5), (22, 6))
    s.put('P', (3, 21), (12, 22), (20, 21))
    s.unit('a', (2, 21), (4, 21), (11, 22), (19, 21), (21, 21))
    s.unit('s', (3, 20), (12, 21), (13, 22), (20, 20), (10, 20))
    s.unit('k', (3, 22), (12, 20), (20, 22))
    s.unit('A', (4, 1), (12, 5), (19, 1))
    s.unit('S', (3, 2), (10, 5), (20, 2), (15, 7))
    s.unit('K', (4, 2), (11, 6), (21, 1), (17, 7))
    return s


SCENARIOS = [open_field, river_fords, mountain_passes, fortress, many_towns, uphill]

# What map selection shows of each, in every language the game has: a name
# of one panel line and a description of a few (the game's tests measure
# them against the panel). The numbers are the ones check() prints.
NAMES = [
    {'ja': ('平原の初陣', '広い草原での最初の戦い。自軍9部隊に敵は4部隊。中立の街が4つある。'),
     'en': ('Open Field', 'A first battle on a wide meadow: your 9 units against 4, with 4 neutral towns to take.')},
    {'ja': ('浅瀬の川', '泥の大河が戦場を二つに分ける。浅瀬は3か所、川の中は遅く守りもない。9部隊対8部隊。'),
     'en': ('River with Fords', 'A wide muddy river splits the field. Three fords cross it; wading is slow and exposed. 9 units against 8.')},
    {'ja': ('山越えの峠', '南北に連なる山脈を3つの峠が横切る。中央の峠には中立の街。10部隊同士の戦い。'),
     'en': ('Mountain Passes', 'A mountain range crossed by three passes, a neutral town in the middle one. 10 units a side.')},
    {'ja': ('城塞攻め', '敵は堀と城壁の奥に4つの街を持つ。門は西に2つ。12部隊で9部隊の守りを破れ。'),
     'en': ('The Fortress', 'Four enemy towns behind a moat and walls, two gates in the west. Break 9 defenders with 12 units.')},
    {'ja': ('街の奪い合い', '14の中立の街が散らばる豊かな土地。早く集めた側が大軍を買える。7部隊対9部隊。'),
     'en': ('Race for Towns', 'Fourteen free towns in a rich land: whoever gathers them first buys the larger army. 7 units against 9.')},
    {'ja': ('丘の上の敵', '敵は崖の上の森と丘に5つの街を持つ。沼の谷から3本の坂を登って攻めよ。13部隊対11部隊。'),
     'en': ('Uphill Fight', 'The enemy holds 5 towns on wooded heights above cliffs. Climb from the marshy valley by three ramps. 13 against 11.')},
]
assert len(NAMES) == len(SCENARIOS)


def write_lines(path, lines, encoding='ascii'):
    with open(path, 'wb') as f:
        f.write(b''.join(l.encode(encoding) + b'\r\n' for l in lines))


def names_lines(names):
    """The names file beside a scenario's two files (read by game/scenario_names.cpp)."""
    lines = ['# ZORVANE 2 scenario names: LANG.name and LANG.about (UTF-8)']
    for lang in ('ja', 'en'):
        name, about = names[lang]
        lines += ['%s.name=%s' % (lang, name), '%s.about=%s' % (lang, about)]
    return lines


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else 'content'
    used = set()
    made = []
    for n, make in enumerate(SCENARIOS, start=1):
        s = make()
        m, u, towns, units = check(s, used)
        made.append((n, m, u))
        print('map%d %-20s towns P%d C%d N%d  units P%d C%d' % (
            n, s.name, len(towns[7]), len(towns[8]), len(towns[6]), len(units[0]), len(units[1])))
    # every code with a role in the rules appears somewhere. The void code is
    # not one: it draws no tile, so inside a map it reads as a missing one,
    # and impassable ground is the mountain code.
    assert used >= set(range(1, 9)), 'terrain codes never used: %s' % (set(range(1, 9)) - used)
    assert 0 not in used, 'void cells in a shipped map'

    for n, m, u in made:
        write_lines(os.path.join(root, 'map%d.txt' % n), m)
        write_lines(os.path.join(root, 'unit%d.txt' % n), u)
        write_lines(os.path.join(root, 'names%d.txt' % n), names_lines(NAMES[n - 1]), 'utf-8')
    write_lines(os.path.join(root, 'mapnum.txt'), [str(len(made))])


if __name__ == '__main__':
    main()
