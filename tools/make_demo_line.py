#!/usr/bin/env python3
"""Generates the demo line's files from tools/demo_line:

    data/Data.dat, data/Vorn.bmp, data/Sound/Ring.wav, Msg.wav, Err.wav,
    src/diagram/resources/Sprites.bmp, src/diagram/resources/Clock.bmp

Usage:
    make_demo_line.py            write the files into the repository
    make_demo_line.py --check    regenerate into a temporary folder and compare byte for byte with
                                 the committed files; exit 1 naming the files that differ
    make_demo_line.py --voices   also record the duty officers' voices with espeak-ng
                                 (data/Sound/NN/man|woman/dispK.wav; not part of --check)
    --out DIR                    write into DIR instead of the repository
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from demo_line import line as L            # noqa: E402
from demo_line import scheme as S          # noqa: E402
from demo_line import data_file, media, checks   # noqa: E402

FILES = ["data/Data.dat", "data/Vorn.bmp", "data/Sound/Ring.wav", "data/Sound/Msg.wav",
         "data/Sound/Err.wav", "src/diagram/resources/Sprites.bmp",
         "src/diagram/resources/Clock.bmp"]

# What each duty officer says when calling (the voice set of a station: disp1.wav, disp2.wav, ...).
def voice_texts(male):
    return ["Диспетчер!", "Поездной диспетчер, ответьте.",
            "Диспетчер, вызывает дежурный по станции." if male else
            "Диспетчер, вызывает дежурная по станции."]


def generate():
    line = L.build()
    scheme = S.Scheme(line)
    out = {}
    out["data/Data.dat"] = data_file.write(line, scheme)
    out["data/Vorn.bmp"] = media.bmp4(scheme.bmp, S.PALETTE)
    out["data/Sound/Ring.wav"] = media.ring()
    out["data/Sound/Msg.wav"] = media.msg()
    out["data/Sound/Err.wav"] = media.err()
    sprites = S.sprite_sheet()
    out["src/diagram/resources/Sprites.bmp"] = media.bmp4(sprites, S.PALETTE)
    out["src/diagram/resources/Clock.bmp"] = media.bmp4(S.clock_image(), S.PALETTE)
    checks.run(line, scheme, sprites)
    return out, line


def write_all(files, root):
    for rel, data in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, path)


def voices(line, root):
    exe = shutil.which("espeak-ng")
    if not exe:
        print("espeak-ng is not installed (apt-get install -y espeak-ng); no voices recorded")
        return 1
    for code, g in sorted(L.VOICE.items()):
        folder = os.path.join(root, "data", "Sound", f"{code:02d}", "man" if g == 2 else "woman")
        os.makedirs(folder, exist_ok=True)
        voice = "ru+m3" if g == 2 else "ru+f3"
        for k, text in enumerate(voice_texts(g == 2), start=1):
            path = os.path.join(folder, f"disp{k}.wav")
            subprocess.run([exe, "-v", voice, "-s", "150", "-w", path, text], check=True)
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--voices", action="store_true")
    ap.add_argument("--out", default=ROOT)
    a = ap.parse_args()
    files, line = generate()
    if a.check:
        with tempfile.TemporaryDirectory() as tmp:
            write_all(files, tmp)
            bad = []
            for rel in FILES:
                mine = open(os.path.join(tmp, rel), "rb").read()
                try:
                    theirs = open(os.path.join(ROOT, rel), "rb").read()
                except OSError:
                    theirs = None
                if mine != theirs:
                    bad.append(rel)
        if bad:
            print("differ from the generator: " + ", ".join(bad))
            return 1
        print("demo line files are up to date")
        return 0
    write_all(files, a.out)
    if a.voices:
        return voices(line, a.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
