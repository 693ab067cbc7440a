"""Reads the running game through AT-SPI, as a screen reader does: finds its
frame and play area, presses Re/Start and later Pause through their actions,
and listens to the score's notice, which tells new scores unasked.

Prints one line per finding and exits non-zero on the first that is wrong."""
import sys
import time

import pyatspi
from gi.repository import GLib

PLAY_SECONDS = 4.6  # the first game's score reaches 3 by 2.6 s
GAP_SECONDS = 2.0  # the least time between two unasked scores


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


def find_notice(frame):
    found = pyatspi.findDescendant(frame, lambda node: node is not None and node.getRole() == pyatspi.ROLE_NOTIFICATION)
    if found is None:
        fail("no notification in the window")
    states = found.getState()
    for state in (pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE, pyatspi.STATE_FOCUSABLE):
        if states.contains(state):
            fail("the score's notice is %s" % pyatspi.stateToString(state))
    return found


def main():
    frame = find_frame()
    if frame.getRole() != pyatspi.ROLE_FRAME:
        fail("the window is a %s, not a frame" % frame.getRoleName())
    print("window: frame 'Form1'")
    play_area = find(frame, "Play area", pyatspi.ROLE_ANIMATION)
    if not play_area.getState().contains(pyatspi.STATE_FOCUSABLE):
        fail("the play area cannot take the focus")
    if play_area.description != "Score: 0, stopped":
        fail("before play the play area says %r" % play_area.description)
    print("play area: animation 'Play area', focusable, 'Score: 0, stopped' before play")
    notice = find_notice(frame)
    print("score notice: a notification, neither shown nor focusable")

    told = []  # (seconds, message) of each unasked score
    changed = []  # descriptions changes the play area sent: each would be spoken

    def on_shown(event):
        if event.source == notice and event.detail1:
            told.append((time.monotonic(), event.source.name))

    def on_description(event):
        if event.source == play_area:
            changed.append(event.source.description)

    pyatspi.Registry.registerEventListener(on_shown, "object:state-changed:showing")
    # As screen readers do: the name changes keep the bindings' cache of
    # names up to date.
    pyatspi.Registry.registerEventListener(lambda event: None, "object:property-change:accessible-name")
    pyatspi.Registry.registerEventListener(on_description, "object:property-change:accessible-description")

    def play():
        press(find(frame, "Re/Start", pyatspi.ROLE_PUSH_BUTTON))
        GLib.timeout_add(int(PLAY_SECONDS * 1000), stop)
        return False

    def stop():
        press(find(frame, "Pause", pyatspi.ROLE_PUSH_BUTTON))
        GLib.timeout_add(500, pyatspi.Registry.stop)
        return False

    GLib.timeout_add(300, play)  # lets the listeners reach the game first
    pyatspi.Registry.start()

    description = play_area.description
    print("after play: %r; told %s" % (description, [message for _, message in told]))
    if not description.startswith("Score: ") or not description.endswith(", paused"):
        fail("the play area's description tells no score and state: %r" % description)
    score = int(description[len("Score: "):-len(", paused")])
    if score < 3:
        fail("the score read is %d, the game had made at least 3" % score)
    # Where the toolkit sends them whole, the play area's description changes
    # go with the paced scores and the changes of the state of play (Re/Start,
    # Pause); never with every new score.
    if len(changed) > len(told) + 2:
        fail("the play area sent %d description changes for %d paced scores: %s" % (len(changed), len(told), changed))
    if len(told) < 2:
        fail("fewer than two scores were told unasked in %.1f s of play" % PLAY_SECONDS)
    scores = []
    for (when, message), before in zip(told, [None] + told[:-1]):
        if not message.startswith("Score: ") or not message[7:].isdigit():
            fail("the notice told %r" % message)
        scores.append(int(message[7:]))
        if before is not None and when - before[0] < GAP_SECONDS - 0.2:
            fail("two scores told %.2f s apart: %s" % (when - before[0], [m for _, m in told]))
    if scores != sorted(set(scores)) or scores[-1] > score:
        fail("the scores told are not the game's rising score: %s" % scores)
    print("told: %d scores, rising, at least %.1f s apart" % (len(scores), GAP_SECONDS))


main()
