#!/usr/bin/python3
"""Works Kovrel Studio's window as a screen reader user does, through AT-SPI:
finds the program on the accessibility bus, presses Tab until the focus comes
back round, and checks that every control of the window was reached and is
named by the text it shows. Prints one line per fault; exit status 1 if any.

  accessibility_probe.py PROGRAM_NAME
"""

import subprocess
import sys
import time

import pyatspi

# The roles a user works; what the window draws or groups is not asked for.
CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_SLIDER,
}
# The preview is a picture the user looks at: reached by Tab, named "Preview".
PREVIEW = "Preview"
# Controls a newcomer needs, each reached by Tab under this name: the frame
# player's (the session opens two frames) and the dots, now with the pattern.
NAMED = ["Play", "Frame 1 of 2", "Convergence dots", "Seed", "Scale pattern"]


def find_application(name, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and application.name == name:
                return application
        time.sleep(0.2)
    return None


def walk(accessible):
    yield accessible
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def label_of(accessible):
    """The text of the label that names the control, if one does."""
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return relation.getTarget(0).name
    return None


def focused(application):
    for accessible in walk(application):
        if accessible.getState().contains(pyatspi.STATE_FOCUSED):
            return accessible
    return None


def visible_text(accessible):
    """What the control shows: its own text, or for a spin box or slider the
    label beside it."""
    if accessible.getRole() in (pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER):
        return label_of(accessible)
    if accessible.getRole() == pyatspi.ROLE_COMBO_BOX:
        return label_of(accessible)
    return accessible.name


def main(program):
    application = find_application(program)
    if application is None:
        print(f"{program} is not on the accessibility bus")
        return 1
    faults = []
    controls = []
    for accessible in walk(application):
        state = accessible.getState()
        if accessible.getRole() in CONTROLS and state.contains(pyatspi.STATE_SHOWING) \
                and state.contains(pyatspi.STATE_ENABLED) and state.contains(pyatspi.STATE_FOCUSABLE):
            controls.append(accessible)
    if not controls:
        print("no controls found")
        return 1

    # The keyboard to the window, as a click on it gives it.
    subprocess.run(["xdotool", "search", "--sync", "--name", "Kovrel Studio", "windowfocus", "--sync"],
                   check=True, stdout=subprocess.DEVNULL)
    reached = []
    first = None
    for _ in range(4 * len(controls) + 10):
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        time.sleep(0.15)
        now = focused(application)
        if now is None:
            continue
        key = (now.getRole(), now.name, label_of(now))
        if first is None:
            first = key
        elif key == first:
            break
        reached.append(now)
    reached_keys = {(a.getRole(), a.name, label_of(a)) for a in reached}
    for control in controls:
        key = (control.getRole(), control.name, label_of(control))
        if key not in reached_keys and key != first:
            faults.append(f"not reached by Tab: {control.getRoleName()} {control.name!r}")
        text = visible_text(control)
        if not text:
            faults.append(f"no visible text names the {control.getRoleName()} {control.name!r}")
        elif control.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_SPIN_BUTTON,
                                   pyatspi.ROLE_SLIDER) and control.name != text:
            faults.append(f"the {control.getRoleName()} showing {text!r} is named {control.name!r}")
    for name in NAMED:
        if not any(a.name == name for a in reached):
            faults.append(f"no control named {name!r} is reached by Tab")
    for control in controls:
        # A tool tip is the control's description to a screen reader.
        if not control.description:
            faults.append(f"the {control.getRoleName()} {control.name!r} has no tool tip")
    if not any(a.name == PREVIEW for a in reached):
        faults.append("the preview is not reached by Tab, or not named Preview")
    # The animation's video controls; Steady is enabled by the symmetric
    # rendering the session starts with.
    for name in ("Video quality", "Steady"):
        if not any(a.name == name for a in reached):
            faults.append(f"{name!r} is not reached by Tab by that name")
    for fault in faults:
        print(fault)
    print(f"{len(controls)} controls, {len(reached)} focus stops")
    for accessible in reached:
        print(f"  {accessible.getRoleName()}: {accessible.name!r} (label {label_of(accessible)!r})")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
