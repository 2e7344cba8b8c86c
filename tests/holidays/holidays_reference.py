#!/usr/bin/python3
"""The program's Finnish holidays against two references from Debian's packages, 1918-2100.

python3-holidays (holidays.Finland) and python3-workalendar (workalendar.europe.Finland) each
give the year's holidays; holiday_tool (the first argument) prints the program's. Every day and
name of ours must be explained by at least one reference, and every day a reference gives must
be ours with that name. workalendar words the names in English: WORKALENDAR_NAMES maps them once.
"""
import collections
import subprocess
import sys

import holidays
from workalendar.europe import Finland

FIRST, LAST = 1918, 2100

# workalendar's labels in the words of our table (python3-holidays words them as we do).
WORKALENDAR_NAMES = {
    "New year": "Uudenvuodenpäivä",
    "Epiphany": "Loppiainen",
    "Good Friday": "Pitkäperjantai",
    "Easter Sunday": "Pääsiäispäivä",
    "Easter Monday": "2. pääsiäispäivä",
    "Labour Day": "Vappu",
    "Ascension Thursday": "Helatorstai",
    "Pentecost": "Helluntaipäivä",
    "Midsummer's Eve": "Juhannusaatto",
    "Midsummer's Day": "Juhannuspäivä",
    "All Saints": "Pyhäinpäivä",
    "Independence Day": "Itsenäisyyspäivä",
    "Christmas Eve": "Jouluaatto",
    "Christmas Day": "Joulupäivä",
    "St. Stephen's Day": "Tapaninpäivä",
}


def ours(tool):
    out = subprocess.run([tool, str(FIRST), str(LAST)], check=True, capture_output=True, text=True).stdout
    days = collections.defaultdict(set)
    for line in out.splitlines():
        day, _kind, name = line.split("\t")
        days[day].add(name)
    return days


def references():
    """Each reference's days, a day's names as a set (python3-holidays joins two with ", ")."""
    by_holidays = collections.defaultdict(set)
    by_workalendar = collections.defaultdict(set)
    unmapped = set()
    calendar = Finland()
    for year in range(FIRST, LAST + 1):
        for day, names in holidays.Finland(years=year).items():
            by_holidays[day.isoformat()].update(names.split(", "))
        for day, label in calendar.holidays(year):
            if label not in WORKALENDAR_NAMES:
                unmapped.add(label)
                continue
            by_workalendar[day.isoformat()].add(WORKALENDAR_NAMES[label])
    return by_holidays, by_workalendar, unmapped


def main():
    mine = ours(sys.argv[1])
    by_holidays, by_workalendar, unmapped = references()
    problems = [f"workalendar label without a Finnish name in the table: {label}" for label in sorted(unmapped)]
    for day in sorted(mine):
        for name in sorted(mine[day]):
            if name not in by_holidays[day] and name not in by_workalendar[day]:
                problems.append(f"{day} {name}: neither reference has it")
    disagreements = []
    for day in sorted(set(by_holidays) | set(by_workalendar)):
        for name in sorted(by_holidays[day] | by_workalendar[day]):
            if name not in mine[day]:
                problems.append(f"{day} {name}: a reference has it, the program not")
            if (name in by_holidays[day]) != (name in by_workalendar[day]):
                disagreements.append(f"{day} {name}")
    for line in disagreements:
        print(f"references disagree: {line}")
    count = sum(len(names) for names in mine.values())
    print(f"{FIRST}-{LAST}: {count} holidays and eves of the program, "
          f"{len(disagreements)} days where the references disagree")
    for line in problems:
        print(f"FAIL {line}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
