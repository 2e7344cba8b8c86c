"""What the iCalendar tests with outside readers share: the sample data file, the tasks it
stands for (read from the data file itself, as a reader that knows the format), and running
ical_tool, which saves the data file and writes the iCalendar file as the program does."""

import datetime
import os
import subprocess
import sys
import unicodedata

# The data file in code page 1252, as the program keeps it: every kind of text the writer must
# carry (escapes, letters beyond ASCII, a byte with no character, a tab and other controls,
# a text long enough to fold, leading and trailing blanks, an empty text, twins). No text holds
# a backslash before "n": python3-icalendar 4.0.3 unescapes in sequence and reads the file's
# \\n as a backslash and a newline; libical reads it right (test_ICalendarLibical.cpp).
SAMPLE_ENTRIES = [
    b"0=Soita pankkiin",
    b"12.11.2024=Kokous 14:00",
    b"12.11.2024=Kokous 14:00",
    b"10.01.2025=Laskut: s\xe4hk\xf6, vesi = 120 \x80; C:\\temp\\",
    b"29.02.2028=a\x01\x1f\x7fb\x81\x8d\x8f\x90\x9dc\td",
    b"02.03.2026=" + b"\xe4\x80x;" * 40,
    b"03.03.2026=  alku ja loppu  ",
    b"31.12.2024=",
    b"0=\x93Lainaus\x94 \x96 \x85",
]
SAMPLE_HEAD = b"[Asetukset]\r\niCalendar=1\r\n\r\n"


def write_sample(path):
    with open(path, "wb") as f:
        f.write(SAMPLE_HEAD + b"[ToDo]\r\n" + b"".join(e + b"\r\n" for e in SAMPLE_ENTRIES) + b"\r\n")


def section(data, name):
    """The lines of an INI section of the data file's bytes."""
    lines, inside = [], False
    for raw in data.split(b"\r\n"):
        if raw.startswith(b"[") and raw.endswith(b"]"):
            inside = raw[1:-1].lower() == name.lower().encode("ascii")
        elif inside and raw and not raw.startswith(b";"):
            lines.append(raw)
    return lines


def summary_of(text):
    """The summary a reader must give for a task text: the text's characters in code page
    1252 (a byte without one is dropped), without control characters but the tab."""
    chars = text.decode("cp1252", errors="ignore")
    return "".join(c for c in chars if c == "\t" or unicodedata.category(c) != "Cc")


def expected_tasks(data_file):
    """The list's tasks in order, as (uid, summary, due date or None), from [ToDo] and the UIDs
    of [ToDoUID] (one line per task, "<uid>=<entry>", in the same order)."""
    with open(data_file, "rb") as f:
        data = f.read()
    todo, uids = section(data, "ToDo"), section(data, "ToDoUID")
    assert len(uids) == len(todo), f"{len(uids)} UIDs for {len(todo)} tasks"
    tasks = []
    for entry, uid_line in zip(todo, uids):
        uid, uid_entry = uid_line.split(b"=", 1)
        assert uid_entry == entry, f"UID line {uid_line!r} for the entry {entry!r}"
        key, text = entry.split(b"=", 1)
        due = None
        if key != b"0":
            d, m, y = (int(p) for p in key.split(b"."))
            due = datetime.date(y, m, d)
        tasks.append((uid.decode("ascii"), summary_of(text), due))
    return tasks


def run_tool(tool, *args):
    """Runs ical_tool and gives what it printed ("written" or "unchanged")."""
    result = subprocess.run([tool, *args], capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        sys.exit(f"ical_tool {' '.join(args)} failed: {result.stderr}")
    return result.stdout.strip()


def todos_of(calendar):
    """(uid, summary, due date or None) of every VTODO of a parsed python3-icalendar calendar."""
    found = []
    for todo in calendar.walk("VTODO"):
        due = todo.get("DUE")
        found.append((str(todo["UID"]), str(todo.get("SUMMARY", "")), due.dt if due is not None else None))
    return found


def check(condition, message):
    if not condition:
        sys.exit("FAIL: " + message)


def ics_name(data_file):
    return os.path.splitext(data_file)[0] + ".ics"
