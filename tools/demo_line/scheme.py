"""The console bitmap, the sprite sheet and the clock image of the demo line, and the placement of
the stations on the two views of the scheme.

All pictures are 16-colour images in the palette layout of the scheme (PALETTE). Lamps are solid
rectangles of the lamp-off grey inside black outlines, so lighting a lamp only recolours its box.
`compose()` re-enacts the composition of the scheme from these pictures for a view and is used by
`check_views()` to prove that every lamp can be measured where the data file says it is, that
nothing overlaps and that the bottom strip of the console buttons stays free.
"""

# Palette entries.
BLACK, BG, BG_B, GREY, GREY_B, GREY_G = 0, 1, 2, 3, 4, 5
AQUA = 15
LAMP_COLOURS = {GREY, 6, 9, 12}


def _blend(a, b):
    return tuple(round((x + y) / 2) for x, y in zip(a, b))


def palette(bg=(80, 128, 80)):
    """(r, g, b) of the 16 entries, the background at 100 % brightness."""
    black = (0, 0, 0)
    grey, yellow, red, green = (64, 64, 64), (255, 255, 128), (255, 0, 0), (0, 255, 0)
    p = [black, bg, _blend(bg, black)]
    for c in (grey, yellow, red, green):
        p += [c, _blend(c, black), _blend(c, bg)]
    p.append((0, 255, 255))
    return p


PALETTE = palette()


class Canvas:
    def __init__(self, w, h, fill=BG):
        self.w, self.h = w, h
        self.px = bytearray([fill]) * (w * h)

    def get(self, x, y):
        return self.px[y * self.w + x]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.px[y * self.w + x] = c

    def blit(self, src, sx0, sy0, sx1, sy1, dx, dy):
        for y in range(sy0, sy1 + 1):
            for x in range(sx0, sx1 + 1):
                if 0 <= x < src.w and 0 <= y < src.h:
                    self.set(dx + x - sx0, dy + y - sy0, src.get(x, y))


# ---------------------------------------------------------------------------------------------------
# Glyphs: the station names (5 x 7) and the small digits of the station numbers (4 x 6).
# ---------------------------------------------------------------------------------------------------
FONT = {
    "А": ".###.|#...#|#...#|#####|#...#|#...#|#...#",
    "В": "####.|#...#|#...#|####.|#...#|#...#|####.",
    "Г": "#####|#....|#....|#....|#....|#....|#....",
    "Е": "#####|#....|#....|####.|#....|#....|#####",
    "И": "#...#|#...#|#..##|#.#.#|##..#|#...#|#...#",
    "Й": ".#.#.|#...#|#..##|#.#.#|##..#|#...#|#...#",
    "К": "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#",
    "Л": "..###|.#..#|.#..#|.#..#|.#..#|.#..#|#...#",
    "М": "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#",
    "Н": "#...#|#...#|#...#|#####|#...#|#...#|#...#",
    "О": ".###.|#...#|#...#|#...#|#...#|#...#|.###.",
    "П": "#####|#...#|#...#|#...#|#...#|#...#|#...#",
    "Р": "####.|#...#|#...#|####.|#....|#....|#....",
    "С": ".###.|#...#|#....|#....|#....|#...#|.###.",
    "Т": "#####|..#..|..#..|..#..|..#..|..#..|..#..",
    "У": "#...#|#...#|#...#|.####|....#|#...#|.###.",
    "Ч": "#...#|#...#|#...#|.####|....#|....#|....#",
    "Ь": "#....|#....|#....|####.|#...#|#...#|####.",
    "Я": ".####|#...#|#...#|.####|..#.#|.#..#|#...#",
    "I": "###|.#.|.#.|.#.|.#.|.#.|###",
    "-": "....|....|....|####|....|....|....",
    " ": "..|..|..|..|..|..|..",
}
DIGITS = {
    "0": "####|#..#|#..#|#..#|#..#|####", "1": ".#|##|.#|.#|.#|.#",
    "2": "####|...#|####|#...|#...|####", "3": "####|...#|.###|...#|...#|####",
    "4": "#..#|#..#|####|...#|...#|...#", "5": "####|#...|####|...#|...#|####",
    "6": "####|#...|####|#..#|#..#|####", "7": "####|...#|..#.|.#..|.#..|.#..",
    "8": "####|#..#|####|#..#|#..#|####", "9": "####|#..#|####|...#|...#|####",
}

# The small glyphs of the track numbers beside the tracks (6 rows): the digits, "I" and "A".
TRACK_GLYPHS = dict(DIGITS, I="###|.#.|.#.|.#.|.#.|###", A=".##.|#..#|#..#|####|#..#|#..#")


def label_width(text):
    return sum(len(TRACK_GLYPHS[ch].split("|")[0]) for ch in text) + len(text) - 1


def name_strip(text):
    """The strip of a station name: 9 rows, grey letters on black, 1 pixel margins."""
    glyphs = [FONT[ch].split("|") for ch in text]
    width = sum(len(g[0]) for g in glyphs) + (len(glyphs) - 1) + 2
    c = Canvas(width, 9, BLACK)
    x = 1
    for g in glyphs:
        for r, row in enumerate(g):
            for i, ch in enumerate(row):
                if ch == "#":
                    c.set(x + i, r + 1, GREY)
        x += len(g[0]) + 1
    return c


# ---------------------------------------------------------------------------------------------------
# Station fragments.
# ---------------------------------------------------------------------------------------------------
def item_extent(it):
    """(x0, y0, x1, y1) covered by a drawing item, outline included."""
    k = it[0]
    if k == "bar":
        return it[1], it[3] - 2, it[2], it[3] + 2
    if k == "h":
        return it[2], it[4] - 1, it[2] + it[3] - 1, it[4] + 1
    if k == "v":
        return it[2] - 1, it[3] - 1, it[2] + 3, it[4] + 1
    if k == "vbar":
        return it[1] - 1, it[2], it[1] + 3, it[3]
    if k == "sig":
        x, y, up = it[2], it[3], it[4]
        y0 = y - 9 if up else y + 5
        return x - 1, y0, x + 5, y0 + 4
    if k == "stop":
        return it[1] - 1, it[2] - 4, it[1] + 1, it[2] + 4
    if k == "label":
        # Six rows ending one row above the bar over track y, centred on x.
        x0 = it[2] - label_width(it[1]) // 2
        return x0, it[3] - 8, x0 + label_width(it[1]) - 1, it[3] - 3
    raise ValueError(k)


def draw_fragment(st):
    """Draws a station's fragment. Returns (canvas, top, lamps) with lamps: number -> (x, y, code)
    in fragment coordinates (y relative to the canvas top)."""
    ext = [item_extent(it) for it in st.items]
    x0 = min(e[0] for e in ext)
    y0 = min(e[1] for e in ext)
    x1 = max(e[2] for e in ext)
    y1 = max(e[3] for e in ext)
    assert x0 >= 0 and x1 < st.width, (st.code, x0, x1, st.width)
    top = y0 - 1
    c = Canvas(st.width, y1 - top + 2, BG)
    Y = lambda y: y - top
    lamps = {}
    # Outlines and bars first, lamps over them.
    for it in st.items:
        k = it[0]
        if k == "bar":
            c.rect(it[1], Y(it[3] - 2), it[2], Y(it[3] + 2), BLACK)
        elif k == "v":
            c.rect(it[2] - 1, Y(it[3] - 1), it[2] + 3, Y(it[4] + 1), BLACK)
        elif k == "vbar":
            c.rect(it[1] - 1, Y(it[2]), it[1] + 3, Y(it[3]), BLACK)
        elif k == "sig":
            e = item_extent(it)
            c.rect(e[0], Y(e[1]), e[2], Y(e[3]), BLACK)
            # a mast down (or up) to the bar
            mx = it[2] + 2
            if it[4]:
                c.rect(mx, Y(it[3] - 5), mx, Y(it[3] - 3), BLACK)
            else:
                c.rect(mx, Y(it[3] + 3), mx, Y(it[3] + 5), BLACK)
        elif k == "stop":
            c.rect(it[1] - 1, Y(it[2] - 4), it[1] + 1, Y(it[2] + 4), BLACK)
        elif k == "label":
            # In the unlit grey, outside every lamp's box: nothing ever lights it.
            x0, y0 = item_extent(it)[0], item_extent(it)[1]
            for ch in it[1]:
                rows = TRACK_GLYPHS[ch].split("|")
                for r, row in enumerate(rows):
                    for i, px in enumerate(row):
                        if px == "#":
                            c.set(x0 + i, Y(y0 + r), GREY)
                x0 += len(rows[0]) + 1
    for it in st.items:
        k = it[0]
        if k == "h":
            lamp, x, w, y = it[1], it[2], it[3], it[4]
            assert 3 <= w <= 44, (st.code, it)
            c.rect(x, Y(y - 1), x + w - 1, Y(y + 1), GREY)
            put_lamp(lamps, lamp, (x, Y(y - 1), w), st.code)
        elif k == "v":
            lamp, x, ya, yb = it[1], it[2], it[3], it[4]
            h = yb - ya + 1
            assert h >= 4 and h != 6, (st.code, it)
            c.rect(x, Y(ya), x + 2, Y(yb), GREY)
            put_lamp(lamps, lamp, (x, Y(ya), 200 + h), st.code)
        elif k == "sig":
            lamp, x, y, up = it[1], it[2], it[3], it[4]
            yy = y - 8 if up else y + 6
            c.rect(x, Y(yy), x + 4, Y(yy + 2), GREY)
            put_lamp(lamps, lamp, (x, Y(yy), 5), st.code)
    return c, top, lamps


def put_lamp(lamps, n, box, code):
    assert n not in lamps, f"lamp {n} drawn twice at station {code}"
    lamps[n] = box


# ---------------------------------------------------------------------------------------------------
# The sprite sheet (89 x 105) and the clock image (74 x 25).
# ---------------------------------------------------------------------------------------------------
def sprite_sheet():
    s = Canvas(89, 105, BG)
    # Digits of station numbers.
    for d, pat in DIGITS.items():
        rows = pat.split("|")
        x0 = 5 * int(d)
        for r, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch == "#":
                    s.set(x0 + i, r, BLACK)
    # Station mark: a small flag on a pole.
    s.rect(1, 46, 1, 55, BLACK)
    for i in range(6):
        s.rect(2, 46 + i, 2 + 12 - 2 * i, 46 + i, BLACK)
    # Block-section pieces on rows 37..41: joint | lamp | joint.
    s.rect(22, 37, 42, 41, BLACK)
    s.rect(23, 37, 23, 41, BG_B)
    s.rect(41, 37, 41, 41, BG_B)
    s.rect(27, 38, 37, 40, GREY)
    # Block signal marks above and below the track.
    s.rect(28, 30, 37, 30, BLACK)
    s.rect(38, 28, 42, 32, BLACK)
    s.rect(39, 29, 41, 31, BG_B)
    s.rect(27, 48, 36, 48, BLACK)
    s.rect(22, 46, 26, 50, BLACK)
    s.rect(23, 47, 25, 49, BG_B)
    # Arrow Ч (pointing left, even direction) with and without the exit-permission lamp.
    for k in range(6):
        s.rect(21 + k, 17 - k, 21 + k, 17 + k, BLACK)
    s.rect(27, 15, 39, 19, BLACK)
    s.rect(28, 16, 38, 18, GREY)
    s.rect(45, 15, 56, 19, BLACK)
    s.rect(46, 16, 56, 18, GREY)
    s.rect(48, 8, 52, 12, BLACK)
    s.rect(49, 9, 51, 11, BG_B)
    # Arrow Н (pointing right, odd direction).
    for k in range(6):
        s.rect(43 - k, 61 - k, 43 - k, 61 + k, BLACK)
    s.rect(25, 59, 37, 63, BLACK)
    s.rect(26, 60, 36, 62, GREY)
    s.rect(8, 59, 19, 63, BLACK)
    s.rect(8, 60, 18, 62, GREY)
    s.rect(11, 66, 15, 70, BLACK)
    s.rect(12, 67, 14, 69, BG_B)
    # Name plate with the lamps at its ends.
    s.rect(2, 73, 86, 86, BLACK)
    s.rect(2, 80, 12, 82, GREY)
    s.rect(76, 80, 86, 82, GREY)
    # Lamp strip (widened form), lamps every 18 pixels.
    s.rect(2, 92, 85, 101, BLACK)
    for i in range(5):
        s.rect(3 + 18 * i, 99, 13 + 18 * i, 101, GREY)
    s.set(4, 0, BG)
    return s


SPRITE = dict(
    plate=(2, 73, 86, 86), plate_left=(2, 73, 67, 86), plate_right=(21, 73, 86, 86),
    strip=(2, 92, 68, 101), strip_wide=(2, 92, 85, 101),
    short=(25, 37, 39, 41), left=(25, 37, 42, 41), right=(22, 37, 39, 41), joint=(40, 37, 42, 41),
    up_mark=(28, 28, 42, 32), low_mark=(22, 46, 36, 50), mark=(1, 46, 15, 55),
    arrow_ch=(21, 12, 41, 22), arrow_ch_p=(21, 8, 56, 22), arrow_n=(23, 56, 43, 66),
    arrow_n_p=(8, 56, 43, 70),
)

CLOCK_DIGIT_X = (0, 17, 39, 56)
SEGMENTS = [  # (x0, y0, x1, y1) inside a digit; fill points lie inside
    (6, 1, 11, 3),     # 0 top          fill (6, 2)
    (13, 4, 15, 9),    # 1 upper right  fill (14, 4)
    (13, 13, 15, 18),  # 2 lower right  fill (14, 13)
    (6, 19, 11, 21),   # 3 bottom       fill (6, 20)
    (2, 13, 4, 18),    # 4 lower left   fill (3, 13)
    (2, 4, 4, 9),      # 5 upper left   fill (3, 4)
    (6, 10, 11, 12),   # 6 middle       fill (6, 11)
]


def clock_image():
    c = Canvas(74, 25, BLACK)
    for dx in CLOCK_DIGIT_X:
        for x0, y0, x1, y1 in SEGMENTS:
            c.rect(dx + x0, y0, dx + x1, y1, GREY)
    c.rect(35, 6, 36, 7, GREY)
    c.rect(35, 14, 36, 15, GREY)
    return c


# ---------------------------------------------------------------------------------------------------
# The console bitmap: name strips at the top left, the fragments packed below.
# ---------------------------------------------------------------------------------------------------
BMP_WIDTH = 1024


class Scheme:
    """Everything positional: fragments in the console bitmap, the lamp points, the views."""

    def __init__(self, line):
        self.line = line
        self.frag = {}      # code -> dict(rect=(l, t, r, b), anchor=(ax, ay), lamps={n: (x, y, code)})
        self.bmp = None
        self.names = {}
        self.lamp_points = {}   # lamp -> (x, y, code) in bitmap coordinates
        self._pack()

    def _pack(self):
        line = self.line
        drawn = {}
        for code in sorted(line.stations):
            drawn[code] = draw_fragment(line.stations[code])
        x, y, row_h = 0, 140, 0
        place = {}
        for code in sorted(drawn):
            c = drawn[code][0]
            if x + c.w > BMP_WIDTH:
                x, y, row_h = 0, y + row_h + 8, 0
            place[code] = (x, y)
            x += c.w + 8
            row_h = max(row_h, c.h)
        height = y + row_h + 4
        bmp = Canvas(BMP_WIDTH, height, BG)
        for code in sorted(line.stations):
            strip_c = name_strip(line_scheme_name(code))
            assert strip_c.w <= 99
            bmp.blit(strip_c, 0, 0, strip_c.w - 1, 8, 0, 10 * (code - 1))
            bmp.set(strip_c.w, 10 * (code - 1), AQUA)
            self.names[code] = strip_c.w
        bmp.set(0, 9, AQUA)
        for code, (c, top, lamps) in drawn.items():
            px, py = place[code]
            bmp.blit(c, 0, 0, c.w - 1, c.h - 1, px, py)
            st = line.stations[code]
            self.frag[code] = dict(rect=(px, py, px + c.w - 1, py + c.h - 1),
                                   anchor=(px + st.width // 2, py - top), top=top, h=c.h)
            for n, (lx, ly, lc) in lamps.items():
                assert n not in self.lamp_points, n
                self.lamp_points[n] = (px + lx, py + ly, lc)
        self.bmp = bmp

    # Offsets of the points where hauls end, relative to the station's anchor.
    def exit_offset(self, code, side, key="main"):
        st = self.line.stations[code]
        ex = (st.left_exit if side == "left" else st.right_exit)[key]
        ax = st.width // 2
        if side == "left":
            return ex[0] - 1 - ax, ex[1]
        return ex[0] - ax, ex[1]


def line_scheme_name(code):
    from .line import SCHEME_NAMES
    return SCHEME_NAMES[code]


# ---------------------------------------------------------------------------------------------------
# Views: rows of stations. Each row: (anchor y, [station codes], x of the first fragment's left
# edge, x of the last fragment's right edge). Station 13 stands at the right end of its row so that
# the branch wraps from it to the left side of Ульт-Ягун.
# ---------------------------------------------------------------------------------------------------
VIEWS = [
    dict(size=(1920, 1080), clock=1820, rows=[
        (200, [1, 2, 3, 4, 5, 6], 30, 1820),
        (520, [7, 8, 9, 10, 11], 80, 1820),
        (850, [12, 13], 380, 1700),
    ]),
    dict(size=(1280, 1024), clock=1180, rows=[
        (170, [1, 2, 3], 30, 1200),
        (405, [4, 5, 6], 80, 1200),
        (650, [7, 8, 9, 10], 80, 1200),
        (880, [11, 12, 13], 80, 1180),
    ]),
]


def view_positions(scheme, view):
    """Anchor positions of every station in a view."""
    pos = {}
    for y, codes, xl, xr in view["rows"]:
        widths = [scheme.line.stations[c].width for c in codes]
        free = (xr - xl) - sum(widths)
        gap = free // max(1, len(codes) - 1) if len(codes) > 1 else 0
        x = xl
        for c, w in zip(codes, widths):
            pos[c] = (x + w // 2, y)
            x += w + gap
    return pos


def name_lift(scheme, code):
    """Lift of the name over the anchor: enough to clear the fragment's top."""
    st = scheme.line.stations[code]
    f = scheme.frag[code]
    up = -f["top"]
    if st.code in (1, 3, 5, 7, 12):
        return max(0, up - 74)
    return max(0, up - 59)
