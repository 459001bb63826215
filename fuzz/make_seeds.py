#!/usr/bin/env python3
"""Writes the load fuzzer's seed corpus: the demo line's Data.dat without its remarks, and the demo
line with each of the changed numbers or lines that once loaded and then failed inside the simulation."""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "fuzz" / "corpus"


def numbers(lines):
    """The data file's lines without remarks, and per block its index (position of its first number)."""
    out, ind, index, names = [], {}, 0, False
    for line in lines:
        m = re.search(r"\[(\w+)\]", line)
        if m:
            ind[m.group(1)] = index
            names = names or m.group(1) == "Data_Stanz_Name"
            out.append("[" + m.group(1) + "]")
            continue
        body = line if names else line.split(";")[0].strip()
        if not body:
            continue
        if not names:
            index += len(re.findall(r"\d+", body))
        out.append(body)
    return out, ind


def changed(lines, changes):
    """The lines with the numbers at the given positions of Data replaced."""
    out, index, names = [], 0, False
    for line in lines:
        if line.startswith("["):
            names = names or line == "[Data_Stanz_Name]"
            out.append(line)
            continue
        if names:
            out.append(line)
            continue

        def swap(m):
            nonlocal index
            v = changes.get(index, m.group(0))
            index += 1
            return str(v)

        out.append(re.sub(r"\d+", swap, line))
    return out


def main():
    text = (ROOT / "data" / "Data.dat").read_bytes().decode("latin-1")
    lines, ind = numbers(text.split("\n"))
    words = []
    for line in lines:
        if line.startswith("[Data_Stanz_Name]"):
            break
        if not line.startswith("["):
            words += [int(x) for x in re.findall(r"\d+", line)]

    def sl(s, k):
        return ind["Data_Sl_Sekz"] + 13 * (s - 1) + k

    def plan_record(number):
        """The position of the plan record of a train number."""
        pos = ind["Data_Plan_Form"]
        while words[pos] != 65535:
            if words[pos + 1] == number:
                return pos
            pos += 10 if words[pos + 9] == 0 else 11 + words[pos + 10]
        raise KeyError(number)

    def train_route_signals():
        """The signal word of the first section of every train route, in its walking direction."""
        out, pos = set(), ind["Data_Marsh_P"]
        for _ in range(words[1]):
            c, m = words[pos], words[pos + 1]
            for j in range(m):
                r = pos + 2 + (6 + c) * j
                start, first = words[r], words[r + 4]
                out.add(sl(first, 8 if (start // 10) % 2 == 1 else 9))
            pos += 2 + (6 + c) * m
        return out

    def route_record(table, station, start, end):
        """The position of a route record of a station."""
        pos = ind[table]
        for st in range(1, station + 1):
            c, m = words[pos], words[pos + 1]
            for j in range(m):
                r = pos + 2 + (6 + c) * j
                if st == station and words[r] == start and words[r + 1] == end:
                    return r
            pos += 2 + (6 + c) * m
        raise KeyError((station, start, end))

    def put_record(station, track):
        """The position of the Data_Put record of a station's track."""
        pos = ind["Data_Put"]
        while words[pos] != 65535:
            if words[pos + 3] == station and words[pos + 4] == track:
                return pos
            pos += 7
        raise KeyError((station, track))

    kol_lamp = words[ind["Data_Graph_Lamp"]] + words[ind["Data_Graph_Lamp"] + 1]
    cases = {
        "view-65535": {ind["Data_Graph_Vid"] + 1: 65535, ind["Data_Graph_Vid"] + 2: 65535},
        "haul-lamp-beyond": {ind["Data_Graph_Peregon"] + 10: kol_lamp},
        "haul-first-section-beyond": {ind["Data_Graph_Peregon"] + 11: 9000},
        "sekz-lamp-beyond": {ind["Data_Sekz"] + 1: kol_lamp},
        "gr-str-no-switch": {ind["Data_Gr_Str"] + 1: 8},
        "branch-without-switch": {sl(1, 7): 5},
        "length-zero": {sl(1, 6): 0},
        "links-disagree": {sl(8, 1): 18},
        "route-not-reached": {ind["Data_Marsh_P"] + 9: 17},
        "thread-end-early": {ind["Data_Graf_Pass_Ch"] + 13: 1},
        "timetable-no-end": {ind["Data_Graf_Pass_N"] - 1: 7},
        "plan-no-end": {ind["Data_Stanz_Name"] - 1: 0},
        "plan-one-running-date": {plan_record(6106) + 8: 80},
        # Switch groups a train can reach past no signal, or that lead nowhere.
        "group-entry-without-signal": {sl(17, 9): 0},
        "group-track-too-short": {sl(315, 6): 371},
        "group-without-station-track": {sl(310, 4): 0},
        "group-track-of-officers-missing": {put_record(12, 101) + 4: 790},
        "route-over-group": {route_record("Data_Marsh_P", 8, 22, 11) + 4: 1},
        "queue-direction": {ind["Data_Podhod_Form"] + 1: 510},
        "queue-entry-without-signal": {sl(311, 9): 0},
        "put-out-stub-elsewhere": {sl(311, 4): 309},
        "track-of-station-beyond": {ind["Data_Put"] + 7 + 3: 872},
        "track-code-beyond-a-byte": {put_record(12, 104) + 4: 266},
        "group-track-of-another-station": {put_record(12, 101) + 3: 11},
        "group-track-not-leading-back": {sl(1, 4): 0},
        # Every train route without its signal, so that the random trainee's routes meet one.
        "routes-without-signal": {k: 0 for k in train_route_signals()},
    }

    def without_line_after(header):
        """The lines without the one that follows a block's header."""
        at = lines.index(header) + 1
        return lines[:at] + lines[at + 1:]

    edited = {
        "num-poezd-empty": without_line_after("[Data_Num_Poezd]"),
        "names-empty": lines[: lines.index("[Data_Stanz_Name]") + 1],
    }
    # The replay seeds its random trainee from the text, so a leading remark picks another run: in
    # this one the trainee sets a route within the replay's steps.
    variant = {"routes-without-signal": 1}
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / "demo").write_bytes("\n".join(lines).encode("latin-1") + b"\n")
    for name, ch in cases.items():
        remark = f"; variant {variant[name]}\n".encode() if name in variant else b""
        (OUT / name).write_bytes(remark + "\n".join(changed(lines, ch)).encode("latin-1") + b"\n")
    for name, text in edited.items():
        (OUT / name).write_bytes("\n".join(text).encode("latin-1") + b"\n")


if __name__ == "__main__":
    main()
