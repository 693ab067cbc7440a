"""Plays the game by ear: starts it under a running Orca, presses keys as a
blind player would, and reads what Orca says from its debug log.

Asserted: Orca speaks the window, each Tab stop by its name, the score and
the state of play when Tab reaches the play area and on "where am I", new
scores unasked during play (at least once, and never two within the gap),
and Esc on the play area ends the game with status 0.

Arguments: Orca's log, the file for the game's stderr, the program.
Prints what it heard and exits non-zero on the first check that fails."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from orca_log import OrcaLog, ask_where_am_i, check_pace, unasked_scores  # noqa: E402

START_SECONDS = 60  # for Orca to start, which a loaded machine slows most
FIRST_SIGHT_SECONDS = 6  # for the window, once the game has started
LISTEN_SECONDS = 6.5  # on the play area, for unasked scores
GAME = None  # the game's process, once started


def game_threads():
    """Where each of the game's threads waits, from the kernel: which side
    stopped, when Orca says nothing more."""
    lines = []
    task = "/proc/%d/task" % GAME.pid
    for thread in sorted(os.listdir(task), key=int):
        def read(name):
            try:
                with open(os.path.join(task, thread, name)) as file:
                    return file.read().strip()
            except OSError:
                return "?"
        state = read("stat").rpartition(")")[2].split()[:1]
        lines.append("  %s %s %s in %s" % (thread, read("comm"), "".join(state), read("wchan")))
    return "\n".join(lines)


def fail(message):
    print("FAILED: " + message)
    if GAME and GAME.poll() is None:
        print("the game's threads:\n" + game_threads())
    sys.exit(1)


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def main():
    log_path, game_err, program = sys.argv[1:4]
    log = OrcaLog(log_path, fail)
    log.wait_for(r"Screen reader on", "that it is on", seconds=START_SECONDS)
    global GAME
    with open(game_err, "w") as err:
        game = GAME = subprocess.Popen([program], stderr=err)
    try:
        if not log.wait_for(r"\bForm1 frame\b", "the window", seconds=FIRST_SIGHT_SECONDS, required=False):
            # A window activated before the toolkit reached the accessibility
            # bus goes unseen, as it can on a loaded machine; a player then
            # switches to it, as here through the window manager.
            print("Orca missed the window's first activation: activating it again")
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Form1$"], check=True,
                                    capture_output=True, text=True).stdout.split()[0]
            subprocess.run(["xdotool", "windowminimize", "--sync", window], check=True)
            subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
            log.wait_for(r"\bForm1 frame\b", "the window")
        log.wait_for(r"^Re/Start (push )?button", "the focused Re/Start")
        key("space")
        # Tab goes round every stop once, from Re/Start back to it.
        for name in ("Pause", "Resume", "Side walls thicker", "Side walls thinner",
                     "Top and bottom walls thicker", "Top and bottom walls thinner"):
            key("Tab")
            log.wait_for(r"^%s (push )?button" % re.escape(name), "the Tab stop %r" % name)
        key("Tab")
        log.wait_for(r"^Play area", "the play area, reached by Tab")
        log.wait_for(r"^Score: \d+, playing", "the score and the state on the play area")
        for name in ("Stop", "Re/Start"):
            key("Tab")
            log.wait_for(r"^%s (push )?button" % re.escape(name), "the Tab stop %r" % name)
        # Back to the play area, to listen there as the score rises.
        key("shift+Tab")
        log.wait_for(r"^Stop (push )?button", "Stop, on Shift+Tab")
        key("shift+Tab")
        log.wait_for(r"^Play area", "the play area, reached by Shift+Tab")
        _, first = log.wait_for(r"^Score: (\d+), playing", "the score on the play area")
        log.listen(LISTEN_SECONDS)
        ask_where_am_i(log, key, int(first.group(1)))
        # Esc ends the game on its press. Qt's accessibility bridge holds a
        # copy of each key event until the screen reader has seen it, and
        # never frees one that is still waiting when the program ends: the
        # release, sent at once after the press, would be left so.
        subprocess.run(["xdotool", "keydown", "Escape"], check=True)
        try:
            status = game.wait(10)
        except subprocess.TimeoutExpired:
            fail("Esc on the play area did not end the game")
        if status != 0:
            fail("the game ended with status %d after Esc" % status)
        print("Esc on the play area: the game ended with status 0")
    finally:
        if game.poll() is None:
            game.kill()

    told = unasked_scores(log.spoken)
    during_listening = [score for _, score in told if score > int(first.group(1))]
    if not during_listening:
        fail("no new score was told unasked in %.1f s on the play area" % LISTEN_SECONDS)
    check_pace(told, fail)


main()
