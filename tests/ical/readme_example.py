"""The README's vdirsyncer example, as it stands there, against a radicale server that this test
starts on 127.0.0.1 (temporary storage, no login of its own): only the server address is put in.
The file reaches the server; a task added on the server side (as a phone would) reaches the file
at the next sync, the program's read takes it into the list with its UID, and the sync after that
finds the server holding the list; an edit in the list reaches the server as an update of the same
task. The server is stopped at the end, also when a check fails.

Usage: readme_example.py ICAL_TOOL"""
import os
import re
import sys
import tempfile

import caldav

from caldav_sync import USER, PASSWORD, Radicale, server_tasks, vdirsyncer
from ical_common import check, expected_tasks, ics_name, run_tool, write_sample

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")

PHONE_TASK = ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//puhelin//FI\r\nBEGIN:VTODO\r\n"
              "UID:puhelimen-tehtava\r\nDTSTAMP:20240615T080000Z\r\nSUMMARY:Puhelimesta\r\n"
              "END:VTODO\r\nEND:VCALENDAR\r\n")


def readme_config():
    with open(README, encoding="utf-8") as f:
        blocks = re.findall(r"```ini\n(.*?)```", f.read(), re.S)
    found = [b for b in blocks if 'type = "singlefile"' in b]
    check(len(found) == 1, f"one vdirsyncer example in the README, found {len(found)}")
    return found[0]


def main():
    tool = sys.argv[1]
    config_text = readme_config()
    with tempfile.TemporaryDirectory() as work:
        # The program's record of its last write of the file (its cache folder) in the work folder.
        os.environ["XDG_CACHE_HOME"] = os.path.join(work, ".cache")
        # The example's paths below the home folder, which is the work folder here.
        data = os.path.join(work, ".config", "ormelo", "tehtavat.ini")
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
            calendar = client.principal().make_calendar(name="Teht\u00e4v\u00e4t", cal_id="tehtavat",
                                                        supported_calendar_component_set=["VTODO"])
            config = os.path.join(work, ".config", "vdirsyncer", "config")
            os.makedirs(os.path.dirname(config))
            text, n = re.subn(r'^url = ".*"$', f'url = "{calendar.url}"', config_text, flags=re.M)
            check(n == 1, "the example names the server once")
            with open(config, "w") as f:
                f.write(text)
            vdirsyncer(env, config, "discover", "ormelo")
            vdirsyncer(env, config, "sync")
            expected = expected_tasks(data)
            found, hrefs = server_tasks(calendar)
            check(found == sorted(expected), f"the server holds\n{found}\nthe list\n{sorted(expected)}")

            # The phone adds a task: the next sync brings it to the file, the program takes it,
            # and the server then holds the list, the phone's task at its own address.
            calendar.save_todo(PHONE_TASK)
            vdirsyncer(env, config, "sync")
            with open(ics_name(data), "rb") as f:
                check(b"UID:puhelimen-tehtava\r\n" in f.read(), "the sync did not bring the phone's task")
            run_tool(tool, "read", data)
            expected = expected_tasks(data)
            check(("puhelimen-tehtava", "Puhelimesta", None) in expected, f"the list lacks the phone's task:\n{expected}")
            vdirsyncer(env, config, "sync")
            found, hrefs = server_tasks(calendar)
            check(found == sorted(expected), f"the server holds\n{found}\nthe list\n{sorted(expected)}")

            # An edit in the list: the same task at the same address, with the new text.
            edited_uid = expected[0][0]
            check(run_tool(tool, "edit", data, "0", "Soita huomenna", "--at", "20240615T1100") == "written",
                  "the edit writes the file")
            vdirsyncer(env, config, "sync")
            found_after, hrefs_after = server_tasks(calendar)
            check(found_after == sorted(expected_tasks(data)), f"after the edit the server holds\n{found_after}")
            check([t[1] for t in found_after if t[0] == edited_uid] == ["Soita huomenna"], "the edit on the server")
            check(hrefs_after == hrefs, "every task at its address")
        finally:
            server.stop()
    print(f"README's vdirsyncer example: {len(found)} tasks on the server, one from the phone taken, an edit as an "
          "update")


if __name__ == "__main__":
    main()
