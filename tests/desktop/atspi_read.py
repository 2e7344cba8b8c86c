#!/usr/bin/python3
"""Reads the program's accessibility tree through AT-SPI (pyatspi, the interface Orca uses).

Usage: atspi_read.py PID COMMAND [ARG...]
  tree                   prints the tree of every window of the program
  unnamed STEP           fails, printing the tree, when a focusable or actionable object has no name
  focused                prints the focused object's role and name: ROLE|NAME
  cell NAME              prints the description of the showing day cell named NAME
  items                  prints the names of the task list's rows, one a line
  expect-focused TEXT    fails, printing the tree, unless the focused object's name contains TEXT
                         and it is no editable text
  listen FILE            writes the events a screen reader hears into FILE, one a line:
                         TYPE|ROLE|NAME|DESCRIPTION|CHILD (the source's role, name and description
                         when it is told, a new child's name); "listening" once ready
"""
import sys

import pyatspi


def app_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def walk(obj, depth=0):
    """Every object under obj with its depth, obj first."""
    yield obj, depth
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def actions(obj):
    try:
        return obj.queryAction().nActions
    except NotImplementedError:
        return 0


def describe(obj):
    states = obj.getState()
    flags = [pyatspi.stateToString(s) for s in (pyatspi.STATE_FOCUSABLE, pyatspi.STATE_FOCUSED,
                                                 pyatspi.STATE_SHOWING, pyatspi.STATE_SELECTED)
             if states.contains(s)]
    text = f"[{obj.getRoleName()}] {obj.name!r}"
    if obj.description:
        text += f" ({obj.description!r})"
    if flags:
        text += " " + ",".join(flags)
    if actions(obj):
        text += f" actions={actions(obj)}"
    return text


def print_tree(app):
    for obj, depth in walk(app):
        print("  " * depth + describe(obj))


def focused(app):
    for obj, _ in walk(app):
        states = obj.getState()
        if states.contains(pyatspi.STATE_FOCUSED) and states.contains(pyatspi.STATE_SHOWING):
            return obj
    return None


EVENTS = ("object:property-change:accessible-name", "object:property-change:accessible-description",
          "object:children-changed", "object:state-changed:focused", "focus:")


def listen(pid, path):
    out = open(path, "w", buffering=1)

    def told(event):
        try:
            source = event.source
            if source.get_process_id() != pid:
                return
            child = ""
            if event.type.startswith("object:children-changed:add") and event.any_data is not None:
                child = event.any_data.name
            out.write(f"{event.type}|{source.getRoleName()}|{source.name}|{source.description}|{child}\n")
        except Exception as error:  # an object gone before it was read
            out.write(f"{event.type}|gone|{error}||\n")

    for kind in EVENTS:
        pyatspi.Registry.registerEventListener(told, kind)
    out.write("listening\n")
    pyatspi.Registry.start()


def main():
    pid, command, args = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    if command == "listen":
        listen(pid, args[0])
        return 0
    app = app_of(pid)
    if app is None:
        print(f"no accessible application of process {pid}")
        return 1
    if command == "tree":
        print_tree(app)
    elif command == "unnamed":
        bad = [obj for obj, _ in walk(app)
               if (obj.getState().contains(pyatspi.STATE_FOCUSABLE) or actions(obj)) and not obj.name.strip()]
        if bad:
            print(f"{args[0]}: {len(bad)} focusable or actionable objects without a name:")
            for obj in bad:
                print("  " + describe(obj) + "  in " + describe(obj.parent))
            print("The tree read:")
            print_tree(app)
            return 1
    elif command == "focused":
        obj = focused(app)
        print(f"{obj.getRoleName()}|{obj.name}" if obj else "")
    elif command == "expect-focused":
        obj = focused(app)
        if obj is None or args[0] not in obj.name or obj.getRole() == pyatspi.ROLE_TEXT:
            print(f"the focused object is {describe(obj) if obj else 'none'}, expected a name with {args[0]!r}")
            print("The tree read:")
            print_tree(app)
            return 1
    elif command == "cell":
        for obj, _ in walk(app):
            if (obj.getRole() == pyatspi.ROLE_TABLE_CELL and obj.name == args[0]
                    and obj.getState().contains(pyatspi.STATE_SHOWING)):
                print(obj.description)
                return 0
        print(f"no showing day cell {args[0]!r}; the tree read:")
        print_tree(app)
        return 1
    elif command == "items":
        for obj, _ in walk(app):
            if obj.getRole() == pyatspi.ROLE_LIST_ITEM:
                print(obj.name)
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
