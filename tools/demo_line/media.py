"""16-colour BMP files and the short tones, written byte for byte the same on every machine."""
import io
import struct
import wave


def bmp4(canvas, palette):
    """A 4-bit BMP (BITMAPINFOHEADER, 16 palette entries, bottom-up rows)."""
    w, h = canvas.w, canvas.h
    row_bytes = ((w + 1) // 2 + 3) // 4 * 4
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(row_bytes)
        for x in range(w):
            c = canvas.get(x, y)
            if x % 2 == 0:
                row[x // 2] |= c << 4
            else:
                row[x // 2] |= c
        pixels += row
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    assert len(pal) == 64
    offset = 14 + 40 + 64
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(pixels), 2835, 2835, 16, 16)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + pal + bytes(pixels)


def _sine(phase):
    """sin(2*pi*phase) for phase in [0, 1), by a polynomial in plain arithmetic (no library
    rounding differences between machines)."""
    p = phase % 1.0
    # reduce to [-0.25, 0.25] quarter waves
    if p > 0.75:
        p -= 1.0
    elif p > 0.25:
        p = 0.5 - p
    x = p * 6.283185307179586
    x2 = x * x
    return x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42 * (1 - x2 / 72 * (1 - x2 / 110)))))


def tone_wav(parts, rate=22050):
    """parts: list of (frequency Hz or 0 for silence, milliseconds, amplitude 0..1)."""
    frames = bytearray()
    for freq, ms, amp in parts:
        n = rate * ms // 1000
        fade = max(1, rate // 200)
        for i in range(n):
            env = min(1.0, i / fade, (n - 1 - i) / fade) if n > 2 * fade else 1.0
            v = 0.0 if freq == 0 else amp * env * _sine(freq * i / rate)
            frames += struct.pack("<h", int(round(v * 32000)))
    out = io.BytesIO()
    with wave.open(out, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(bytes(frames))
    return out.getvalue()


def ring():
    """The approach bell: a quickly repeated double tone."""
    parts = []
    for _ in range(8):
        parts += [(1320, 45, 0.6), (1760, 45, 0.5)]
    return tone_wav(parts)


def msg():
    """The message tone: two rising notes."""
    return tone_wav([(880, 120, 0.5), (0, 40, 0), (1175, 180, 0.5)])


def err():
    """The error tone: a low double buzz."""
    return tone_wav([(330, 160, 0.6), (0, 60, 0), (262, 260, 0.6)])
