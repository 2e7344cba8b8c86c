"""The written iCalendar file synced by vdirsyncer (storage type singlefile) to a radicale server
that this test starts on 127.0.0.1 with a temporary storage folder and no login of its own: the
tasks read back from the server with python3-caldav equal the list. After one edit of a task
(its UID carried, as the task dialog's edit does) and one more sync, the server holds the same
UID with the new text at the same address, and its log shows one PUT for that item and no
DELETE: an update, not a delete and a new item. The server is stopped at the end, also when a
check fails.

Usage: caldav_sync.py ICAL_TOOL"""

import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

import caldav
import icalendar

from ical_common import check, expected_tasks, ics_name, run_tool, todos_of, write_sample

USER, PASSWORD = "ormelo", "ormelo"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Radicale:
    """radicale on the loopback with its storage and log in the work folder; authentication
    "none" takes any user name without a password check."""

    def __init__(self, work):
        self.port = free_port()
        self.url = f"http://127.0.0.1:{self.port}/"
        self.log_path = os.path.join(work, "radicale.log")
        config = os.path.join(work, "radicale.conf")
        with open(config, "w") as f:
            f.write(f"[server]\nhosts = 127.0.0.1:{self.port}\n"
                    "[auth]\ntype = none\n"
                    f"[storage]\nfilesystem_folder = {os.path.join(work, 'collections')}\n"
                    "[logging]\nlevel = info\nmask_passwords = True\n")
        self.log = open(self.log_path, "w")
        # Its own process group, so that stopping it reaches every process it started.
        self.process = subprocess.Popen(["/usr/bin/python3", "-m", "radicale", "--config", config],
                                        stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            check(self.process.poll() is None, "radicale ended at start:\n" + self.log_text())
            try:
                urllib.request.urlopen(self.url, timeout=1)
                return
            except urllib.error.HTTPError:
                return  # it answers
            except OSError:
                time.sleep(0.1)
        self.stop()
        sys.exit("FAIL: radicale did not answer:\n" + self.log_text())

    def log_text(self):
        self.log.flush()
        with open(self.log_path) as f:
            return f.read()

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.log.close()


def vdirsyncer(env, config, *args):
    result = subprocess.run(["vdirsyncer", "-c", config, *args], env=env, capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, timeout=120)
    if result.returncode != 0:
        sys.exit(f"FAIL: vdirsyncer {' '.join(args)}:\n{result.stdout}{result.stderr}")
    return result.stdout + result.stderr


def server_tasks(calendar):
    """(uid, summary, due) of every task on the server, sorted by UID, and each UID's address."""
    found, hrefs = [], {}
    for todo in calendar.todos(include_completed=True):
        for task in todos_of(icalendar.Calendar.from_ical(todo.data)):
            found.append(task)
            hrefs[task[0]] = str(todo.url)
    return sorted(found), hrefs


def requests_in(log, method):
    return re.findall(rf"\] {method} request for '([^']+)'", log)


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data", "Ormelin.ini")
        os.makedirs(os.path.dirname(data))
        write_sample(data)
        check(run_tool(tool, "save", data) == "written", "the first save writes the file")

        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"), NO_PROXY="127.0.0.1",
                   no_proxy="127.0.0.1")
        for proxy in ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
            env.pop(proxy, None)
        server = Radicale(work)
        try:
            client = caldav.DAVClient(url=server.url, username=USER, password=PASSWORD)
            calendar = client.principal().make_calendar(name="Teht\u00e4v\u00e4t", cal_id="tasks",
                                                        supported_calendar_component_set=["VTODO"])
            config = os.path.join(work, "vdirsyncer.conf")
            with open(config, "w") as f:
                f.write(f'[general]\nstatus_path = "{work}/status/"\n\n'
                        '[pair tasks]\na = "tasks_file"\nb = "tasks_server"\ncollections = null\n'
                        'conflict_resolution = "a wins"\n\n'
                        f'[storage tasks_file]\ntype = "singlefile"\npath = "{ics_name(data)}"\n\n'
                        f'[storage tasks_server]\ntype = "caldav"\nurl = "{calendar.url}"\n'
                        f'username = "{USER}"\npassword = "{PASSWORD}"\n')
            vdirsyncer(env, config, "discover", "tasks")
            vdirsyncer(env, config, "sync")

            expected = expected_tasks(data)
            found, hrefs = server_tasks(calendar)
            check(found == sorted(expected), f"the server holds\n{found}\nthe list\n{sorted(expected)}")

            # One edit: the second task (the first of the twins) gets a new text; an hour later,
            # so every stamp of the file changes too.
            edited_uid = expected[1][0]
            before = len(server.log_text())
            check(run_tool(tool, "edit", data, "1", "Kokous klo 15, sali 2", "--at", "20240615T1100") == "written",
                  "the edit writes the file")
            vdirsyncer(env, config, "sync")
            log = server.log_text()[before:]

            expected_after = expected_tasks(data)
            check(sorted(uid for uid, _, _ in expected_after) == sorted(uid for uid, _, _ in expected),
                  "the edit kept every UID")
            edited = [t for t in expected_after if t[0] == edited_uid]
            check(len(edited) == 1 and edited[0][1] == "Kokous klo 15, sali 2", f"the edited task: {edited}")
            found_after, hrefs_after = server_tasks(calendar)
            check(found_after == sorted(expected_after),
                  f"after the edit the server holds\n{found_after}\nthe list\n{sorted(expected_after)}")
            check(hrefs_after == hrefs, "every task at its address")
            check(requests_in(log, "DELETE") == [], f"no DELETE: {requests_in(log, 'DELETE')}")
            puts = requests_in(log, "PUT")
            check(len(puts) == 1 and puts[0].endswith("/" + hrefs[edited_uid].rsplit("/", 1)[1]),
                  f"one PUT, of the edited task: {puts}")
        finally:
            server.stop()
    print(f"radicale and vdirsyncer: {len(found)} tasks synced, one edit sent as one update")


if __name__ == "__main__":
    main()
