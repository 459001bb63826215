"""The demo line Сургут - Нижневартовск-I with the branch to Ингуягун.

Everything the generator writes comes from this module: the station and place names, the fixed
kilometre posts, the stations (built from a few track-layout templates), the hauls with their block
sections, the throats worked by the duty officers, the approach queues, the timetable threads, the
formation plan and the train-number ranges. `build()` turns the tables into a `Line` object that the
writers of data_file.py and scheme.py read.

Conventions: direction 0 runs towards station 1 (the line coordinate rises), direction 1 towards
station 12. On the scheme direction 0 points left. Lengths of sections are in metres; line
coordinates (kilometre posts) in decimetres, as in the data file.
"""
from dataclasses import dataclass, field

# ---------------------------------------------------------------------------------------------------
# Names. Each name carries its grammatical forms stem(nominative/after "по"/after "на")suffix; "&" marks
# where the graph headers break a long name onto two lines.
# ---------------------------------------------------------------------------------------------------
NAMES = {
    1: "Нижне&вартовск(/у/)-I",
    2: "Нижне&вартовск(/у/)-II",
    3: "Мегион(/у/)",
    4: "Урьевск(ий/ому/ий)",
    5: "Лангепас(/у/)",
    6: "Чумпас(/у/)",
    7: "Ульт-Ягун(/у/)",
    8: "Вач-Ягун(/у/)",
    9: "Сурмятин(/у/)",
    10: "Почекуйк(а/е/у)",
    11: "Силинск(ий/ому/ий)",
    12: "Сургут(/у/)",
    13: "Ингуягун(/у/)",
    14: "Ноябрьск(/у/)",
    15: "Пурпе",
    16: "Тарко-Сале",
    17: "Коротчаево",
    18: "Нов(ый Уренгой/ому Уренгою/ый Уренгой)",
    19: "Тюмен(ь/и/ь)",
    20: "Пыть-Ях",
    21: "Нефтеюганск(/у/)",
    22: "Салым(/у/)",
    23: "Демьянк(а/е/у)",
    24: "Тобольск(/у/)",
    25: "Екатеринбург(/у/)",
    26: "Омск(/у/)",
    27: "Москв(а/е/у)",
    28: "Челябинск(/у/)",
    29: "Уф(а/е/у)",
    30: "Новосибирск(/у/)",
    31: "Когалым(/у/)",
}

# The names on the scheme (name strips of the console bitmap), as the console buttons show them.
SCHEME_NAMES = {
    1: "Н-ВАРТОВСК I", 2: "Н-ВАРТОВСК II", 3: "МЕГИОН", 4: "УРЬЕВСКИЙ", 5: "ЛАНГЕПАС",
    6: "ЧУМПАС", 7: "УЛЬТ-ЯГУН", 8: "ВАЧ-ЯГУН", 9: "СУРМЯТИН", 10: "ПОЧЕКУЙКА",
    11: "СИЛИНСКИЙ", 12: "СУРГУТ", 13: "ИНГУЯГУН",
}

N_ST = 13
STAFFED = (1, 3, 5, 7, 12)           # duty officers: task dialog, exit-permission lamps
VOICE = {1: 1, 3: 2, 5: 1, 7: 2, 12: 1}   # golos_dsp: 1 female, 2 male

# ---------------------------------------------------------------------------------------------------
# Fixed kilometre posts (decimetres).
# ---------------------------------------------------------------------------------------------------
KM_12_TRACK_END_D1 = 6977800   # direction-1 end of every track of Сургут
KM_12_BEYOND_303 = 6988000     # direction-0 end of Сургут's tracks (beyond section 303)
KM_1_BEYOND_1_D1 = 9131000     # direction-1 end of Нижневартовск-I's first park (beyond section 1)
KM_1_TRACK_END_D0 = 9141000    # direction-0 end of every first-park track of Нижневартовск-I
KM_13_325_END_D0 = 7823000     # direction-0 end of section 325 at Ингуягун
KM_13_TRACK_END_D1 = 7825300   # direction-1 end of Ингуягун's tracks 321 and 322

KOL_SEKZ = 351

# ---------------------------------------------------------------------------------------------------
# Hauls: number -> (left station, right station, first block section, number of block sections,
# nominal block length in metres). Block sections are numbered upwards in direction 1. The nominal
# lengths of the hauls between Ульт-Ягун and Нижневартовск-I and of the branch are adjusted by the
# builder so that the kilometre posts fixed above are met exactly.
# ---------------------------------------------------------------------------------------------------
HAULS = {
    1: (1, 2, 17, 2, 1800),
    2: (2, 3, 52, 19, 1200),
    3: (3, 4, 79, 13, 1700),
    4: (4, 5, 98, 13, 1800),
    5: (5, 6, 137, 18, 1700),
    6: (6, 7, 164, 19, 1700),
    7: (7, 8, 205, 10, 1050),
    8: (8, 9, 227, 9, 1050),
    9: (9, 10, 248, 9, 1050),
    10: (10, 11, 269, 9, 1050),
    11: (11, 12, 290, 10, 1050),
    12: (13, 7, 326, 25, 1050),   # the branch: Ингуягун on its left (direction 0) end
}
ADJUSTED_HAULS_NORTH = (1, 2, 3, 4, 5, 6)
ADJUSTED_HAULS_BRANCH = (12,)

# Stations between the terminals that the trainee works with the route keys: their tracks and the
# first section and switch number of each.
SMALL_STATIONS = {
    2: dict(tracks=(1, 2, 3, 5), first_sec=20, first_sw=1),
    4: dict(tracks=(1, 2), first_sec=92, first_sw=7),
    6: dict(tracks=(1, 2, 3), first_sec=155, first_sw=9),
    8: dict(tracks=(1, 2, 3, 5), first_sec=215, first_sw=13),
    9: dict(tracks=(1, 2, 3, 5), first_sec=236, first_sw=19),
    10: dict(tracks=(1, 2, 3, 5), first_sec=257, first_sw=26),
    11: dict(tracks=(1, 2, 3, 5), first_sec=278, first_sw=32),
}
PASSING_LOOP_SWITCH = 24
COUPLED_THROATS = (2, 8)     # stations whose first two switches on each side share a track circuit
SWITCH_COUNT = 37

# Section numbers kept free for later extensions of the stations (a record each, no links).
RESERVE = list(range(32, 50)) + list(range(120, 128)) + list(range(129, 136)) + \
    list(range(196, 204)) + list(range(317, 321))

TRACK_LEN_SMALL = 1100       # m, every track of a route-key station
TRACK_LEN_STAFFED = 1050     # m, Мегион, Лангепас, Ульт-Ягун

# ---------------------------------------------------------------------------------------------------
# The line as built.
# ---------------------------------------------------------------------------------------------------


@dataclass
class Section:
    num: int
    length: int                 # w6, metres
    branch: int = 0             # w7, metres, used while the section's switch is reversed
    d1: tuple = (0, 0, 0)       # w0, w1, w2: switch, next straight, next reversed in direction 1
    d0: tuple = (0, 0, 0)       # w3, w4, w5: the same in direction 0
    sig1: int = 0               # w8
    sig0: int = 0               # w9
    v0: int = 80                # w10 km/h in direction 0
    v1: int = 80                # w11 km/h in direction 1
    vb: int = 40                # w12 km/h over the diverging branch
    station: int = 0
    kind: str = ""              # track, throat, switch, block, reserve
    note: str = ""

    def words(self):
        return [self.d1[0], self.d1[1], self.d1[2], self.d0[0], self.d0[1], self.d0[2],
                self.length, self.branch, self.sig1, self.sig0, self.v0, self.v1, self.vb]


@dataclass
class Track:
    sec: int
    station: int
    code: int
    use: int                    # 1 freight, 2 passenger, 3 both, 4 not a running track
    lamps: tuple = ()           # contiguous lamp numbers of the strip
    gap: int = 2


@dataclass
class SwitchSec:
    sec: int
    switch: int
    station: int
    always: int = 0
    normal: int = 0
    reversed: tuple = (0, 0)


@dataclass
class Route:
    start: int
    end: int
    blink: tuple                # two lamp numbers (turned into blink indices when written)
    first: int
    last: int
    switches: tuple             # (switch, position) pairs


@dataclass
class StationData:
    code: int
    kind: str                   # small, staffed, terminal1, terminal12, junction, loop
    width: int = 0              # fragment width in pixels
    rows: tuple = (0, 0)        # top and bottom row index
    spacing: int = 14
    items: list = field(default_factory=list)   # drawing items (see scheme.py)
    left_exit: dict = field(default_factory=dict)   # haul -> (x, row) of the haul's end, local
    right_exit: dict = field(default_factory=dict)
    routes_p: list = field(default_factory=list)
    routes_m: list = field(default_factory=list)
    route_c: int = 0
    razr_ch: int = 0
    razr_n: int = 0
    strip_wide: int = 0
    km: int = 0                 # kilometre written above the name
    mark: int = 0               # station mark word (Data_Graph_Fragm w11)
    stop0: int = 0              # stop point of direction-0 passenger trains, metres
    stop1: int = 0
    stoy_pass: int = 0
    stoy_gruz: int = 0


class LampAlloc:
    """Lamp numbers: stations own 8(K-1)..8(K-1)+7; the numbers the program uses by name are fixed;
    everything else is handed out upwards from 104."""

    def __init__(self, reserved):
        self.used = set(range(0, 8 * N_ST))
        self.reserved = set(reserved)
        self.next = 8 * N_ST
        self.purpose = {}

    def take(self, n=1, purpose=""):
        x = self.next
        while any((x + i) in self.used or (x + i) in self.reserved for i in range(n)):
            x += 1
        for i in range(n):
            self.used.add(x + i)
            self.purpose[x + i] = purpose
        while self.next in self.used or self.next in self.reserved:
            self.next += 1
        return x

    def fixed(self, num, purpose=""):
        assert num not in self.used, f"lamp {num} given twice"
        self.used.add(num)
        self.reserved.discard(num)
        self.purpose[num] = purpose
        return num


FIXED_LAMPS = {270, 271, 288, 289, 298, 299, 307, 308, 309, 311, 312, 344,
               605, 606, 607, 608, 609, 610, 611, 612}
HAUL12_LAST_LAMP = 464   # the block lamp of section 350


class Line:
    def __init__(self):
        self.sec = {}
        self.tracks = []        # Track, in Data_Put order
        self.switches = []      # SwitchSec
        self.one_lamp = []      # (section, lamp)
        self.stations = {}      # code -> StationData
        self.hauls = {}         # n -> dict
        self.zakr = []          # (signal lamp, section)
        self.mig = []           # lamp numbers, blink index = position
        self.groups = []        # coupled switch sections: (kind, section, section, section)
        self.lamps = LampAlloc(FIXED_LAMPS | set(range(HAUL12_LAST_LAMP - 24, HAUL12_LAST_LAMP + 1)))

    # -- helpers --------------------------------------------------------------------------------
    def add(self, num, length, **kw):
        assert num not in self.sec, f"section {num} twice"
        assert 1 <= num < KOL_SEKZ
        s = Section(num, length, **kw)
        self.sec[num] = s
        return s

    def mig_index(self, lamp):
        if lamp not in self.mig:
            self.mig.append(lamp)
        return self.mig.index(lamp)

    def lamp(self, purpose):
        return self.lamps.take(1, purpose)


# ---------------------------------------------------------------------------------------------------
# Station templates. Each returns nothing and fills the line; the drawing items use local pixel
# coordinates: x from the fragment's left edge, y = row * spacing (row 0 the main track).
#   ("bar", x0, x1, y)                a black track bar, rows y-2..y+2
#   ("h", lamp, x0, w, y)             a horizontal lamp, w wide, rows y-1..y+1 (inside a bar)
#   ("v", lamp, x, y0, y1)            a vertical lamp, 3 wide from x, rows y0..y1, black outline
#   ("vbar", x, y0, y1)               a black vertical connector without a lamp
#   ("sig", lamp, x, y, up)           a signal lamp 5 x 3 above (up) or below a bar at y
#   ("stop", x, y)                    a buffer stop
# ---------------------------------------------------------------------------------------------------

ROW_OF_TRACK = {1: 0, 2: -1, 3: 1, 5: 2}


def track_name(code):
    """The track code as the scheme writes it beside the track: I, 2, .., IA, 2A, .."""
    if code == 1:
        return "I"
    if code == 101:
        return "IA"
    return f"{code - 100}A" if code > 100 else str(code)


def strip(items, lamps, x0, x1, y, line, code_station, track=None):
    """Track strip from x0 to x1 (inclusive) on row y: a bar and len(lamps) lamps, and the track's
    number in small grey digits above the middle of the bar."""
    items.append(("bar", x0, x1, y))
    if track is not None:
        items.append(("label", track_name(track), (x0 + x1) // 2, y))
    n = len(lamps)
    inner = x1 - x0 + 1 - 4
    w = (inner - 2 * (n - 1)) // n
    assert 3 <= w <= 44, (code_station, w)
    x = x0 + 2
    for lp in lamps:
        items.append(("h", lp, x, w, y))
        x += w + 2


def small_station(line, code, tracks, first_sec, first_sw, prev_block, next_block):
    """A station worked with the route keys: tracks I and 2, optionally 3 and 5. Switches in a
    ladder on each side; lengths of the switch sections (with their diverging lengths) are chosen so
    that every way through a throat is equally long, and all tracks are equally long."""
    has3, has5 = 3 in tracks, 5 in tracks
    st = StationData(code, "small", spacing=14)
    line.stations[code] = st
    nums = iter(range(first_sec, first_sec + 100))
    EL = next(nums)
    SL = [next(nums) for _ in range(1 + has3 + has5)]
    T = {t: next(nums) for t in (2, 1, 3, 5) if t in tracks}
    SR = [next(nums) for _ in range(1 + has3 + has5)][::-1]   # SR[0] next to ER
    ER = next(nums)
    sw = iter(x for x in range(first_sw, first_sw + 10) if x != PASSING_LOOP_SWITCH)
    swL = [next(sw) for _ in SL]
    swR = [next(sw) for _ in SR]

    if has5:
        sl_len = [(60, 180), (120, 60), (60, 0)]
    elif has3:
        sl_len = [(60, 120), (60, 0)]
    else:
        sl_len = [(60, 0)]

    # Left side, in direction 1: EL, SL1 (track 2 off it), SL2 (track 3 off it), SL3 (track 5).
    line.add(EL, 100, d1=(0, SL[0], 0), d0=(0, prev_block, 0), station=code, kind="throat",
             note="entry section, left")
    after_sl1 = SL[1] if has3 else T[1]
    line.add(SL[0], sl_len[0][0], branch=sl_len[0][1], d1=(swL[0], after_sl1, T[2]),
             d0=(0, EL, 0), station=code, kind="switch")
    if has3:
        line.add(SL[1], sl_len[1][0], branch=sl_len[1][1],
                 d1=(swL[1], T[1], SL[2] if has5 else T[3]), d0=(0, SL[0], 0), station=code,
                 kind="switch")
    if has5:
        line.add(SL[2], sl_len[2][0], branch=sl_len[2][1], d1=(swL[2], T[3], T[5]),
                 d0=(0, SL[1], 0), station=code, kind="switch")
    # Right side, mirrored: switches stand at the direction-0 ends.
    line.add(ER, 100, d0=(0, SR[0], 0), d1=(0, next_block, 0), station=code, kind="throat",
             note="entry section, right")
    after_sr1 = SR[1] if has3 else T[1]
    line.add(SR[0], sl_len[0][0], branch=sl_len[0][1], d0=(swR[0], after_sr1, T[2]),
             d1=(0, ER, 0), station=code, kind="switch")
    if has3:
        line.add(SR[1], sl_len[1][0], branch=sl_len[1][1],
                 d0=(swR[1], T[1], SR[2] if has5 else T[3]), d1=(0, SR[0], 0), station=code,
                 kind="switch")
    if has5:
        line.add(SR[2], sl_len[2][0], branch=sl_len[2][1], d0=(swR[2], T[3], T[5]),
                 d1=(0, SR[1], 0), station=code, kind="switch")

    def left_of(t):
        if t == 2:
            return SL[0]
        if t == 1:
            return SL[1] if has3 else SL[0]
        if t == 3:
            return SL[2] if has5 else SL[1]
        return SL[2]

    def right_of(t):
        if t == 2:
            return SR[0]
        if t == 1:
            return SR[1] if has3 else SR[0]
        if t == 3:
            return SR[2] if has5 else SR[1]
        return SR[2]

    def ladder(sws, t):
        if t == 1:
            return [(sws[0], 0)] + ([(sws[1], 0)] if has3 else [])
        if t == 2:
            return [(sws[0], 1)]
        if t == 3:
            return [(sws[0], 0), (sws[1], 1)] + ([(sws[2], 0)] if has5 else [])
        return [(sws[0], 0), (sws[1], 1), (sws[2], 1)]

    def sw_left(t):
        return tuple(ladder(swL, t))

    def sw_right(t):
        return tuple(ladder(swR, t))

    # Lamps, in drawing order.
    L = line.lamp
    lampEL, lampER = L(f"{code}: entry section left"), L(f"{code}: entry section right")
    entryL, entryR = L(f"{code}: entry signal from the left"), L(f"{code}: entry signal from the right")
    line.one_lamp += [(EL, lampEL), (ER, lampER)]
    line.sec[prev_block].sig1 = entryL
    line.sec[next_block].sig0 = entryR
    line.zakr += [(entryL, EL), (entryR, ER)]

    swlamps = {}
    for s, n in zip(SL + SR, swL + swR):
        a, b, c1, c2 = L(f"sw {n}"), L(f"sw {n} +"), L(f"sw {n} -"), L(f"sw {n} -")
        swlamps[s] = (a, b, c1, c2)
        line.switches.append(SwitchSec(s, n, code, a, b, (c1, c2)))

    exit0, exit1 = {}, {}
    for t in (2, 1, 3, 5):
        if t not in tracks:
            continue
        f = line.lamps.take(3, f"{code}: track {t}")
        line.tracks.append(Track(T[t], code, t, 3 if t == 1 else (2 if t == 2 else 1), (f, f + 1, f + 2)))
        exit0[t], exit1[t] = L(f"{code}: exit {t} left"), L(f"{code}: exit {t} right")
        line.add(T[t], TRACK_LEN_SMALL, d0=(0, left_of(t), 0), d1=(0, right_of(t), 0),
                 sig1=exit1[t], sig0=exit0[t], v0=80 if t == 1 else 60, v1=80 if t == 1 else 60,
                 vb=60, station=code, kind="track")
        line.zakr += [(exit0[t], left_of(t)), (exit1[t], right_of(t))]

    # At Нижневартовск-II and Вач-Ягун the first two switches of each throat lie in one track
    # circuit: a coupled pair of kind 3 (the second section is shown with the first only while the
    # first switch lies normal, and neither switch is thrown while the circuit is busy).
    if code in COUPLED_THROATS and has3:
        line.groups += [(3, SL[0], SL[1], 0), (3, SR[0], SR[1], 0)]

    # Routes (route keys: 11 / 41 the hauls, 2x / 3x the left / right ends of track x).
    for t in (1, 2, 3, 5):
        if t not in tracks:
            continue
        p = {1: 1, 2: 2, 3: 3, 5: 5}[t]
        st.routes_p += [
            Route(11, 20 + p, (entryL, lampEL), prev_block, T[t], sw_left(t)),
            Route(30 + p, 41, (exit1[t], lampER), T[t], next_block, sw_right(t)),
            Route(41, 30 + p, (entryR, lampER), next_block, T[t], sw_right(t)),
            Route(20 + p, 11, (exit0[t], lampEL), T[t], prev_block, sw_left(t)),
        ]
        st.routes_m += [
            Route(20 + p, 11, (exit0[t], lampEL), T[t], EL, sw_left(t)),
            Route(30 + p, 41, (exit1[t], lampER), T[t], ER, sw_right(t)),
        ]
    st.route_c = 3

    # Drawing: a ladder of switches on each side, the tracks between.
    items = st.items
    ncol = 1 + has3
    x_track1 = 24 + 24 * ncol
    width = 2 * x_track1 + 90
    st.width = width
    st.rows = (-1, 2 if has5 else (1 if has3 else 0))
    sp = 14
    y = lambda r: r * sp
    items.append(("bar", 0, 23, 0))
    items.append(("h", lampEL, 2, 20, 0))
    items.append(("sig", entryL, 2, 0, False))

    def left_switch(xs, row, lamps_, diverge_row, rev_to):
        a, b, c1, c2 = lamps_
        items.append(("bar", xs, xs + 23, y(row)))
        items.append(("h", a, xs + 1, 8, y(row)))
        items.append(("h", b, xs + 11, 8, y(row)))
        y0, y1 = sorted((y(row), y(diverge_row)))
        items.append(("v", c1, xs + 12, y0 + 3, y1 - 3))
        items.append(("bar", xs + 11, rev_to + 2, y(diverge_row)))
        items.append(("h", c2, xs + 16, rev_to - xs - 16, y(diverge_row)))

    track_start = {2: 48, 1: x_track1, 3: 96 if has5 else 72, 5: 96}
    left_switch(24, 0, swlamps[SL[0]], -1, 45)
    if has3:
        left_switch(48, 0, swlamps[SL[1]], 1, 69 if not has5 else 69)
    if has5:
        left_switch(72, 1, swlamps[SL[2]], 2, 93)
    # Right side: the mirror image.
    mirror_items = []
    for it in list(items):
        mirror_items.append(mirror(it, width))
    # Swap the lamps of the mirrored right side to the right-side numbers.
    lampmap = {lampEL: lampER, entryL: entryR}
    for sl, sr in zip(SL, SR):
        for la, lb in zip(swlamps[sl], swlamps[sr]):
            lampmap[la] = lb
    for it in mirror_items:
        if it[0] in ("h", "v", "sig"):
            it = (it[0], lampmap[it[1]]) + it[2:]
        items.append(it)
    for t in (2, 1, 3, 5):
        if t not in tracks:
            continue
        r = ROW_OF_TRACK[t]
        xa, xb = track_start[t], width - 1 - track_start[t]
        f = [tr for tr in line.tracks if tr.sec == T[t]][0].lamps
        strip(items, f, xa, xb, y(r), line, code, track=t)
        up = r <= 0
        items.append(("sig", exit0[t], xa + 1, y(r), up))
        items.append(("sig", exit1[t], xb - 5, y(r), up))
    st.left_exit = {"main": (0, 0)}
    st.right_exit = {"main": (width, 0)}
    return EL, ER


def mirror(it, width):
    k = it[0]
    if k == "bar":
        return ("bar", width - 1 - it[2], width - 1 - it[1], it[3])
    if k == "h":
        return ("h", it[1], width - it[2] - it[3], it[3], it[4])
    if k == "v":
        return ("v", it[1], width - 3 - it[2], it[3], it[4])
    if k == "vbar":
        return ("vbar", width - 3 - it[1], it[2], it[3])
    if k == "sig":
        return ("sig", it[1], width - 5 - it[2], it[3], it[4])
    if k == "stop":
        return ("stop", width - 2 - it[1], it[2])
    if k == "label":
        return ("label", it[1], width - 1 - it[2], it[3])
    raise ValueError(k)


def group_station(line, code, bL, aL, track_secs, aR, bR, slotL, slotR, entryL, entryR,
                  prev_block, next_block, order):
    """A staffed station whose throats are worked by the duty officer through the switch-group
    memory: each side is an entry section b and one group section a that leads to any track."""
    st = StationData(code, "staffed", spacing=14)
    line.stations[code] = st
    first_track = track_secs[1]
    line.add(bL, 150, d1=(0, aL, 0), d0=(0, prev_block, 0), station=code, kind="throat",
             note="entry section, left")
    line.add(aL, 120, d1=(100 + slotL, first_track, 0), d0=(0, bL, 0), station=code,
             kind="throat", v0=60, v1=60, vb=60, note=f"left throat, switch group {slotL}")
    line.add(aR, 120, d0=(100 + slotR, first_track, 0), d1=(0, bR, 0), station=code,
             kind="throat", v0=60, v1=60, vb=60, note=f"right throat, switch group {slotR}")
    line.add(bR, 150, d0=(0, aR, 0), d1=(0, next_block, 0), station=code, kind="throat",
             note="entry section, right")
    line.lamps.fixed(entryL, f"{code}: entry signal left")
    line.lamps.fixed(entryR, f"{code}: entry signal right")
    line.sec[prev_block].sig1 = entryL
    line.sec[next_block].sig0 = entryR
    L = line.lamp
    lb1, la1, la2, lb2 = L(f"{code} {bL}"), L(f"{code} {aL}"), L(f"{code} {aR}"), L(f"{code} {bR}")
    line.one_lamp += [(bL, lb1), (aL, la1), (aR, la2), (bR, lb2)]
    line.zakr += [(entryL, bL), (entryR, bR)]
    items = st.items
    rows = [r for _, r, _ in order]
    top, bot = min(rows), max(rows)
    st.rows = (top, bot)
    sp = 14
    width = 2 * 36 + 120
    st.width = width
    items += [("bar", 0, 31, 0), ("h", lb1, 2, 26, 0), ("sig", entryL, 2, 0, False),
              ("v", la1, 32, top * sp - 1, bot * sp + 1)]
    items += [("bar", width - 32, width - 1, 0), ("h", lb2, width - 28, 26, 0),
              ("sig", entryR, width - 7, 0, False),
              ("v", la2, width - 35, top * sp - 1, bot * sp + 1)]
    for t, r, use in order:
        s = track_secs[t]
        f = line.lamps.take(3, f"{code}: track {t}")
        e0, e1 = L(f"{code}: exit {t} left"), L(f"{code}: exit {t} right")
        line.tracks.append(Track(s, code, t, use, (f, f + 1, f + 2)))
        line.add(s, TRACK_LEN_STAFFED, d0=(0, aL, 0), d1=(0, aR, 0), sig0=e0, sig1=e1,
                 v0=80 if t == 1 else 60, v1=80 if t == 1 else 60, vb=60, station=code,
                 kind="track")
        line.zakr += [(e0, aL), (e1, aR)]
        xa, xb = 36, width - 37
        strip(items, (f, f + 1, f + 2), xa, xb, r * sp, line, code, track=t)
        items.append(("sig", e0, xa + 1, r * sp, r <= 0))
        items.append(("sig", e1, xb - 5, r * sp, r <= 0))
    st.left_exit = {"main": (0, 0)}
    st.right_exit = {"main": (width, 0)}
    return st


def build_station1(line):
    """Нижневартовск-I: the terminal with two parks. First park (tracks I..7) next to the haul,
    second park (IA, 2A, 3A, 5A) behind it; sections 15 and 19 are the put-out stubs of the two parks
    and the exits of trains that leave the line there. The throats are switch groups of the
    duty officers: slot 0 on the haul side, slots 8 and 9 on the two sides of section 16, slot 10
    at section 14."""
    code = 1
    st = StationData(code, "terminal1", spacing=12)
    line.stations[code] = st
    L = line.lamp
    F = line.lamps.fixed
    for n, p in ((270, "entry from haul 1"), (271, "exit of track I towards haul 1"),
                 (605, "19 towards the second park"), (606, "second park towards 19"),
                 (607, "15 towards the first park"), (608, "first park towards 15/16")):
        F(n, f"1: {p}")
    park1 = [(1, 1, 0, 1), (2, 2, -1, 2), (3, 3, 1, 2), (4, 4, -2, 3), (5, 5, 2, 1), (6, 6, -3, 1),
             (7, 7, 3, 1)]                 # (track code, section, row, use)
    park2 = [(101, 10, -3), (102, 11, -2), (103, 12, -1), (105, 13, 0)]
    l8, l9, l14, l15, l16, l19 = (L("1: 8"), L("1: 9"), L("1: 14"), L("1: 15"), L("1: 16"),
                                  L("1: 19"))
    line.one_lamp += [(8, l8), (9, l9), (14, l14), (15, l15), (16, l16), (19, l19)]
    # Hidden record first (outside the run of running tracks): track 104 is the stub 15, the track
    # that switch group 9 is set to for the first park's put-outs and exits.
    line.tracks.append(Track(15, 1, 104, 4, (), gap=0))
    line.add(8, 150, d1=(0, 17, 0), d0=(0, 9, 0), station=1, kind="throat", note="haul-side entry")
    line.add(9, 120, d0=(100, 1, 0), d1=(0, 8, 0), station=1, kind="throat", v0=60, v1=60, vb=60,
             note="haul-side throat, switch group 0")
    line.add(16, 80, d1=(108, 1, 0), d0=(109, 10, 0), station=1, kind="throat", v0=40, v1=40, vb=40,
             note="between the parks: group 8 towards the first park, group 9 towards the second park or 15")
    line.add(15, 1600, d1=(0, 16, 0), sig1=607, station=1, kind="throat", v0=40, v1=40,
             note="first park put-out stub and exit")
    line.add(14, 80, d1=(110, 10, 0), d0=(0, 19, 0), station=1, kind="throat", v0=40, v1=40, vb=40,
             note="second park throat, switch group 10")
    line.add(19, 1600, d1=(0, 14, 0), sig1=605, station=1, kind="throat", v0=40, v1=40,
             note="second park put-out stub and exit")
    exits1 = {}
    for t, s, r, use in park1:
        f = line.lamps.take(3, f"1: track {t}")
        e1 = 271 if t == 1 else L(f"1: exit {t} towards haul 1")
        exits1[t] = e1
        line.tracks.append(Track(s, 1, t, use, (f, f + 1, f + 2), gap=0))
        line.add(s, 1000, d0=(0, 16, 0), d1=(0, 9, 0), sig0=608, sig1=e1, v0=80 if t == 1 else 60,
                 v1=80 if t == 1 else 60, vb=60, station=1, kind="track")
        line.zakr.append((e1, 9))
    for t, s, r in park2:
        f = line.lamps.take(3, f"1: track {t}")
        e1 = L(f"1: exit {t} towards 16")
        exits1[t] = e1
        line.tracks.append(Track(s, 1, t, 1, (f, f + 1, f + 2), gap=0))
        line.add(s, 1000, d0=(0, 14, 0), d1=(0, 16, 0), sig0=606, sig1=e1, v0=40, v1=40, vb=40,
                 station=1, kind="track")
        line.zakr.append((e1, 16))
    line.zakr += [(270, 8), (605, 14), (606, 14), (607, 16), (608, 16)]
    razr_n = L("1: Разр. Н")
    st.razr_n = razr_n
    # Drawing.
    sp = 12
    y = lambda r: r * sp
    it = st.items
    it += [("bar", 0, 51, y(-2)), ("h", l19, 2, 44, y(-2)), ("sig", 605, 44, y(-2), True),
           ("v", l14, 52, y(-3) - 1, y(0) + 1)]
    for t, s, r in park2:
        f = [tr for tr in line.tracks if tr.sec == s][0].lamps
        strip(it, f, 56, 134, y(r), line, 1, track=t)
        it.append(("sig", exits1[t], 128, y(r), True))
    it.append(("sig", 606, 58, y(0), False))
    it += [("bar", 0, 138, y(2)), ("h", l15, 2, 44, y(2)), ("sig", 607, 130, y(2), True),
           ("v", l16, 139, y(-3) - 1, y(3) + 1)]
    for t, s, r, use in park1:
        f = [tr for tr in line.tracks if tr.sec == s][0].lamps
        strip(it, f, 143, 264, y(r), line, 1, track=t)
        it.append(("sig", exits1[t], 258, y(r), r <= 0))
    it.append(("sig", 608, 145, y(-3), True))
    it += [("v", l9, 266, y(-3) - 1, y(3) + 1), ("bar", 270, 300, 0), ("h", l8, 273, 26, 0),
           ("sig", 270, 294, 0, False)]
    st.width = 301
    st.rows = (-3, 3)
    st.spacing = sp
    st.right_exit = {"main": (301, 0)}
    st.left_exit = {}


def build_station12(line):
    """Сургут: the terminal on the direction-1 end. Ten tracks between the haul-side throat 309
    (switch group 4) and the far side: tracks IA, 3A, 4A lead to section 310 (group 5, then by
    group 7 to 311 or the exit 314), the others to 313 (group 6) or, while group 6 is 0, to 310.
    Trains from beyond Сургут come in over 312 and stand on 311 ("I-й путь")."""
    code = 12
    st = StationData(code, "terminal12", spacing=12)
    line.stations[code] = st
    L = line.lamp
    F = line.lamps.fixed
    for n, p in ((344, "entry from haul 11"), (610, "IA/3A/4A towards 310 and 314"),
                 (611, "311 into the station"), (612, "tracks towards 313")):
        F(n, f"12: {p}")
    tracks = [(101, 301, 0), (102, 304, -1), (103, 302, 1), (104, 303, 2), (107, 305, -2),
              (109, 306, -3), (111, 307, -4), (113, 308, -5), (115, 315, -6), (117, 316, -7)]
    use = {101: 2, 102: 3, 103: 2, 104: 3}
    # Hidden records first: "track I" is the reception section 311, track 3 the exit 314, the two
    # places group 7 is set to.
    line.tracks.append(Track(311, 12, 1, 4, (), gap=2))
    line.tracks.append(Track(314, 12, 3, 4, (), gap=2))
    l300, l309, l310, l311, l312, l313, l314 = (L("12: 300"), L("12: 309"), L("12: 310"),
                                                 L("12: 311"), L("12: 312"), L("12: 313"),
                                                 L("12: 314"))
    line.one_lamp += [(300, l300), (309, l309), (310, l310), (311, l311), (312, l312), (313, l313),
                      (314, l314)]
    line.add(300, 150, d1=(0, 309, 0), d0=(0, 299, 0), station=12, kind="throat",
             note="haul-side entry")
    line.sec_pending_sig = None
    line.add(309, 120, d1=(104, 301, 0), d0=(0, 300, 0), station=12, kind="throat", v0=60, v1=60,
             vb=60, note="haul-side throat, switch group 4")
    line.add(310, 100, d0=(105, 301, 0), d1=(107, 301, 0), station=12, kind="throat", v0=40,
             v1=40, vb=40, note="far-side throat: group 5 into the station, group 7 to 311 or 314")
    line.add(311, 1200, d0=(0, 310, 0), d1=(0, 312, 0), sig0=611, station=12, kind="throat",
             note="reception section from beyond Сургут")
    line.add(312, 1500, d0=(0, 311, 0), station=12, kind="throat", note="outside entry")
    line.add(313, 1600, d0=(106, 304, 0), station=12, kind="throat", v0=40, v1=40, vb=40,
             note="exit, switch group 6")
    line.add(314, 1600, d0=(0, 310, 0), station=12, kind="throat", v0=40, v1=40, note="exit")
    for t, s, r in tracks:
        f = line.lamps.take(3, f"12: track {t}")
        e0 = L(f"12: exit {t} towards haul 11")
        line.tracks.append(Track(s, 12, t, use.get(t, 1), (f, f + 1, f + 2), gap=2))
        far = 310 if t in (101, 103, 104) else 313
        line.add(s, 1020, d0=(0, 309, 0), d1=(0, far, 0), sig0=e0,
                 sig1=610 if far == 310 else 612, v0=60, v1=60, vb=60, station=12, kind="track")
        line.zakr.append((e0, 309))
    line.zakr += [(344, 300), (610, 310), (611, 310), (612, 313)]
    line.sec[299].sig1 = 344
    st.razr_ch = L("12: Разр. Ч")
    sp = 12
    y = lambda r: r * sp
    it = st.items
    it += [("bar", 0, 31, 0), ("h", l300, 2, 26, 0), ("sig", 344, 2, 0, False),
           ("v", l309, 32, y(-7) - 1, y(2) + 1)]
    for t, s, r in tracks:
        f = [tr for tr in line.tracks if tr.sec == s][0].lamps
        strip(it, f, 36, 156, y(r), line, 12, track=t)
        e0 = line.sec[s].sig0
        it.append(("sig", e0, 38, y(r), r <= 0))
    it += [("sig", 612, 150, y(-7), True), ("sig", 610, 150, y(2), False),
           ("vbar", 159, y(-7) - 1, y(-1) + 1), ("bar", 158, 204, y(-4)), ("h", l313, 164, 40, y(-4)),
           ("v", l310, 159, y(0) - 1, y(2) + 1),
           ("bar", 162, 250, y(1)), ("h", l311, 165, 40, y(1)), ("h", l312, 208, 40, y(1)),
           ("sig", 611, 166, y(1), True),
           ("bar", 162, 207, y(2)), ("h", l314, 165, 40, y(2))]
    st.width = 251
    st.rows = (-7, 2)
    st.spacing = sp
    st.left_exit = {"main": (0, 0)}
    st.right_exit = {}


def build_station7(line):
    """Ульт-Ягун: the junction. Tracks 8, 6, 4, 2, I, 5, 3, 7 from top to bottom (sections 185 to
    192). Towards Нижневартовск-I the tracks lead through 194 (group 1) and 183 onto haul 6, towards
    the branch through 195 (group 2) and 184 onto haul 12; on the other side through 204 (group 3)
    and 193 onto haul 7."""
    code = 7
    st = StationData(code, "junction", spacing=14)
    line.stations[code] = st
    L = line.lamp
    F = line.lamps.fixed
    for n, p in ((307, "exit towards haul 6"), (308, "entry from haul 6"), (309, "entry from haul 7"),
                 (311, "exit towards the branch"), (312, "entry from the branch")):
        F(n, f"7: {p}")
    order = [(8, 185, -4, 1), (6, 186, -3, 1), (4, 187, -2, 1), (2, 188, -1, 2), (1, 189, 0, 3),
             (5, 190, 1, 1), (3, 191, 2, 2), (7, 192, 3, 1)]
    l183, l184, l193, l194, l195, l204 = (L("7: 183"), L("7: 184"), L("7: 193"), L("7: 194"),
                                          L("7: 195"), L("7: 204"))
    line.one_lamp += [(183, l183), (184, l184), (193, l193), (194, l194), (195, l195), (204, l204)]
    line.add(183, 150, d1=(0, 194, 0), d0=(0, 182, 0), station=7, kind="throat",
             note="entry section from haul 6")
    line.add(184, 150, d1=(0, 195, 0), d0=(0, 350, 0), station=7, kind="throat",
             note="entry section from the branch")
    line.add(194, 120, d1=(101, 189, 0), d0=(0, 183, 0), station=7, kind="throat", v0=60, v1=60,
             vb=60, note="throat towards haul 6, switch group 1")
    line.add(195, 120, d1=(102, 189, 0), d0=(0, 184, 0), station=7, kind="throat", v0=60, v1=60,
             vb=60, note="throat towards the branch, switch group 2")
    line.add(204, 120, d0=(103, 189, 0), d1=(0, 193, 0), station=7, kind="throat", v0=60, v1=60,
             vb=60, note="throat towards haul 7, switch group 3")
    line.add(193, 150, d0=(0, 204, 0), d1=(0, 205, 0), station=7, kind="throat",
             note="entry section from haul 7")
    for t, s, r, use in order:
        f = line.lamps.take(3, f"7: track {t}")
        e1 = L(f"7: exit {t} towards haul 7")
        line.tracks.append(Track(s, 7, t, use, (f, f + 1, f + 2)))
        line.add(s, TRACK_LEN_STAFFED, d0=(0, 194, 0), d1=(0, 204, 0), sig0=307, sig1=e1,
                 v0=80 if t == 1 else 60, v1=80 if t == 1 else 60, vb=60, station=7, kind="track")
        line.zakr.append((e1, 204))
    line.zakr += [(307, 194), (311, 195), (308, 183), (312, 184), (309, 193)]
    line.sec[182].sig1 = 308
    line.sec[350].sig1 = 312
    line.sec[205].sig0 = 309
    st.razr_ch = L("7: Разр. Ч")
    st.razr_n = L("7: Разр. Н")
    sp = 14
    y = lambda r: r * sp
    width = 2 * 36 + 120
    it = st.items
    it += [("bar", 0, 31, y(-4)), ("h", l183, 2, 26, y(-4)), ("sig", 308, 2, y(-4), False),
           ("sig", 307, 24, y(-4), True), ("v", l194, 32, y(-4) - 1, y(-1) + 1),
           ("bar", 0, 31, y(3)), ("h", l184, 2, 26, y(3)), ("sig", 312, 2, y(3), True),
           ("sig", 311, 24, y(3), False), ("v", l195, 32, y(0) - 1, y(3) + 1),
           ("v", l204, width - 35, y(-4) - 1, y(3) + 1),
           ("bar", width - 32, width - 1, 0), ("h", l193, width - 28, 26, 0),
           ("sig", 309, width - 7, 0, False)]
    for t, s, r, use in order:
        f = [tr for tr in line.tracks if tr.sec == s][0].lamps
        xa, xb = 36, width - 37
        strip(it, f, xa, xb, y(r), line, 7, track=t)
        it.append(("sig", line.sec[s].sig1, xb - 5, y(r), r <= 0))
    st.width = width
    st.rows = (-4, 3)
    st.left_exit = {6: (0, y(-4)), 12: (0, y(3))}
    st.right_exit = {"main": (width, 0)}


def build_station13(line):
    """Ингуягун: the passing loop on the branch, worked automatically. Track 1 (322) is also the exit
    towards Ноябрьск; track 2 (321) ends in a buffer stop. Switch 24 on section 323 joins them; 324
    and 325 lead onto the branch."""
    code = 13
    st = StationData(code, "loop", spacing=14)
    line.stations[code] = st
    L = line.lamp
    line.lamps.fixed(609, "13: exit of track 2 towards the branch")
    f2 = line.lamps.take(3, "13: track 2")
    f1 = line.lamps.take(3, "13: track 1")
    line.tracks.append(Track(322, 13, 1, 3, (f1, f1 + 1, f1 + 2), gap=3))
    line.tracks.append(Track(321, 13, 2, 1, (f2, f2 + 1, f2 + 2), gap=3))
    l324, l325 = L("13: 324"), L("13: 325")
    swl = (L("sw 24"), L("sw 24 +"), L("sw 24 -"), L("sw 24 -"))
    line.one_lamp += [(324, l324), (325, l325)]
    line.switches.append(SwitchSec(323, PASSING_LOOP_SWITCH, 13, swl[0], swl[1], (swl[2], swl[3])))
    line.add(322, 1700, d1=(0, 323, 0), station=13, kind="track", note="track 1 and the exit")
    line.add(321, 1100, d1=(0, 323, 0), sig1=609, v0=40, v1=40, station=13, kind="track",
             note="track 2, dead end")
    line.add(323, 100, d0=(PASSING_LOOP_SWITCH, 322, 321), d1=(0, 324, 0), station=13,
             kind="switch")
    line.add(324, 130, d0=(0, 323, 0), d1=(0, 325, 0), station=13, kind="throat")
    line.add(325, 150, d0=(0, 324, 0), d1=(0, 326, 0), station=13, kind="throat",
             note="entry section from the branch")
    line.zakr.append((609, 323))
    it = st.items
    strip(it, (f1, f1 + 1, f1 + 2), 0, 117, 0, line, 13, track=1)
    strip(it, (f2, f2 + 1, f2 + 2), 22, 117, -14, line, 13, track=2)
    it.append(("stop", 19, -14))
    it.append(("sig", 609, 111, -14, True))
    xs = 118
    # Switch 24 stands at the direction-0 end of 323: the mirror image of a left-side switch.
    a, b, c1, c2 = swl
    it += [("bar", xs, xs + 23, 0), ("h", a, xs + 15, 8, 0), ("h", b, xs + 5, 8, 0),
           ("v", c1, xs + 9, -14 + 3, 0 - 3), ("bar", 116, xs + 12, -14),
           ("h", c2, 120, xs + 7 - 120 + 1, -14)]
    it += [("bar", 142, 171, 0), ("h", l324, 144, 26, 0), ("bar", 172, 201, 0), ("h", l325, 174, 26, 0)]
    st.width = 202
    st.rows = (-1, 0)
    st.right_exit = {"main": (202, 0)}
    st.left_exit = {}
    st.mark = 20   # station mark below the loop


# ---------------------------------------------------------------------------------------------------
# Timetable: threads as (numbers, end-label kinds, stops). A stop is (station, dwell minutes or None
# for passing through). Times are computed from the line coordinates at the given average speed,
# starting from `start` (HHMM) at the first station; `first_arr` gives the first station an arrival
# `first_arr` minutes before the departure.
# ---------------------------------------------------------------------------------------------------
MAIN_UP = [12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1]   # direction 0 along the main line
BRANCH_UP = [12, 11, 10, 9, 8, 7, 13]               # direction 0 onto the branch

PASS_THREADS = [
    # numbers, (K1, K2), start HHMM, first_arr, speed km/h, stops
    ((602, 0, 0, 0), (1, 1), 540, 20, 70, {7: 2, 5: 2, 3: 2, 2: 1, 1: 0}, MAIN_UP),
    ((601, 0, 0, 0), (2, 1), 1030, 0, 70, {2: 1, 3: 2, 5: 2, 7: 2, 12: 25}, MAIN_UP[::-1]),
    ((952, 0, 0, 0), (1, 2), 1600, 30, 65, {7: 2, 5: 2, 3: 2, 1: 0}, MAIN_UP),
    ((951, 0, 0, 0), (1, 1), 540, 30, 65, {3: 2, 5: 2, 7: 2, 12: 0}, MAIN_UP[::-1]),
    ((146, 0, 0, 0), (2, 2), 2340, 25, 70, {7: 2}, BRANCH_UP),
    ((145, 0, 0, 0), (2, 2), 2325, 0, 70, {7: 15, 12: 20}, BRANCH_UP[::-1]),
    ((6102, 6104, 0, 0), (1, 2), 720, 15, 60, {8: 1, 7: 2}, BRANCH_UP),
    ((6101, 6103, 0, 0), (2, 1), 1700, 0, 60, {7: 2, 8: 1, 12: 0}, BRANCH_UP[::-1]),
    ((6106, 0, 0, 0), (1, 2), 1200, 15, 60, {8: 1, 7: 2}, BRANCH_UP),
    ((6105, 0, 0, 0), (2, 1), 2200, 0, 60, {7: 2, 8: 1, 12: 0}, BRANCH_UP[::-1]),
    ((954, 958, 0, 0), (1, 2), 1230, 20, 65, {7: 2, 5: 2, 3: 2, 1: 0}, MAIN_UP),
]
GRUZ_THREADS = [
    ((2002, 0, 0, 0), (1, 1), 340, 0, 50, {5: 20, 1: 0}, MAIN_UP),
    ((2001, 0, 0, 0), (2, 1), 1310, 30, 50, {7: 15, 12: 0}, MAIN_UP[::-1]),
    ((3402, 0, 0, 0), (1, 2), 1430, 0, 50, {7: 10}, BRANCH_UP),
    ((3401, 0, 0, 0), (2, 1), 205, 0, 50, {7: 10, 12: 0}, BRANCH_UP[::-1]),
    ((5202, 0, 0, 0), (1, 1), 1845, 0, 50, {3: 20, 1: 0}, MAIN_UP),
    ((5201, 0, 0, 0), (2, 2), 2100, 30, 50, {5: 20, 12: 0}, MAIN_UP[::-1]),
    ((2004, 0, 0, 0), (1, 1), 50, 0, 50, {5: 20, 1: 0}, MAIN_UP),
    ((3403, 0, 0, 0), (2, 1), 1000, 0, 50, {7: 10, 12: 0}, BRANCH_UP[::-1]),
    ((3407, 0, 0, 0), (2, 1), 55, 0, 50, {7: 10, 12: 0}, BRANCH_UP[::-1]),
]

# Approach queues: (station, direction, entry section, report kind).
QUEUES = [
    (1, 1, 19, 2),     # 0 Нижневартовск-I, second park put-outs
    (1, 1, 15, 2),     # 1 Нижневартовск-I, first park put-outs
    (12, 0, 311, 2),   # 2 trains formed at Сургут
    (12, 0, 312, 1),   # 3 trains from beyond Сургут
    (13, 1, 321, 2),   # 4 trains formed at Ингуягун
    (13, 1, 322, 1),   # 5 trains from the north
]

# Formation plan: time HHMM (due at the queue's entry, for a turnover the new train's time), number,
# queue, parent train (0 = by time), origin, destination, consist type (coaches for passenger
# trains), first and last date DDMM, periodicity, list. Every queue has trains of its own; the
# passenger trains exercise every running rule: daily, odd days but neither the 31st nor the 1st after
# it (that 1st belongs to the even train of the same thread), even days in summer
# and on the 1st after a month of 31 days, the listed working days of a month, the listed holidays,
# and the holidays over the New Year.
WORKING_DAYS = (1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 22, 23, 24, 25, 26, 29, 30)
PLAN = [
    (515, 602, 3, 0, 19, 1, 12, 0, 0, 0, ()),
    (1030, 601, 1, 602, 1, 19, 12, 0, 0, 0, ()),
    (505, 951, 1, 0, 1, 12, 6, 0, 0, 0, ()),
    (1600, 952, 2, 951, 12, 1, 6, 0, 0, 0, ()),
    (2310, 146, 3, 0, 19, 18, 14, 0, 0, 0, ()),
    (2320, 145, 5, 146, 18, 19, 14, 0, 0, 0, ()),
    (700, 6102, 2, 0, 12, 31, 4, 0, 0, 1, (131, 101)),
    (700, 6104, 2, 0, 12, 31, 4, 1505, 3009, 2, (1,)),
    (1145, 6106, 2, 0, 12, 31, 4, 0, 0, 4, WORKING_DAYS),
    (2200, 6105, 5, 6106, 31, 12, 4, 0, 0, 0, ()),
    (1210, 954, 2, 0, 12, 1, 10, 2012, 1001, 0, ()),
    (1210, 958, 2, 0, 12, 1, 10, 0, 0, 3, (803, 905, 1206, 411)),
    (1700, 6101, 5, 6102, 31, 12, 4, 0, 0, 0, ()),
    (1700, 6103, 5, 6104, 31, 12, 4, 0, 0, 0, ()),
    (320, 2002, 3, 0, 19, 1, 0, 0, 0, 0, ()),
    (1230, 2001, 1, 0, 1, 19, 1, 0, 0, 0, ()),
    (1420, 3402, 3, 0, 19, 14, 6, 0, 0, 0, ()),
    (155, 3401, 5, 0, 14, 19, 7, 0, 0, 0, ()),
    (1835, 5202, 3, 0, 19, 1, 4, 0, 0, 0, ()),
    (2020, 5201, 0, 0, 1, 19, 9, 0, 0, 0, ()),
    (35, 2004, 3, 0, 19, 1, 5, 0, 0, 0, ()),
    (955, 3403, 4, 0, 13, 19, 1, 0, 0, 0, ()),
    (45, 3407, 5, 0, 17, 19, 4, 0, 0, 0, ()),
]

# Train numbers generated by the program: (lowest, highest) for freight even / odd, light locomotives
# even / odd, and the unused kind 5.
NUM_POEZD = [2800, 2898, 2801, 2899, 4400, 4498, 4401, 4499, 7600, 7698, 7601, 7699]


# ---------------------------------------------------------------------------------------------------
# Building.
# ---------------------------------------------------------------------------------------------------
def build():
    line = Line()
    # Stations with switch groups first: they hold fixed lamp numbers.
    build_station1(line)
    # Hauls' boundary sections are needed by the stations: remember the first and last blocks.
    first_block = {n: h[2] for n, h in HAULS.items()}
    last_block = {n: h[2] + h[3] - 1 for n, h in HAULS.items()}
    # Small stations need the block sections to exist for their signals: create all hauls' block
    # sections first with nominal lengths.
    for n, (ls, rs, fb, cnt, ln) in HAULS.items():
        for i in range(cnt):
            s = fb + i
            prev = s - 1 if i > 0 else None
            nxt = s + 1 if i < cnt - 1 else None
            line.add(s, ln, station=0, kind="block", note=f"haul {n}")
    for n, (ls, rs, fb, cnt, ln) in HAULS.items():
        line.hauls[n] = dict(left=ls, right=rs, first=fb, count=cnt)
    group_station(line, 3, 71, 50, {8: 72, 6: 73, 4: 74, 2: 75, 1: 76, 3: 77}, 51, 78, 11, 12,
                  288, 289, last_block[2], first_block[3],
                  order=[(8, -4, 1), (6, -3, 1), (4, -2, 1), (2, -1, 2), (1, 0, 3), (3, 1, 2)])
    group_station(line, 5, 111, 112, {1: 116, 2: 115, 3: 117, 4: 114, 5: 118, 6: 113, 7: 119}, 128,
                  136, 13, 14, 298, 299, last_block[4], first_block[5],
                  order=[(6, -3, 1), (4, -2, 1), (2, -1, 2), (1, 0, 3), (3, 1, 2), (5, 2, 1),
                         (7, 3, 1)])
    line.stations[3].razr_ch = line.lamp("3: Разр. Ч")
    line.stations[3].razr_n = line.lamp("3: Разр. Н")
    line.stations[5].razr_ch = line.lamp("5: Разр. Ч")
    line.stations[5].razr_n = line.lamp("5: Разр. Н")
    build_station7(line)
    build_station12(line)
    build_station13(line)
    ends = {}
    for code, layout in SMALL_STATIONS.items():
        prev_block = last_block[code - 1]
        next_block = first_block[code]
        ends[code] = small_station(line, code, layout["tracks"], layout["first_sec"], layout["first_sw"],
                                   prev_block, next_block)
    # Haul ends: which station section each haul's end blocks join.
    join_left = {1: 8, 12: 325}
    join_right = {12: 184, 6: 183, 11: 300, 2: 71, 4: 111}
    for code in SMALL_STATIONS:
        join_right[code - 1] = ends[code][0]
        join_left[code] = ends[code][1]
    join_left[3], join_left[5], join_left[7] = 78, 136, 193
    for n, h in line.hauls.items():
        fb, cnt = h["first"], h["count"]
        for i in range(cnt):
            s = line.sec[fb + i]
            s.d0 = (0, fb + i - 1 if i > 0 else join_left[n], 0)
            s.d1 = (0, fb + i + 1 if i < cnt - 1 else join_right[n], 0)
    line.sec[17].sig0 = 270
    # Reserve sections: a record each, no links.
    for s in RESERVE:
        line.add(s, 100, kind="reserve", note="reserve")
    assert sorted(line.sec) == list(range(1, KOL_SEKZ)), set(range(1, KOL_SEKZ)) - set(line.sec)
    adjust_lengths(line)
    build_haul_lamps(line)
    station_extras(line)
    line.threads_pass, line.threads_gruz = build_threads(line)
    return line


def path_length(line, secs):
    return sum(line.sec[s].length for s in secs)


def main_path(line):
    """Sections along the main line from Сургут's tracks (excluded) to Нижневартовск-I's first park,
    in direction 0, over track I of every station, split at Ульт-Ягун."""
    south = [309, 300]
    for n in (11, 10, 9, 8, 7):
        h = line.hauls[n]
        south += list(range(h["first"] + h["count"] - 1, h["first"] - 1, -1))
        if n > 7:
            south += through_station(line, n)
    south += [193, 204]
    north = [194, 183]
    for n in (6, 5, 4, 3, 2, 1):
        h = line.hauls[n]
        north += list(range(h["first"] + h["count"] - 1, h["first"] - 1, -1))
        if n > 1:
            north += through_station(line, n)
    north += [8, 9]
    return south, north


def through_station(line, code):
    """Sections of station `code` walked in direction 0 over track I, from the right entry to the
    left entry."""
    if code in SMALL_STATIONS:
        layout = SMALL_STATIONS[code]
        n = len([s for s in line.sec.values() if s.station == code])
        secs = list(range(layout["first_sec"], layout["first_sec"] + n))
        # EL SL.. T.. SR.. ER in number order: walk ER, SR1, SR2 (if any), TI, SL2.., SL1, EL
        tr = {t.code: t.sec for t in line.tracks if t.station == code}
        res = [secs[-1]]
        s = secs[-1]
        while True:
            nxt = line.sec[s].d0[1]
            if line.sec[s].d0[0] and line.sec[s].d0[0] < 100:
                nxt = line.sec[s].d0[1]
            if nxt not in line.sec or line.sec[nxt].station != code:
                break
            res.append(nxt)
            s = nxt
        return res
    if code == 3:
        return [78, 51, 76, 50, 71]
    if code == 5:
        return [136, 128, 116, 112, 111]
    raise ValueError(code)


def adjust_lengths(line):
    south, north = main_path(line)
    k7_d1 = KM_12_BEYOND_303 + 10 * path_length(line, south)   # direction-1 end of 7's tracks
    line.k7 = k7_d1 + 10 * TRACK_LEN_STAFFED                      # direction-0 end
    # North: from line.k7 to KM_1_BEYOND_1_D1.
    need = (KM_1_BEYOND_1_D1 - line.k7) // 10 - path_length(line, north)
    spread(line, [s for n in ADJUSTED_HAULS_NORTH for s in haul_secs(line, n)], need)
    assert line.k7 + 10 * path_length(line, north) == KM_1_BEYOND_1_D1
    branch = [195, 184] + haul_secs(line, 12)[::-1] + [325]
    need = (KM_13_325_END_D0 - line.k7) // 10 - path_length(line, branch)
    spread(line, haul_secs(line, 12), need)
    assert line.k7 + 10 * path_length(line, branch) == KM_13_325_END_D0
    assert KM_13_325_END_D0 + 10 * (line.sec[324].length + line.sec[323].length) == KM_13_TRACK_END_D1
    for s in line.sec.values():
        if s.kind == "block":
            assert 1000 <= s.length <= 6553, (s.num, s.length)


def haul_secs(line, n):
    h = line.hauls[n]
    return list(range(h["first"], h["first"] + h["count"]))


def spread(line, secs, delta):
    """Adds `delta` metres over the sections, as evenly as whole metres allow; the result depends
    only on the order of `secs`."""
    n = len(secs)
    base, rest = divmod(delta, n)
    for i, s in enumerate(secs):
        line.sec[s].length += base + (1 if i < rest else 0)


def build_haul_lamps(line):
    for n in sorted(line.hauls):
        h = line.hauls[n]
        if n == 12:
            first = HAUL12_LAST_LAMP - h["count"] + 1
            for i in range(h["count"]):
                line.lamps.fixed(first + i, f"haul 12 block {h['first'] + i}")
            h["lamp_first"] = first
        else:
            h["lamp_first"] = line.lamps.take(h["count"], f"haul {n} blocks")
        h["arrow0"] = line.lamps.take(2, f"haul {n} arrow Ч")
        h["arrow1"] = line.lamps.take(2, f"haul {n} arrow Н")
    # No lamp number is left unused below the largest one.


def station_extras(line):
    """Stop points, dwell bases, voices, the numbers written above the names."""
    for code, st in line.stations.items():
        st.km = 0
    coords = station_coords(line)
    line.coords = coords
    for code, st in line.stations.items():
        d0end, d1end = coords[code]
        st.stop0 = d0end // 10 - 30
        st.stop1 = d1end // 10 + 30
        st.km = round(((d0end + d1end) / 2) / 10000)
        if code in (3, 5, 7):
            st.stoy_gruz = 30
        if code in (1, 12):
            st.stoy_gruz = 40
        if code in (5, 7):
            st.stoy_pass = 2
        if code in (4, 9):
            st.strip_wide = 1
    line.stations[13].stop0 = coords[13][0] // 10 - 30


def station_coords(line):
    """Line coordinates (dm) of the direction-0 and direction-1 ends of each station's track I."""
    res = {12: (KM_12_BEYOND_303, KM_12_TRACK_END_D1), 1: (KM_1_TRACK_END_D0, KM_1_BEYOND_1_D1),
           13: (KM_13_TRACK_END_D1 + 10 * line.sec[322].length, KM_13_TRACK_END_D1)}
    south, north = main_path(line)
    k = KM_12_BEYOND_303
    for s in south + [189] + north:
        sec = line.sec[s]
        k2 = k + 10 * sec.length
        if sec.kind == "track":
            res[sec.station] = (k2, k)
        k = k2
    return res


def build_threads(line):
    coords = line.coords

    def mid(code):
        a, b = coords[code]
        return (a + b) / 2

    def make(layout):
        nums, kinds, start, first_arr, speed, stops, route = layout
        end = route[-1]
        triples = []
        t = (start // 100) * 60 + start % 100
        prev = None
        for i, st in enumerate(route):
            if prev is not None:
                dist_km = abs(mid(st) - mid(prev)) / 10000
                t += max(1, -(-int(dist_km * 60 * 100) // int(speed * 100)))
            dwell = stops.get(st)
            if i == 0:
                arr = t - first_arr if first_arr else None
                dep = t
            elif st == end:
                arr, dep = t, t + (dwell or 0)
            elif dwell is None:
                arr, dep = None, t
            else:
                arr, dep = t, t + dwell
                t = dep
            hh = lambda m: ((m // 60) % 24) * 100 + m % 60
            a = 0 if arr is None else hh(arr)
            assert arr is None or a != 0, (nums, st)
            triples.append((st, a, hh(dep)))
            prev = st
        return dict(nums=nums, end=end, kinds=kinds, triples=triples)

    return [make(s) for s in PASS_THREADS], [make(s) for s in GRUZ_THREADS]
