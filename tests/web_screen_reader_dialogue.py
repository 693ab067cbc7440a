"""Plays the page by ear in one browser: shows it headed under a running
Orca, presses keys as a blind player would, reads what Orca says from its
debug log, and reads the page's accessibility tree through AT-SPI.

Asserted: Orca speaks the window's title and the focused Re/Start; Tab and
Shift+Tab reach each Tab stop in the form's order, by its name, and the play
area with its score and state of play; Space on Re/Start starts a game; new
scores come unasked, rising, never two within the gap; "where am I" on the
play area tells the latest score; W, A, S and D reach the game (the paddle
moves on the screen); Esc ends the game, and the page says so. Through
AT-SPI: each control's role, name, description and state, the play area's
description, the notice's politeness, and no part of the thumb's pad.

Arguments: Orca's log, the file for the browser's stderr, the page's
folder, the engine (Chromium, Firefox or WebKit)."""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "support"), os.path.join(HERE, "web")]
from orca_log import OrcaLog, ask_where_am_i, check_pace, unasked_scores  # noqa: E402
from browser import Server  # noqa: E402

import pyatspi  # noqa: E402

TITLE = r"\bForm1\b"  # the page's title, in what Orca calls the window
START_SECONDS = 60  # for Orca to start, which a loaded machine slows most
LISTEN_SECONDS = 6.5  # for unasked scores
BROWSER = None  # the browser's process, once started

# Where Orca has a live region's news and a focus mode that lets letters
# through to the page; in WebKitGTK, Orca 43 has neither.
LIVE_REGIONS = FOCUS_MODE = {"Chromium", "Firefox"}
# The form's Tab stops from Re/Start on, as the desktop game has them.
FORWARD = ("Pause", "Resume", "Side walls thicker", "Side walls thinner",
           "Top and bottom walls thicker", "Top and bottom walls thinner")
BACKWARD = ("Stop", "Play area")
# Each control as AT-SPI shows it: name, description.
CONTROLS = (
    ("Stop", ""), ("Re/Start", ""), ("Pause", ""), ("Resume", ""),
    ("Side walls thicker", "Thickens the left and right walls"),
    ("Side walls thinner", "Thins the left and right walls"),
    ("Top and bottom walls thicker", "Thickens the top and bottom walls"),
    ("Top and bottom walls thinner", "Thins the top and bottom walls"),
    ("Move paddle left (A)", ""), ("Move paddle down (S)", ""),
    ("Move paddle right (D)", ""), ("Move paddle up (W)", ""),
)


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def browser_command(engine, url, profile):
    """The browser showing the page alone in its window, and its environment."""
    env = dict(os.environ)
    if engine == "Chromium":
        command = ["chromium", "--kiosk", "--force-renderer-accessibility", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--disable-quic", "--disable-crash-reporter", "--password-store=basic",
                   # A touch screen's pointer, so that the thumb's pad is shown.
                   "--blink-settings=primaryPointerType=2,availablePointerTypes=2",
                   "--user-data-dir=" + profile]
        if os.geteuid() == 0:
            command.append("--no-sandbox")  # Chromium refuses to start as root without it
    elif engine == "Firefox":
        with open(os.path.join(profile, "user.js"), "w") as prefs:
            prefs.write('user_pref("browser.shell.checkDefaultBrowser", false);\n'
                        'user_pref("datareporting.policy.dataSubmissionEnabled", false);\n'
                        'user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);\n'
                        'user_pref("browser.aboutwelcome.enabled", false);\n'
                        'user_pref("app.update.auto", false);\n'
                        'user_pref("browser.startup.homepage_override.mstone", "ignore");\n'
                        'user_pref("startup.homepage_welcome_url", "");\n'
                        'user_pref("datareporting.policy.firstRunURL", "");\n'
                        # A touch screen's pointer, so that the thumb's pad is shown.
                        'user_pref("ui.primaryPointerCapabilities", 1);\n'
                        'user_pref("ui.allPointerCapabilities", 1);\n')
        command = ["firefox-esr", "--kiosk", "--no-remote", "--profile", profile]
        env.update(GNOME_ACCESSIBILITY="1", MOZ_CRASHREPORTER_DISABLE="1")
    elif engine == "WebKit":
        command = [sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))[-1], "--full-screen"]
    else:
        fail("no such engine: %s" % engine)
    return command + [url], env


def find_all(root, test, found=None):
    """Every object under root that passes test, depth first; an object
    gone while it is read passes none."""
    found = [] if found is None else found
    try:
        passed = test(root)
        children = [root.getChildAtIndex(index) for index in range(root.childCount)]
    except Exception:
        return found
    if passed:
        found.append(root)
    for child in children:
        if child is not None:
            find_all(child, test, found)
    return found


def attributes(thing):
    return dict(pair.split(":", 1) for pair in thing.getAttributes() if ":" in pair)


def page_document(deadline_seconds=30):
    """The page's document "Form1", as AT-SPI shows it, once it holds the form."""
    deadline = time.monotonic() + deadline_seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is None:
                continue
            documents = find_all(app, lambda o: o.getRole() == pyatspi.ROLE_DOCUMENT_WEB and o.name == "Form1")
            if documents and find_all(documents[0], lambda o: o.name == "Play area"):
                return documents[0]
        time.sleep(0.1)
    fail("no document named Form1 with a play area in the accessibility tree")


def check_tree(document):
    """Each control's role, name, description and state; the notice's
    politeness; nothing of the thumb's pad."""
    buttons = {o.name: o for o in find_all(document, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON)}
    for name, description in CONTROLS:
        button = buttons.get(name)
        if button is None:
            fail("no push button named %r; the buttons are %s" % (name, sorted(buttons)))
        if button.description != description:
            fail("the button %r is described as %r, not %r" % (name, button.description, description))
        if not button.getState().contains(pyatspi.STATE_ENABLED):
            fail("the button %r is not enabled" % name)
    extra = sorted(set(buttons) - {name for name, _ in CONTROLS})
    if extra:
        fail("push buttons that are no control of the form: %s" % extra)
    pad = find_all(document, lambda o: attributes(o).get("id", "").startswith("Pad"))
    if pad:
        fail("the thumb's pad is in the accessibility tree: %s" % [(o.getRoleName(), o.name) for o in pad])
    area = find_all(document, lambda o: o.name == "Play area")
    if len(area) != 1 or not area[0].getState().contains(pyatspi.STATE_FOCUSABLE):
        fail("the play area is not one focusable object: %s" % [(o.getRoleName(), o.name) for o in area])
    live = [attributes(o) for o in find_all(document, lambda o: "live" in attributes(o))]
    if [attributes.get("live") for attributes in live] != ["polite"]:
        fail("the page's live regions are %s, not the one polite notice" % live)
    print("accessibility tree: %d controls by role, name, description and state; one polite notice; no pad"
          % len(CONTROLS))
    return area[0]


def orca_version():
    from orca import orca_platform  # Orca's own build facts, read without starting it
    return int(orca_platform.version.split(".")[0])


def paddle_at():
    """Where the paddle is on the screen: the top-left of the 60 x 60 square
    with an unbroken black outline, in a screenshot of the whole screen."""
    shot = subprocess.run("xwd -root -silent | convert xwd:- -depth 8 rgb:-", shell=True, check=True,
                          capture_output=True).stdout
    width, height = map(int, re.findall(r"(\d+)x(\d+)", subprocess.run(
        ["xdpyinfo"], check=True, capture_output=True, text=True).stdout.split("dimensions:")[1])[0])
    pixels = shot
    row_bytes = width * 3
    edge = b"\0\0\0" * 60
    for y in range(height - 59):
        row = pixels[y * row_bytes:(y + 1) * row_bytes]
        x = row.find(edge)
        while x >= 0:
            if x % 3 == 0:
                left = x // 3
                bottom = pixels[(y + 59) * row_bytes + x:(y + 59) * row_bytes + x + 180]
                sides = all(pixels[(y + i) * row_bytes + x:(y + i) * row_bytes + x + 3] == b"\0\0\0"
                            and pixels[(y + i) * row_bytes + x + 177:(y + i) * row_bytes + x + 180] == b"\0\0\0"
                            for i in range(60))
                inside = pixels[(y + 1) * row_bytes + x + 3:(y + 1) * row_bytes + x + 6]
                if bottom == edge and sides and inside != b"\0\0\0":
                    return left, y
            x = row.find(edge, x + 1)
    return None


def await_paddle(expected, what):
    """Where the paddle is once a screenshot shows it at `expected`, or
    anywhere for None: a shot taken while the browser redraws may show no
    whole outline."""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        found = paddle_at()
        if found is not None and expected in (None, found):
            return found
        time.sleep(0.05)
    fail("%s: the paddle is at %s on the screen, not %s" % (what, paddle_at(), expected or "anywhere"))


def main():
    log_path, browser_err, folder, engine = sys.argv[1:5]
    log = OrcaLog(log_path, fail)
    log.wait_for(r"Screen reader on", "that it is on", seconds=START_SECONDS)
    server = Server(folder)
    profile = tempfile.mkdtemp(prefix="paddleball-orca-")
    global BROWSER
    command, env = browser_command(engine, server.url + "index.html", profile)
    with open(browser_err, "w") as err:
        BROWSER = subprocess.Popen(command, env=env, stdout=err, stderr=err)
    try:
        # The title and the focus, in the order that the engine tells them.
        # Orca tells the title when the window becomes active; on a loaded
        # machine the window manager may make it so before the browser has
        # joined the accessibility bus, and Orca hears of no activation. Then
        # the player asks for the title (Orca+keypad Enter), as the test does.
        opened = log.read
        log.wait_for(r"^Re/Start (push )?button", "the focused Re/Start")
        if not any(re.search(TITLE, text) for _, text in log.spoken[opened:]):
            key("KP_Insert+KP_Enter")
            log.wait_for(TITLE, "the window's title")
        area = check_tree(page_document())

        key("space")
        if engine in LIVE_REGIONS:
            log.wait_for(r"^Score: 0\b", "the score of the new game")
        for name in FORWARD:
            key("Tab")
            log.wait_for(r"^%s (push )?button" % re.escape(name), "the Tab stop %r" % name)
        if engine in LIVE_REGIONS:  # scores told with the focus on a button
            on_button = [score for _, score in unasked_scores(log.listen(LISTEN_SECONDS))]
            if not on_button:
                fail("no score was told unasked in %.1f s with the focus on a button" % LISTEN_SECONDS)
            print("told unasked with the focus on a button: %s" % on_button)
        for name in reversed(("Re/Start",) + FORWARD[:-1]):
            key("shift+Tab")
            log.wait_for(r"^%s (push )?button" % re.escape(name), "the Tab stop %r, on Shift+Tab" % name)
        key("shift+Tab")
        log.wait_for(r"^Stop (push )?button", "Stop, on Shift+Tab")
        key("shift+Tab")
        unheard = engine == "WebKit" and orca_version() >= 45
        if unheard:
            # Orca 48 finds no application for the focus event of WebKitGTK's
            # canvas, and says nothing of it: only the frames below show that
            # the focus is there.
            print("skipped: the play area by ear, which Orca %d never speaks in WebKitGTK" % orca_version())
        else:
            log.wait_for(r"^Play area", "the play area, reached by Shift+Tab")
            _, first = log.wait_for(r"Score: (\d+), playing", "the score and the state on the play area")
        if not re.match(r"Score: \d+, playing$", area.description):
            fail("the play area is described as %r" % area.description)

        # The keys reach the game: the paddle moves a step each way.
        if engine not in FOCUS_MODE and not any(text.startswith("Focus mode") for _, text in log.spoken):
            # Orca's own keys for moving through the page, which a player
            # turns off with Orca+Z to play.
            key("KP_Insert+z")
            log.wait_for(r"^Structural navigation keys off", "that its structural navigation keys are off")
        start = await_paddle(None, "before W, A, S and D")
        for letter, (dx, dy) in (("d", (15, 0)), ("s", (0, 15)), ("a", (-15, 0)), ("w", (0, -15))):
            key(letter)
            start = (start[0] + dx, start[1] + dy)
            await_paddle(start, "after %s" % letter.upper())
        print("W, A, S and D moved the paddle on the screen")

        if not unheard:
            log.listen(LISTEN_SECONDS)
            asked, unasked = ask_where_am_i(log, key, int(first.group(1)))

        key("Escape")
        log.wait_for(r"The game has ended\. Reload the page to start it anew", "that the game has ended")
    finally:
        if BROWSER.poll() is None:
            BROWSER.terminate()
            try:
                BROWSER.wait(10)
            except subprocess.TimeoutExpired:
                BROWSER.kill()
        server.stop()
        shutil.rmtree(profile, ignore_errors=True)

    if unheard:
        return
    if engine in LIVE_REGIONS and not [score for _, score in unasked if score > int(first.group(1))]:
        fail("no new score was told unasked in %.1f s of play" % LISTEN_SECONDS)
    if asked <= int(first.group(1)):  # in some 10 s of play
        fail("'where am I' told score %d, as when the play area was reached" % asked)
    check_pace(unasked, fail)


if __name__ == "__main__":
    main()
