"""The iCalendar file both ways, through real outside clients: radicale on 127.0.0.1 (temporary
storage, no login of its own); vdirsyncer syncing the program's file (storage type singlefile,
two-way) with the server, and the server with a vdir (storage type filesystem) that stands for a
phone; todoman on that vdir marking one task done and adding one with a due date. After the
syncs the program's read has archived the done task (one line in the archive file) and holds the
new one with its date in [ToDo], the other tasks as they were. One more sync leaves the file, the
server and the vdir holding the same to-dos, the open ones the list's tasks (the done one, where
it stays, still done), and a second one changes nothing anywhere. The server
is stopped at the end, also when a check fails.

Usage: caldav_two_way.py ICAL_TOOL"""

import datetime
import json
import os
import subprocess
import sys
import tempfile

import caldav
import icalendar

from caldav_sync import USER, PASSWORD, Radicale, requests_in, vdirsyncer
from ical_common import check, expected_tasks, ics_name, run_tool, section, write_sample

DONE_TEXT = "Soita pankkiin"
NEW_TEXT = "Vie auto huoltoon"
NEW_DUE = datetime.date(2024, 7, 1)


def todoman(env, config, *args):
    result = subprocess.run(["todoman", "--config", config, *args], env=env, capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, timeout=60)
    check(result.returncode == 0, f"todoman {' '.join(args)}:\n{result.stdout}{result.stderr}")
    return result.stdout


def states_of(calendar):
    """(uid, summary, due date or None, done) of every VTODO of a parsed calendar."""
    found = []
    for todo in calendar.walk("VTODO"):
        due = todo.get("DUE")
        done = str(todo.get("STATUS", "")).upper() in ("COMPLETED", "CANCELLED") or "COMPLETED" in todo
        found.append((str(todo["UID"]), str(todo.get("SUMMARY", "")), due.dt if due is not None else None, done))
    return found


def file_tasks(path):
    with open(path, "rb") as f:
        return sorted(states_of(icalendar.Calendar.from_ical(f.read())))


def vdir_tasks(folder):
    found = []
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            found.extend(states_of(icalendar.Calendar.from_ical(f.read())))
    return sorted(found)


def server_states(calendar):
    found = []
    for todo in calendar.todos(include_completed=True):
        found.extend(states_of(icalendar.Calendar.from_ical(todo.data)))
    return sorted(found)


def open_tasks(states):
    return sorted(t[:3] for t in states if not t[3])


def snapshot(paths):
    """Every file's bytes below the given files and folders, by path."""
    found = {}
    for path in paths:
        if os.path.isfile(path):
            found[path] = open(path, "rb").read()
            continue
        for name in sorted(os.listdir(path)):
            with open(os.path.join(path, name), "rb") as f:
                found[os.path.join(path, name)] = f.read()
    return found


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        # Everything below the work folder: the program's record of its last write (its cache
        # folder), todoman's cache and configuration, vdirsyncer's status.
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"),
                   XDG_CACHE_HOME=os.path.join(work, ".cache"), XDG_DATA_HOME=os.path.join(work, ".local"),
                   NO_PROXY="127.0.0.1", no_proxy="127.0.0.1")
        for proxy in ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
            env.pop(proxy, None)
        os.environ.update({k: env[k] for k in ("HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME")})

        data = os.path.join(work, "data", "Ormelin.ini")
        archive = os.path.splitext(data)[0] + ".log"
        ics = ics_name(data)
        os.makedirs(os.path.dirname(data))
        write_sample(data)
        check(run_tool(tool, "save", data) == "written", "the first save writes the file")
        before = expected_tasks(data)
        with open(data, "rb") as f:
            entries_before = section(f.read(), "ToDo")
        done_uid = [uid for uid, summary, _ in before if summary == DONE_TEXT][0]

        phone = os.path.join(work, "phone", "tasks")
        os.makedirs(phone)
        server = Radicale(work)
        try:
            client = caldav.DAVClient(url=server.url, username=USER, password=PASSWORD)
            calendar = client.principal().make_calendar(name="Teht\u00e4v\u00e4t", cal_id="tasks",
                                                        supported_calendar_component_set=["VTODO"])
            config = os.path.join(work, "vdirsyncer.conf")
            with open(config, "w") as f:
                f.write(f'[general]\nstatus_path = "{work}/status/"\n\n'
                        '[pair file]\na = "tasks_file"\nb = "tasks_server"\ncollections = null\n'
                        'conflict_resolution = "a wins"\n\n'
                        '[pair phone]\na = "tasks_server"\nb = "tasks_phone"\ncollections = null\n\n'
                        f'[storage tasks_file]\ntype = "singlefile"\npath = "{ics}"\n\n'
                        f'[storage tasks_server]\ntype = "caldav"\nurl = "{calendar.url}"\n'
                        f'username = "{USER}"\npassword = "{PASSWORD}"\n\n'
                        f'[storage tasks_phone]\ntype = "filesystem"\npath = "{phone}"\nfileext = ".ics"\n')
            todo_config = os.path.join(work, "todoman.py")
            with open(todo_config, "w") as f:
                f.write(f'path = "{os.path.dirname(phone)}/*"\ndate_format = "%Y-%m-%d"\ntime_format = "%H:%M"\n'
                        f'default_list = "tasks"\ncache_path = "{work}/.cache/todoman.sqlite3"\n')

            def sync():
                vdirsyncer(env, config, "sync", "file")
                vdirsyncer(env, config, "sync", "phone")

            vdirsyncer(env, config, "discover", "file")
            vdirsyncer(env, config, "discover", "phone")
            sync()
            check(open_tasks(vdir_tasks(phone)) == sorted(before) and len(vdir_tasks(phone)) == len(before),
                  f"the phone holds\n{vdir_tasks(phone)}\nthe list\n{before}")

            # On the phone: one task done, one new with a due date.
            listed = json.loads(todoman(env, todo_config, "--porcelain", "list"))
            done_id = [t["id"] for t in listed if t["summary"] == DONE_TEXT]
            check(len(done_id) == 1, f"todoman lists the task once: {listed}")
            todoman(env, todo_config, "done", str(done_id[0]))
            todoman(env, todo_config, "new", "--list", "tasks", "--due", NEW_DUE.isoformat(), NEW_TEXT)
            vdirsyncer(env, config, "sync", "phone")
            vdirsyncer(env, config, "sync", "file")
            after_phone = file_tasks(ics)
            check(any(s == NEW_TEXT for _, s, _, _ in after_phone), f"the sync brought the new task:\n{after_phone}")

            # The program's read: the done task archived, the new one in the list with its date.
            check(run_tool(tool, "read", data).splitlines()[0] == "written", "the read did not write the file")
            with open(archive, "rb") as f:
                archived = f.read().split(b"\r\n")
            check(archived[:-1] == [b"\t\t" + DONE_TEXT.encode("cp1252")] and archived[-1] == b"",
                  f"the archive holds the done task once: {archived}")
            with open(data, "rb") as f:
                entries = section(f.read(), "ToDo")
            new_entry = NEW_DUE.strftime("%d.%m.%Y=").encode() + NEW_TEXT.encode("cp1252")
            check(entries.count(new_entry) == 1, f"[ToDo] holds the new task with its date once:\n{entries}")
            kept = [e for e in entries_before if e != b"0=" + DONE_TEXT.encode("cp1252")]
            check(sorted(e for e in entries if e != new_entry) == sorted(kept),
                  f"the other tasks as they were:\n{entries}\nbefore\n{entries_before}")
            listed_now = expected_tasks(data)
            check(done_uid not in [uid for uid, _, _ in listed_now], "the done task's UID is gone from the list")

            # One more sync: the three sides hold the same, their open tasks the list's; the done
            # task, where it stays, stays done.
            sync()
            expected = sorted(listed_now)
            sides = {"file": file_tasks(ics), "server": server_states(calendar), "phone": vdir_tasks(phone)}
            for side, states in sides.items():
                check(open_tasks(states) == expected, f"the {side} holds\n{states}\nthe list\n{expected}")
                check(all(done for uid, _, _, done in states if uid == done_uid), f"the {side} opened the done task")
            check(sides["file"] == sides["server"] == sides["phone"], f"the sides differ: {sides}")

            # And one more: nothing is sent anywhere, no file changes, the program reads nothing.
            files = snapshot([ics, phone, data, archive])
            log_before = len(server.log_text())
            sync()
            check(run_tool(tool, "read", data).splitlines()[0] == "unchanged", "the last read wrote the file")
            log = server.log_text()[log_before:]
            check(requests_in(log, "PUT") == [] and requests_in(log, "DELETE") == [],
                  f"the last sync sent\n{log}")
            check(snapshot([ics, phone, data, archive]) == files, "the last sync or read changed a file")
        finally:
            server.stop()
    print(f"radicale, vdirsyncer and todoman: one task done and one added on the phone, taken by the "
          f"program; {len(expected)} tasks alike on the three sides")


if __name__ == "__main__":
    main()
