"""Reads the running game through AT-SPI, as a screen reader does: finds its
frame and play area, presses Re/Start and later Pause through their actions,
and listens to the play area's description, which tells the score.

Prints one line per finding and exits non-zero on the first that is wrong."""
import sys
import time

import pyatspi
from gi.repository import GLib

PLAY_SECONDS = 2.6  # the first game's score reaches 3 by then


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def find_frame():
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != "paddleball":
                continue
            for child in app:
                if child is not None and child.name == "Form1":
                    return child
        time.sleep(0.2)
    fail("no application 'paddleball' with a window 'Form1' on the accessibility bus")


def find(frame, name, role):
    found = pyatspi.findDescendant(frame, lambda node: node is not None and node.name == name)
    if found is None:
        fail("no control named %r" % name)
    if found.getRole() != role:
        fail("%r is a %s, not a %s" % (name, found.getRoleName(), pyatspi.Role(role)))
    return found


def press(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail("%r offers no Press action: %s" % (button.name, names))
    action.doAction(names.index("Press"))


def main():
    frame = find_frame()
    if frame.getRole() != pyatspi.ROLE_FRAME:
        fail("the window is a %s, not a frame" % frame.getRoleName())
    print("window: frame 'Form1'")
    play_area = find(frame, "Play area", pyatspi.ROLE_ANIMATION)
    if play_area.description:
        fail("the play area describes %r before any game was drawn" % play_area.description)
    print("play area: animation 'Play area', no description before play")

    announced = []

    def on_description(event):
        if event.source == play_area:
            announced.append(event.source.description)

    pyatspi.Registry.registerEventListener(on_description, "object:property-change:accessible-description")

    def play():
        press(find(frame, "Re/Start", pyatspi.ROLE_PUSH_BUTTON))
        GLib.timeout_add(int(PLAY_SECONDS * 1000), stop)
        return False

    def stop():
        press(find(frame, "Pause", pyatspi.ROLE_PUSH_BUTTON))
        GLib.timeout_add(500, pyatspi.Registry.stop)
        return False

    GLib.timeout_add(300, play)  # lets the listener reach the game first
    pyatspi.Registry.start()

    description = play_area.description
    print("after play: %r, announced %s" % (description, announced))
    if not description.startswith("Score: ") or not description[7:].isdigit():
        fail("the play area's description tells no score: %r" % description)
    score = int(description[7:])
    if score < 3:
        fail("the score read is %d, the game had made at least 3" % score)
    expected = ["Score: %d" % s for s in range(score + 1)]
    if announced != expected:
        fail("the changes announced were %s, expected one for each score: %s" % (announced, expected))
    print("score: %d, announced once per change" % score)


main()
