"""Self-checks of the generated line, run on every generation.

`compose()` lays the scheme out for a view as the program does (fragments with their lamps, names,
plates, lamp strips, numbers, marks, hauls with block sections and arrows), remembering which object
drew each pixel. The checks then prove that
  - no two objects draw on the same pixel and nothing lands on the console buttons or the clock;
  - no haul fails the placement test (the program would draw it as a red line);
  - every lamp of the lamp table measures, on the composed scheme, exactly as the data file says
    (box and size code), the way the layout constructor's coordinate check measures it;
  - every lamp the composition places from the sprite sheet measures as an 11 x 3 lamp.
Any failure raises AssertionError and the generator writes nothing.
"""
from . import line as L
from . import scheme as S
from .data_file import haul_record


def r_left(n):
    return round(n / 2 - 0.1)


def r_right(n):
    return round(n / 2 + 0.1)


class Composer:
    def __init__(self, line, scheme, sprites, view, all_points):
        self.line, self.scheme, self.sp, self.view = line, scheme, sprites, view
        self.W, H = view["size"]
        self.H = H - 1
        self.c = S.Canvas(self.W, self.H, S.BG)
        self.owner = [None] * (self.W * self.H)
        self.koord = {}
        self.all_points = all_points
        self.errors = []

    def claim(self, x0, y0, x1, y1, who, src=None):
        """Marks the non-background pixels of a copied rectangle as drawn by `who`."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if not (0 <= x < self.W and 0 <= y < self.H):
                    self.errors.append(f"{who} draws outside the scheme at {x},{y}")
                    return
                v = self.c.get(x, y)
                if v == S.BG:
                    continue
                o = self.owner[y * self.W + x]
                if o is not None and o != who:
                    self.errors.append(f"{who} overlaps {o} at {x},{y}")
                    return
                self.owner[y * self.W + x] = who

    def copy_piece(self, piece, dx, dy, who, lamp=0, lpt=None):
        x1, y1, x2, y2 = S.SPRITE[piece] if isinstance(piece, str) else piece
        before = [(x, y, self.c.get(x, y)) for y in range(dy, dy + y2 - y1 + 1)
                  for x in range(dx, dx + x2 - x1 + 1) if 0 <= x < self.W and 0 <= y < self.H]
        # A sprite copy replaces the whole rectangle: it must not cover what others drew.
        for x, y, v in before:
            o = self.owner[y * self.W + x]
            if o is not None and o != who and self.sp.get(x - dx + x1, y - dy + y1) != v:
                self.errors.append(f"{who} covers {o} at {x},{y}")
                break
        self.c.blit(self.sp, x1, y1, x2, y2, dx, dy)
        self.claim(dx, dy, dx + x2 - x1, dy + y2 - y1, who)
        if lamp:
            self.koord[lamp] = (dx + lpt[0] - x1, dy + lpt[1] - y1, 11)

    def compose(self):
        line, sch, W = self.line, self.scheme, self.W
        pos = S.view_positions(sch, self.view)
        self.pos = pos
        for code in sorted(line.stations):
            st = line.stations[code]
            f = sch.frag[code]
            gx, gy = pos[code]
            l, t, r, b = f["rect"]
            ax, ay = f["anchor"]
            dx, dy = gx - ax, gy - ay
            who = f"station {code}"
            for y in range(t, b + 1):
                for x in range(l, r + 1):
                    self.c.set(x + dx, y + dy, sch.bmp.get(x, y))
            self.claim(l + dx, t + dy, r + dx, b + dy, who)
            for n, (x, y, cde) in sch.lamp_points.items():
                if l <= x <= r and t <= y <= b:
                    self.koord[n] = (x + dx, y + dy, cde)
            if st.mark:
                self.copy_piece("mark", gx - 7, gy + st.mark if st.mark < 1000 else gy + 991 - st.mark,
                           who + " mark")
            O = sch.names[code]
            L_ = S.name_lift(sch, code)
            Y = gy - L_ - 88
            K = code - 1
            wn = who + " name"
            if O < 48:
                left = gx - r_left(85)
                self.copy_piece("plate", left, Y - 4, wn)
                self.koord[8 * K] = (left + 19, Y, 47)
                right = left + 85
            else:
                left = gx - r_left(O) - 19
                self.copy_piece("plate_left", left, Y - 4, wn)
                right = gx + r_right(O) + 19
                self.copy_piece("plate_right", right - 66, Y - 4, wn)
                self.koord[8 * K] = (left + 19, Y, O)
            self.koord[8 * K + 1] = (left, Y + 3, 11)
            self.koord[8 * K + 2] = (right - 11, Y + 3, 11)
            nx = gx - r_left(O)
            for y in range(9):
                for x in range(O):
                    self.c.set(nx + x, Y + y, sch.bmp.get(x, 10 * K + y))
            if code not in L.STAFFED:
                piece = "strip_wide" if st.strip_wide else "strip"
                x1, _, x2, _ = S.SPRITE[piece]
                wdt = x2 - x1 + 1
                sl = gx - r_left(wdt)
                self.copy_piece(piece, sl, Y + 15, wn)
                for s_ in range(st.strip_wide + 4):
                    self.koord[8 * K + 3 + s_] = (sl + 1 + 18 * s_, Y + 22, 11)
            if st.km:
                digits = str(st.km)
                wdt = sum(2 if d == "1" else 4 for d in digits) + len(digits) - 1
                x = gx + r_right(wdt)
                for d in reversed(digits):
                    dw = 2 if d == "1" else 4
                    x -= dw
                    self.copy_piece((5 * int(d), 0, 5 * int(d) + dw - 1, 5), x, Y - 10, wn)
                    x -= 1
        for n in sorted(line.hauls):
            self.haul(n, pos)
        return self

    def haul(self, n, pos):
        rec, _ = haul_record(self.line, self.scheme, n)
        P = rec
        W = self.W
        who = f"haul {n}"

        def off(v):
            return v if v < 1000 else -(v - 1000)
        A = (pos[P[0]][0] + off(P[2]), pos[P[0]][1] + off(P[3]))
        B = (pos[P[1]][0] + off(P[4]), pos[P[1]][1] + off(P[5]))
        same = A[1] == B[1]
        if (same and B[0] - A[0] < 14) or (not same and A[0] < B[0]) or not (0 <= A[0] <= W) or \
                not (0 <= B[0] <= W):
            self.errors.append(f"{who} fails the placement test")
            return
        M = (round((A[0] + B[0]) / 2), A[1])
        straight = B[0] > A[0]
        c = self.c

        def bar(x0, x1, y):
            c.rect(x0, y - 2, x1, y + 2, S.BLACK)
            self.claim(x0, y - 2, x1, y + 2, who)
        if straight:
            bar(A[0], B[0], A[1])
        else:
            bar(A[0], W - 1, A[1])
            bar(0, B[0], B[1])
        n_ = P[10] - P[9] + 1
        P9, P10 = P[9], P[10]
        lp = (27, 38)
        allp = self.all_points and n_ >= 2
        if not allp:
            if n_ == 1:
                self.copy_piece("short", M[0] - 7 if straight else W - 20, (M[1] if straight else A[1]) - 2, who, P9, lp)
            elif n_ == 2:
                self.copy_piece("short", A[0], A[1] - 2, who, P9, lp)
                self.copy_piece("short", B[0] - 14, B[1] - 2, who, P10, lp)
                self.copy_piece("joint", M[0] - 1 if straight else W - 6, (M[1] if straight else A[1]) - 2, who)
            elif n_ == 3:
                self.copy_piece("left", A[0], A[1] - 2, who, P9, lp)
                self.copy_piece("right", B[0] - 17, B[1] - 2, who, P10, lp)
                self.copy_piece("short", M[0] - 7 if straight else W - 20, (M[1] if straight else A[1]) - 2, who, P9 + 1, lp)
            elif n_ == 4:
                self.copy_piece("left", A[0], A[1] - 2, who, P9, lp)
                self.copy_piece("short", A[0] + 18, A[1] - 2, who, P9 + 1, lp)
                self.copy_piece("right", B[0] - 17, B[1] - 2, who, P10, lp)
                self.copy_piece("short", B[0] - 32, B[1] - 2, who, P10 - 1, lp)
                self.copy_piece("joint", M[0] - 1 if straight else W - 6, (M[1] if straight else A[1]) - 2, who)
            else:
                self.copy_piece("left", A[0], A[1] - 2, who, P9, lp)
                self.copy_piece("left", A[0] + 18, A[1] - 2, who, P9 + 1, lp)
                self.copy_piece("right", B[0] - 17, B[1] - 2, who, P10, lp)
                self.copy_piece("right", B[0] - 35, B[1] - 2, who, P10 - 1, lp)
        else:
            up, low = P[7] != 0, P[8] != 0
            if straight and B[0] - A[0] - 11 >= 18 * n_ - 3:
                r = r_right(n_)
                shift = 9 if n_ % 2 else 0
                for i in range(n_):
                    x = M[0] + 2 + shift + 18 * (i - r)
                    last = i == n_ - 1
                    self.copy_piece("short" if last else "left", x, M[1] - 2, who, P10 if last else P9 + i, lp)
                    if up and not last:
                        self.copy_piece("up_mark", x + 3, M[1] - 11, who)
                    if low and i > 0:
                        self.copy_piece("low_mark", x - 3, M[1] + 7, who)
            elif straight:
                k = round((B[0] - A[0] - 27) / 2) // 18
                self.ends(A, B, k, k, P9, P10, up, low, who, lp)
            else:
                R = (W - A[0] - 8) // 18
                Q = (B[0] - 7) // 18
                if R + Q < n_:
                    self.ends(A, B, R, Q, P9, P10, up, low, who, lp, wrapped=True)
                else:
                    R -= (R + Q - n_) // 2
                    R = max(1, min(n_ - 1, R))
                    Q = n_ - R
                    for i in range(R):
                        self.copy_piece("left", W - 20 - 18 * i, A[1] - 2, who, P9 + R - 1 - i, lp)
                        if up:
                            self.copy_piece("up_mark", W - 17 - 18 * i, A[1] - 11, who)
                        if low and i < R - 1:
                            self.copy_piece("low_mark", W - 23 - 18 * i, A[1] + 7, who)
                    for i in range(Q):
                        piece, x = ("short", 5) if i == 0 else ("right", 2 + 18 * i)
                        self.copy_piece(piece, x, B[1] - 2, who, P10 - Q + 1 + i, lp)
                        if up and i < Q - 1:
                            self.copy_piece("up_mark", 8 + 18 * i, B[1] - 11, who)
                        if low:
                            self.copy_piece("low_mark", 2 + 18 * i, B[1] + 7, who)
        # Arrows.
        raise_ = 10 if allp else 0
        fr1 = self.scheme.line.stations[P[1]]
        fr0 = self.scheme.line.stations[P[0]]
        if P[7]:
            if straight:
                place = (M[0] - 11, M[1] - 17 - raise_)
            else:
                place = (W - 44, A[1] - 17 - raise_)
                self.copy_piece("arrow_ch", place[0], place[1], who, P[7] + 1, (28, 16))
                place = (21, B[1] - 17 - raise_)
            if fr1.razr_ch:
                self.copy_piece("arrow_ch_p", place[0], place[1] - 4, who, P[7], (28, 16))
                self.koord[fr1.razr_ch] = (place[0] + 46 - 21, place[1] - 4 + 16 - 8, 11)
            else:
                self.copy_piece("arrow_ch", place[0], place[1], who, P[7], (28, 16))
        if P[8]:
            if straight:
                place = (M[0] - 9, M[1] + 7 + raise_)
            else:
                place = (W - 42, A[1] + 7 + raise_)
                self.copy_piece("arrow_n", 23, B[1] + 7 + raise_, who, P[8] + 1, (26, 60))
            if fr0.razr_n:
                self.copy_piece("arrow_n_p", place[0] - 15, place[1], who, P[8], (26, 60))
                self.koord[fr0.razr_n] = (place[0] - 15, place[1] + 4, 11)
            else:
                self.copy_piece("arrow_n", place[0], place[1], who, P[8], (26, 60))

    def ends(self, A, B, k1, k2, P9, P10, up, low, who, lp, wrapped=False):
        for i in range(k1):
            self.copy_piece("left", A[0] + 6 + 18 * i, A[1] - 2, who, P9 + i, lp)
            if up:
                self.copy_piece("up_mark", A[0] + 9 + 18 * i, A[1] - 11, who)
            if low and i > 0:
                self.copy_piece("low_mark", A[0] + 3 + 18 * i, A[1] + 7, who)
        for i in range(k2):
            self.copy_piece("right", B[0] - 23 - 18 * i, B[1] - 2, who, P10 - i, lp)
            if up and i > 0:
                self.copy_piece("up_mark", B[0] - 17 - 18 * i, B[1] - 11, who)
            if low:
                self.copy_piece("low_mark", B[0] - 23 - 18 * i, B[1] + 7, who)


def measure(c, x, y):
    """The layout constructor's measurement at a point: the box of the lamp-coloured area and its
    size code, or None."""
    v = c.get(x, y)
    if v not in S.LAMP_COLOURS:
        return None
    seen = {(x, y)}
    todo = [(x, y)]
    while todo:
        px, py = todo.pop()
        for qx, qy in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
            if 0 <= qx < c.w and 0 <= qy < c.h and (qx, qy) not in seen and c.get(qx, qy) == v:
                seen.add((qx, qy))
                todo.append((qx, qy))
    rows = [p for p in seen if abs(p[1] - y) <= 20]     # the left and right scans
    cols = [p for p in seen if abs(p[0] - x) <= 20]     # the top and bottom scans
    left = min(p[0] for p in rows)
    right = max(p[0] for p in rows)
    top = min(p[1] for p in cols)
    bottom = max(p[1] for p in cols)
    w, h = right - left + 1, bottom - top + 1
    code = w if h <= 3 else (200 + h if w == 3 else 100 + h)
    assert code != 206
    return left, top, code, len(seen) == w * h


CLOCK_FILL = [(6, 2), (14, 4), (14, 13), (6, 20), (3, 13), (3, 4), (6, 11)]


def check_clock():
    """Each segment and each colon dot is a closed area of its own: a flood fill from its fill point
    (the 8-connected fill is the wider one) covers exactly that segment."""
    c = S.clock_image()
    seen_all = set()
    points = [(dx + x, y) for dx in S.CLOCK_DIGIT_X for x, y in CLOCK_FILL] + [(36, 7), (36, 15)]
    for x, y in points:
        v = c.get(x, y)
        assert v == S.GREY, (x, y)
        seen, todo = {(x, y)}, [(x, y)]
        while todo:
            px, py = todo.pop()
            for qx in (px - 1, px, px + 1):
                for qy in (py - 1, py, py + 1):
                    if 0 <= qx < c.w and 0 <= qy < c.h and (qx, qy) not in seen and c.get(qx, qy) == v:
                        seen.add((qx, qy))
                        todo.append((qx, qy))
        assert not (seen & seen_all), f"clock segment at {x},{y} joins another"
        seen_all |= seen
    assert len(seen_all) == sum(1 for i in range(c.w * c.h) if c.px[i] == S.GREY)


def run(line, scheme, sprites):
    check_clock()
    errors = []
    for view in S.VIEWS:
        for all_points in (False, True):
            comp = Composer(line, scheme, sprites, view, all_points).compose()
            tag = f"view {view['size']} all points {all_points}"
            errors += [f"{tag}: {e}" for e in comp.errors[:5]]
            W, H = comp.W, comp.H
            # The console buttons' strip and the clock stay free.
            for y in range(H - 90, H):
                for x in range(90, 775):
                    if comp.owner[y * W + x] is not None:
                        errors.append(f"{tag}: {comp.owner[y * W + x]} under the buttons at {x},{y}")
                        break
            cx = view["clock"] + 6
            for y in range(0, 50):
                for x in range(cx - 4, min(W, cx + 80)):
                    if comp.owner[y * W + x] is not None:
                        errors.append(f"{tag}: {comp.owner[y * W + x]} under the clock")
                        break
            # Every lamp measures as the table says.
            for n, (x, y, code) in sorted(comp.koord.items()):
                if n < 8 * L.N_ST and code == 47 or (46 <= code <= 99):
                    continue   # the name lamps are the name text itself
                m = measure(comp.c, x + 2 if code < 100 else x + 1, y + 2 if code < 100 else y + 2)
                if m is None or (m[0], m[1], m[2]) != (x, y, code) or not m[3]:
                    errors.append(f"{tag}: lamp {n} at {x},{y},{code} measures {m}")
            comp.canvas = comp.c
            run.last = comp
    assert not errors, "\n".join(errors[:40])
