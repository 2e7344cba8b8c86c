"""The written iCalendar file read by python3-icalendar: every task of the list, in list order,
with its UID, summary and due date; and the file's form checked line by line (CR LF, at most 75
octets, no UTF-8 sequence split by a fold, one PRODID). A save that changes no task leaves the
file as it is.

Usage: icalendar_read.py ICAL_TOOL"""

import os
import sys
import tempfile

import icalendar

from ical_common import check, expected_tasks, ics_name, run_tool, todos_of, write_sample


def check_form(raw):
    check(raw.endswith(b"\r\n"), "the file ends with CR LF")
    lines = raw[:-2].split(b"\r\n")
    for number, line in enumerate(lines, 1):
        check(b"\n" not in line and b"\r" not in line, f"line {number}: a bare CR or LF")
        check(len(line) <= 75, f"line {number}: {len(line)} octets")
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            sys.exit(f"FAIL: line {number} is no whole UTF-8: {line!r}")
    check(sum(1 for l in lines if l.startswith(b"PRODID:")) == 1, "exactly one PRODID")
    check(lines[0] == b"BEGIN:VCALENDAR" and lines[1] == b"VERSION:2.0", "the calendar's first lines")


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "Ormelin.ini")
        write_sample(data)
        check(run_tool(tool, "save", data) == "written", "the first save writes the file")
        ics = ics_name(data)
        with open(ics, "rb") as f:
            raw = f.read()
        check_form(raw)

        calendar = icalendar.Calendar.from_ical(raw)
        check(not calendar.errors, f"parse errors: {calendar.errors}")
        for todo in calendar.walk("VTODO"):
            check(not todo.errors, f"parse errors in {todo.get('UID')}: {todo.errors}")
            check(str(todo["STATUS"]) == "NEEDS-ACTION", "STATUS")
            check("DTSTART" not in todo, "no DTSTART")
            stamp = todo["DTSTAMP"].dt
            check(stamp.utcoffset() is not None and stamp.utcoffset().total_seconds() == 0, "DTSTAMP in UTC")
        expected = expected_tasks(data)
        found = todos_of(calendar)
        for want, got in zip(expected, found):
            check(want == got, f"task {want!r} read as {got!r}")
        check(len(found) == len(expected), f"{len(found)} tasks read, {len(expected)} in the list")
        check(len({uid for uid, _, _ in found}) == len(found), "distinct UIDs")

        # The same tasks an hour later: the file stays as it was, its stamps included.
        check(run_tool(tool, "save", data, "--at", "20240615T1100") == "unchanged", "a save with no change")
        with open(ics, "rb") as f:
            check(f.read() == raw, "the file is unchanged")
    print(f"python3-icalendar {icalendar.__version__}: {len(found)} tasks read back")


if __name__ == "__main__":
    main()
