#!/usr/bin/env python3
"""Writes the fifty enemy blocks (assets/EnemyLevels/<n>.json) and the tracks of levels 11 to 50
(assets/levels.json; levels 1 to 10 are kept as they stand).

Every enemy block is one named formation, written into its document as "formation". Levels 1 to
10 teach one thing each; from level 11 on the formations take turns (never the same one twice
in a row) and every fifth level is a helicopter escort.

The tracks from level 11 on offer 72 to 90 bullets, about what the five magazines hold, so a
group missed costs a gun. What stands in the centre lane is planned per level: a player who
never steers collects only that, and on the levels of NAIVE_LOSES it is less than the first
magazine holds.

Run from anywhere: scripts/author-levels.py [--check]   (--check: exit 1 if the files differ).
Then look at `talvrix report balance`.
"""

import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"

FIRST_BALANCED = 11
LAST = 50

# What each formation is, as the player meets it.
FORMATIONS = {
    "single file": "enemies one behind the other in the centre lane: shoot what is ahead",
    "board screen": "upgrade boards standing in front of the enemies: take the green ones",
    "columns": "two files of enemies down the sides: the gun row must be steered to them",
    "negative board": "a red board in the lane: shoot it up to green or steer clear of it",
    "helicopter escort": "enemies guarding the helicopter; the run ends at the helicopter",
    "zig-zag": "enemies stepping from side to side: follow them across",
    "heavy singles": "a few tough enemies worth a lot: the upgrades are needed to drop them",
    "pairs behind boards": "a board, then an enemy on either side behind it",
    "gauntlet": "a long run of weak enemies on both sides",
}

# The teaching levels, one thing each.
TEACHING = [
    "single file",  # 1: the guns fire on their own at what is ahead
    "board screen",  # 2: upgrade boards raise the guns
    "columns",  # 3: steer the gun row to the enemies
    "negative board",  # 4: a red board lowers the guns unless shot up
    "helicopter escort",  # 5: the helicopter ends the run
    "zig-zag",  # 6: follow targets across the track
    "heavy singles",  # 7: tough enemies need upgrades
    "pairs behind boards",  # 8: boards and enemies together
    "gauntlet",  # 9: many weak enemies
    "helicopter escort",  # 10
]

# The turn of the formations from level 11 on, the helicopter escort aside.
ROTATION = [
    "columns",
    "zig-zag",
    "board screen",
    "negative board",
    "heavy singles",
    "pairs behind boards",
    "gauntlet",
    "single file",
]

# Levels where the centre lane holds fewer bullets than the first magazine.
NAIVE_LOSES = {13, 19, 24, 32, 38, 44, 48}


def formation_of(level):
    if level <= len(TEACHING):
        return TEACHING[level - 1]
    if level % 5 == 0:
        return "helicopter escort"
    # Four levels of the rotation between two helicopter levels.
    k = level - FIRST_BALANCED - (level - FIRST_BALANCED) // 5
    name = ROTATION[k % len(ROTATION)]
    return name


def enemy(x, health, money):
    return {"kind": "enemy", "x": round(x, 2), "health": int(health), "money": int(money)}


def board(x, kind, value):
    return {"kind": "board", "x": round(x, 2), "type": kind, "value": int(value)}


def strength(level):
    """Enemy health and money scale, rising with the level."""
    return 30 + 12 * level, 6 + level // 2


def upgrade(level):
    """The value of a positive upgrade board, rising slowly with the level."""
    return 3 + level // 4


def boards_of(level):
    """Upgrade boards of a level beside those of its formation: one more every ten levels."""
    return 0 if level <= 10 else (level - FIRST_BALANCED) // 10


def rows_of(name, level):
    h, m = strength(level)
    up = upgrade(level)
    rate = 30 + level
    # The gun row of a player who never steers stands left of the centre: what stands there
    # (and in the centre) stays weak enough for one gun; the tough ones stand on the right.
    left, right = -0.4, 0.4
    weak = min(h, 120)
    rows = []
    # Every formation has one upgrade board of its own (the board screen and the negative board
    # two, and one fewer of the level's); the teaching levels are short, the rest grow.
    own = 1
    n = 4 if level <= 10 else 5 + (level - FIRST_BALANCED) // 8
    if name == "single file":
        for i in range(n):
            rows.append(enemy(0.0, weak * (0.8 + 0.1 * i), m * 2))
            if i == 1:
                rows.append(board(-0.45, "Damage", up))
    elif name == "board screen":
        own = 2
        rows.append(board(-0.45, "Damage", up))
        rows.append(board(0.45, "FireRate", rate))
        for i in range(n):
            rows.append(enemy(right, h * (1 + 0.1 * i), m * 2) if i % 2 else enemy(left, weak, m * 2))
    elif name == "columns":
        pairs = n if level <= 10 else n - 2
        for i in range(pairs):
            rows.append(enemy(left, weak, m * 2))
            rows.append(enemy(right, h * (1 + 0.1 * i), m * 2))
            if i == pairs // 2:
                rows.append(board(0.45, "Damage", up))
    elif name == "negative board":
        own = 2
        rows.append(enemy(left, weak, m * 2))
        rows.append(board(0.0, "FireRate", -(60 + 2 * level)))
        for i in range(n - 1):
            rows.append(enemy(right, h * (1 + 0.1 * i), m * 2) if i % 2 else enemy(left, weak, m * 2))
        rows.append(board(0.45, "Damage", -(up + 4)))
        rows.append(enemy(0.0, weak, m * 2))
    elif name == "zig-zag":
        xs = [left, 0.0, right, 0.0]
        for i in range(n + 1):
            x = xs[i % 4]
            rows.append(enemy(x, h * (1 + 0.1 * i) if x == right else weak, m * 2))
            if i == n // 2:
                rows.append(board(-0.45, "FireRate", rate))
    elif name == "heavy singles":
        for i in range(max(3, n // 2)):
            rows.append(enemy(right, h * 3, m * 6))
            if i == 0:
                rows.append(board(0.45, "Damage", up))
    elif name == "pairs behind boards":
        for i in range(min(3, n // 2 + 1)):
            if i == 0:
                rows.append(board(-0.45, "Damage", up))
            rows.append(enemy(left, weak, m * 3))
            rows.append(enemy(right, h * 1.2, m * 3))
    elif name == "gauntlet":
        for i in range(n + 3):
            rows.append(enemy(right if i % 2 else left, min(h * 0.4, 100), m))
            if i == 2:
                rows.append(board(0.45, "Damage", up))
    elif name == "helicopter escort":
        # No wall behind it: the escort pays what the wall would.
        # It has no wall to wear down either: a longer escort keeps the run as long as the
        # levels around it.
        escort = n + 1 if level <= 10 else n + 4
        pay = helicopter_pay(level, escort)
        for i in range(escort):
            rows.append(enemy(right, h * (1 + 0.1 * i), pay) if i % 2 else enemy(left, weak, pay))
            if i == 1:
                rows.append(board(0.45, "Damage", up))
        rows.append({"kind": "apache", "x": 0.0})
        return rows
    else:
        raise ValueError(name)
    # The level's own upgrade boards, on the right, spread through the block.
    extra = max(0, boards_of(level) - (own - 1))
    for k in range(extra):
        at = (k + 1) * len(rows) // (extra + 1) + k
        rows.insert(at, board(0.45, "Damage", up))
    return rows


def helicopter_pay(level, enemies):
    """Money per escort enemy, so that the level pays about what its neighbours do."""
    total = 30 + 50 * level if level <= 10 else 400 + 22 * level
    return total // enemies


def track(level):
    """The record of a level from 11 on: lines, groups, boards, lanes."""
    offered = 74 + (level - FIRST_BALANCED) // 5
    lines = 13 + (level - FIRST_BALANCED) // 4
    board_lines = min(10, 4 + (level - FIRST_BALANCED) // 8)
    # What the centre lane holds.
    if level in NAIVE_LOSES:
        centre = 8 + level % 5
    else:
        # One, two or three guns' worth, turn about.
        centre = [20, 38, 26, 52, 30, 42][level % 6]
    # The better board of each pair; some bullets are always left for the side lanes.
    board_lines = max(1, min(board_lines, (offered - centre - 6) // 6))
    board_total = 6 * board_lines
    side = offered - centre - board_total
    centre_groups = -(-centre // 6)
    loose_lines = centre_groups + max(1, -(-side // 5), min(side, lines - board_lines - centre_groups))
    lines = loose_lines + board_lines
    side_groups = loose_lines - centre_groups
    if side_groups < 1 or side < side_groups or side > 6 * side_groups:
        raise ValueError(f"level {level}: {centre} centre, {side} side over {side_groups} groups")

    def split(total, parts):
        base, extra = divmod(total, parts)
        return [base + (1 if i < extra else 0) for i in range(parts)]

    centre_sizes = split(centre, centre_groups)
    side_sizes = split(side, side_groups)
    # Lay the lines out: boards spread evenly, groups between them; a side group never follows
    # a group on the other side straight away.
    kinds = []
    every = lines / board_lines
    board_at = {int(every * i + every / 2) for i in range(board_lines)}
    for i in range(lines):
        kinds.append(2 if i in board_at else 1)
    ammo, lanes = [], []
    ci, si = 0, 0
    last_side = 2
    loose_index = 0
    for i, kind in enumerate(kinds):
        if kind != 1:
            continue
        # Alternate centre and side groups as evenly as the counts allow.
        want_centre = ci < len(centre_sizes) and (
            si >= len(side_sizes) or ci * len(side_sizes) <= si * len(centre_sizes))
        if want_centre:
            ammo.append(centre_sizes[ci])
            lanes.append(1)
            ci += 1
        else:
            lane = 0 if last_side == 2 else 2
            previous_is_loose = i > 0 and kinds[i - 1] == 1 and lanes and lanes[-1] != 1
            if previous_is_loose:
                lane = lanes[-1]
            ammo.append(side_sizes[si])
            lanes.append(lane)
            last_side = lane
            si += 1
        loose_index += 1
    left, right = [], []
    for k in range(board_lines):
        better, worse = 6, 2 + (level + k) % 3
        if (level + k) % 2:
            left.append(better)
            right.append(worse)
        else:
            left.append(worse)
            right.append(better)
    record = {
        "level": level,
        "totalAmmo": offered,
        "totalLine": lines,
        "lineRoad": loose_lines,
        "lineBoard": board_lines,
        "totalRoad": sum(ammo),
        "totalBoard": board_total,
        "ammoRoad": ammo,
        "boardLeft": left,
        "boardRight": right,
        "indexs": kinds,
        "posRoad": lanes,
    }
    assert sum(ammo) + board_total == offered, level
    for size in range(1, 7):
        assert ammo.count(size) <= 10, (level, size)
    return record


def teachable(record):
    """A teaching level a player who never steers still wins: its centre lane holds at least
    what the first magazine takes, side groups moved to the centre first, then centre groups
    grown by one."""
    record = dict(record)
    ammo, lanes = list(record["ammoRoad"]), list(record["posRoad"])
    need = 15

    def centre():
        return sum(a for a, lane in zip(ammo, lanes) if lane == 1)

    for i in range(len(lanes)):
        if centre() >= need:
            break
        if lanes[i] != 1 and centre() + ammo[i] <= need + 2:
            lanes[i] = 1
    i = 0
    while centre() < need:
        if lanes[i % len(lanes)] == 1 and ammo[i % len(lanes)] < 6:
            ammo[i % len(lanes)] += 1
        i += 1
    grown = sum(ammo) - sum(record["ammoRoad"])
    record["ammoRoad"], record["posRoad"] = ammo, lanes
    record["totalRoad"] += grown
    record["totalAmmo"] += grown
    return record


def dump_record(key, record):
    head = ", ".join(f'"{k}": {record[k]}' for k in
                     ["level", "totalAmmo", "totalLine", "lineRoad", "lineBoard", "totalRoad",
                      "totalBoard"])
    lists = ",\n".join(f'      "{k}": {json.dumps(record[k])}' for k in
                       ["ammoRoad", "boardLeft", "boardRight", "indexs", "posRoad"])
    return f'    "{key}": {{\n      {head},\n{lists}\n    }}'


def dump_enemy_level(name, rows):
    body = ",\n".join("    " + json.dumps(r) for r in rows)
    return f'{{\n  "formation": "{name}",\n  "rows": [\n{body}\n  ]\n}}\n'


def main():
    check = "--check" in sys.argv[1:]
    outputs = {}
    levels = json.loads((ASSETS / "levels.json").read_text())["level"]
    records = []
    for level in range(1, LAST + 1):
        record = teachable(levels[str(level)]) if level < FIRST_BALANCED else track(level)
        records.append(dump_record(str(level), record))
    outputs[ASSETS / "levels.json"] = '{\n  "level": {\n' + ",\n".join(records) + "\n  }\n}\n"
    previous = None
    for level in range(1, LAST + 1):
        name = formation_of(level)
        if level >= FIRST_BALANCED:
            assert name != previous, f"level {level} repeats {name}"
        previous = name
        outputs[ASSETS / "EnemyLevels" / f"{level}.json"] = dump_enemy_level(name, rows_of(name, level))
    differ = [p for p, text in outputs.items() if not p.exists() or p.read_text() != text]
    if check:
        for p in differ:
            print(f"author-levels: {p.relative_to(ROOT)} differs from what the script writes")
        return 1 if differ else 0
    for p, text in outputs.items():
        p.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
