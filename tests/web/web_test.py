"""The web page in three browser engines, one table of checks run in each
(engines.py): Chromium, Firefox and WebKit, each in a process of its own,
side by side. Each engine makes every check that its driver can; a check
that it cannot make is skipped, saying why, so that the run's list is the
table of what was checked where. The checks: the layout, the frames against
the Linux build's rules at ratios 1 to 3 and on phones' screens, with the
score's glyphs held to the browser's own text, a paused frame drawn anew at
a new ratio, one press of each arrow and wall button on the form and the
pad, the keys by focus, Esc, taps, a held arrow let go by each pointer, no
menu over the window, play offline, a new build, the page without its
WebAssembly, 2,000 random clicks and keys, and the page's policy as the
browser holds it, which must refuse nothing on any page that a test loads;
a hidden page that catches up in Chromium and Firefox; in Chromium alone,
what its accessibility tree tells and installability. The page is served
from 127.0.0.1 by Python's own server; servers, drivers and browsers are
ended by their own ids.

  web_test.py --page DIR --frame-match PROGRAM [--engines Chromium,Firefox,WebKit] [unittest options]
"""
import argparse, base64, collections, math, os, random, re, shutil, signal, subprocess, sys, tempfile, time, unittest

import browser
import engines

WEB_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web")

ARGS = None
# The window with its margins, as laid out before it is scaled.
NATURAL_SIZE = (509, 487)
CONTROLS = {  # left, top, width, height in the window's box
    "Image1": (16, 24, 360, 300), "Button1": (390, 20, 70, 40), "Button2": (390, 80, 70, 40),
    "Button3": (390, 140, 70, 40), "Button4": (390, 200, 70, 40), "Arrow1": (90, 380, 30, 30),
    "Arrow2": (130, 380, 30, 30), "Arrow3": (170, 380, 30, 30), "Arrow4": (130, 340, 30, 30),
    "Button5": (260, 340, 30, 30), "Button6": (260, 380, 30, 30), "Button7": (300, 340, 30, 30),
    "Button8": (300, 380, 30, 30),
}
NAMES = {"Arrow1": "Move paddle left (A)", "Arrow2": "Move paddle down (S)", "Arrow3": "Move paddle right (D)",
         "Arrow4": "Move paddle up (W)", "Button5": "Side walls thicker", "Button6": "Side walls thinner",
         "Button7": "Top and bottom walls thicker", "Button8": "Top and bottom walls thinner",
         "Button1": "Stop", "Button2": "Re/Start", "Button3": "Pause", "Button4": "Resume", "Image1": "Play area"}
# The controls as the core numbers them in its clicks.
CONTROLS_ORDER = ["Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Button8",
                  "Arrow1", "Arrow2", "Arrow3", "Arrow4"]
# The screens that the page must fit, at their device pixel ratios.
SCREENS = ((360, 740, 3, True), (740, 360, 3, True), (768, 1024, 2, True), (1920, 1080, 1, False))
# The touch screens on which the pad must give every control a thumb's room.
PHONES = ((360, 740, 3), (740, 360, 3), (390, 844, 3), (412, 915, 2.625), (768, 1024, 2))
# What a capability lets an engine do, for the reason of a skip.
CAPABILITIES = {"viewport": "set a screen's size and device pixel ratio", "touch": "send a finger's touch",
                "pen": "send a pen's press",
                "devtools": "speak Chromium's DevTools protocol", "tabs": "hide the page behind a second tab",
                "accessibility": "read the accessibility tree", "installability": "tell whether a page is installable"}
# The policy's directives, each with the most that the page needs of it.
POLICY = {"default-src": {"'none'"}, "script-src": {"'self'", "'wasm-unsafe-eval'"}, "style-src": {"'self'"},
          "img-src": {"'self'"}, "connect-src": {"'self'"}, "manifest-src": {"'self'"}, "worker-src": {"'self'"},
          "base-uri": {"'none'"}, "form-action": {"'none'"}}
# Where each directive falls back to when it is not given, as the policy's
# rules have it: a directive that falls back to none allows everything unless
# named (a <base> anywhere, a form sent anywhere). The others of that kind,
# frame-ancestors, sandbox and reporting, have no effect in a policy given by
# a <meta> tag, the page's only one.
FALLS_BACK_TO = {"default-src": None, "script-src": "default-src", "style-src": "default-src",
                 "img-src": "default-src", "connect-src": "default-src", "manifest-src": "default-src",
                 "worker-src": "child-src", "child-src": "script-src", "base-uri": None, "form-action": None}

# The engines started so far, by name: each once, the first time a test needs it.
RUNNING = {}
STARTERS = {
    "Chromium": lambda: engines.Chromium(ARGS.page),
    "Firefox": lambda: engines.Firefox(ARGS.page),
    "Firefox with touch": lambda: engines.Firefox(ARGS.page, coarse=True),
    "WebKit": lambda: engines.WebKit(ARGS.page),
    "WebKit at 2": lambda: engines.WebKit(ARGS.page, scale=2),
    "WebKit at 3": lambda: engines.WebKit(ARGS.page, scale=3),
}


def engine(name):
    if name not in RUNNING:
        RUNNING[name] = STARTERS[name]()
    return RUNNING[name]


class PageCase(unittest.TestCase):
    """A fresh visit to the page for each test in one engine, and the helpers that drive and read it."""
    engine_name = None

    def setUp(self):
        self.engine = engine(self.engine_name)
        self.engine.desktop()
        self.load()

    def load(self, server=None):
        """A visit to the page (from the engine's own server unless told),
        once it is ready to play."""
        server = server or self.engine.server
        try:
            self.engine.get(server.url)
        except Exception as error:
            self.fail(f"the page did not load: {error}; {self.worker_state(server)}")
        for _ in range(200):
            if self.engine.run("() => window.Paddleball && Paddleball.ready === true"):
                return
            time.sleep(0.05)
        self.fail(f"the page never became ready: {self.engine.run('() => document.body.innerText')}; "
                  f"{self.worker_state(server)}")

    def worker_state(self, server):
        """What the page's worker held when a load failed, which a load that
        it answered with an error cannot show: read from a page of the same
        origin that the worker leaves alone, with the server up."""
        try:
            server.start_if_stopped()
            self.engine.navigate(server.url + "no-such-file")
            return "the worker: " + str(self.engine.run("""() => Promise.all([
                navigator.serviceWorker.getRegistration().then((r) => r && [r.active && r.active.state,
                                                                            r.installing && "installing",
                                                                            r.waiting && "waiting"]),
                caches.keys().then((names) => Promise.all(names.map((name) => caches.open(name)
                    .then((cache) => cache.keys()).then((kept) => [name, kept.map((r) => r.url)]))))])"""))
        except Exception as error:
            return f"the worker's state could not be read: {error}"

    def tearDown(self):
        self.engine.harvest()
        refused, self.engine.violations = self.engine.violations, []
        self.assertEqual(refused, [], "the page's policy refused something")

    def need(self, capability):
        if capability not in self.engine.can:
            self.skipTest(f"{self.engine.name} cannot {CAPABILITIES[capability]} here")

    def switch_engine(self, name):
        """The rest of the test in another engine (WebKit at another ratio, Firefox with a finger)."""
        self.tearDown()
        self.engine_name = name
        self.setUp()

    def script(self, function, *args):
        return self.engine.run(function, *args)

    def rect(self, element):
        return self.engine.rect(element)

    # A click or a key returns once the page has handled it; what it draws
    # shows with a later tick: wait for that.
    def click(self, control):
        self.engine.click(control)

    def keys(self, *keys):
        self.engine.keys(*keys)

    def await_shown(self, shows, what, read=None):
        """Waits, within a minute, until read() (the play area unless told)
        gives what shows() looks for, and returns it."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            seen = (read or self.play_area)()
            if shows(seen):
                return seen
            time.sleep(0.02)
        self.fail(what)

    def focused(self):
        return self.script("() => document.activeElement.id")

    def play_area(self):
        width, height, data = self.script(browser.READ_CANVAS, "Image1")
        return width, height, base64.b64decode(data)

    def steady_play_area(self):
        """The play area once two reads 100 ms apart are the same, within a minute."""
        last = self.play_area()
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.play_area()
            if now == last:
                return now
            last = now
        self.fail("the play area never stood still")

    def await_play(self, paddle=(150, 120)):
        """Waits for a frame of play on the canvas, the paddle at its place:
        the page has taken the input before and drawn a tick after it."""
        self.await_shown(lambda area: self.find_paddle(area) == paddle, f"no frame of play with the paddle at {paddle}")

    @staticmethod
    def shows_play(area):
        """Pixels in the ball's and the paddle's colours, which the blank field lacks."""
        width, height, data = area
        plain = (b"\x00\x00\x00", b"\xff\xff\xff")
        return sum(data[i:i + 3] not in plain and data[i + 3] == 255 for i in range(0, len(data), 4)) >= 100

    def frame_tick(self, area, scale=1):
        return browser.frame_tick(ARGS.frame_match, area, scale)

    def check_exact_frame(self, what=""):
        """Re/Start and Pause: the paused frame is the native rules' frame at the page's ratio."""
        self.click("Button2")
        self.await_shown(self.shows_play, "no play " + what)
        self.check_backing_store()
        self.click("Button3")
        ratio = self.script("() => Paddleball.pixelRatio()")
        self.assertIsNotNone(self.frame_tick(self.steady_play_area(), ratio),
                             f"the paused picture is no frame of the game at a ratio of {ratio} {what}")

    def check_backing_store(self):
        """The play area's backing store, once drawn, as many device pixels as it covers."""
        left, top, right, bottom = self.rect("Image1")
        ratio = self.script("() => devicePixelRatio")
        backing = self.script("() => { const c = document.getElementById('Image1'); return [c.width, c.height]; }")
        covered = ((right - left) * ratio, (bottom - top) * ratio)
        for store, cover in zip(backing, covered):
            self.assertLess(abs(store - cover), 1, f"a backing store of {backing} for {covered} device pixels")
        # In memory, where every frame is put from the core's pixels: an
        # accelerated canvas (WebKitGTK's) takes several times as long a put.
        attributes = self.script("() => document.getElementById('Image1').getContext('2d').getContextAttributes()")
        if "willReadFrequently" in attributes:  # an engine that tells
            self.assertTrue(attributes["willReadFrequently"], "the play area's canvas is not kept in memory")

    @staticmethod
    def find_paddle(area):
        """The top-left of the 60 x 60 square with an unbroken black outline."""
        width, height, data = area
        px = lambda x, y: data[(y * width + x) * 4:(y * width + x) * 4 + 3]
        black = b"\x00\x00\x00"
        for y in range(0, height - 59):
            for x in range(0, width - 59):
                if px(x, y) != black or px(x + 59, y) != black or px(x, y + 59) != black:
                    continue
                if all(px(x + i, y) == black and px(x + i, y + 59) == black and px(x, y + i) == black
                       and px(x + 59, y + i) == black for i in range(60)):
                    fill = px(x + 1, y + 1)
                    if fill != black and px(x + 58, y + 58) == fill:
                        return (x, y)
        return None

    def copy_of_page(self, without):
        """The built page without one of its files, in a folder of its own for this test."""
        folder = tempfile.mkdtemp(prefix="paddleball-without-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        shutil.copytree(ARGS.page, folder, dirs_exist_ok=True, ignore=shutil.ignore_patterns(without))
        return folder

    def serve(self, files):
        """A folder of its own, served on 127.0.0.1 for this test: its URL."""
        folder = tempfile.mkdtemp(prefix="paddleball-probe-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        for name, text in files.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        server = browser.Server(folder)
        self.addCleanup(server.stop)
        return server.url


class PageChecks:
    """The page on a desktop's screen."""

    def test_the_window_and_its_controls_stand_in_their_places(self):
        self.assertEqual(self.engine.title(), "Form1")
        box = self.script("() => { const r = document.getElementById('Form1').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; }")
        self.assertEqual(box[2:], [477, 435])
        for control, place in CONTROLS.items():
            rect = self.script("(id) => { const r = document.getElementById(id).getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; }", control)
            self.assertEqual([rect[0] - box[0], rect[1] - box[1], rect[2], rect[3]], list(place), control)
        captions = self.script("(ids) => ids.map((id) => document.getElementById(id).textContent)",
                               ["Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Button8"])
        self.assertEqual(captions, ["Stop", "Re/Start", "Pause", "Resume", "+", "-", "+", "-"])
        self.assertEqual(self.focused(), "Button2")

    def test_the_play_area_shows_the_page_until_first_drawn_then_crisp_pixels(self):
        width, height, data = self.play_area()
        self.assertTrue(all(data[i + 3] == 0 for i in range(0, len(data), 4)), "drawn before any action")
        self.click("Button1")
        width, height, data = self.steady_play_area()
        self.assertEqual((width, height), (360, 300))
        for y in range(0, 300, 7):
            for x in range(0, 360, 7):
                frame = x < 3 or x >= 357 or y < 3 or y >= 297
                self.assertEqual(data[(y * 360 + x) * 4:(y * 360 + x) * 4 + 3], b"\0\0\0" if frame else b"\xff\xff\xff")

    def test_restart_and_pause_show_the_frame_that_the_native_rules_draw(self):
        self.click("Button2")
        self.await_play()
        time.sleep(0.1)  # play on for 30 ticks at least
        self.click("Button3")
        area = self.steady_play_area()
        self.assertIsNotNone(self.frame_tick(area), "the paused picture is no frame of the game")
        self.assertEqual(self.find_paddle(area), (150, 120))

    def at_ratio(self, ratio):
        """The page loaded anew at a device pixel ratio: the engine's own
        emulation, or WebKit started at that ratio."""
        if "viewport" in self.engine.can:
            self.engine.viewport(800, 700, ratio, mobile=False)
            self.load()
        else:
            self.switch_engine("WebKit" if ratio == 1 else f"WebKit at {ratio}")
        self.assertEqual(self.script("() => devicePixelRatio"), ratio)

    def test_at_ratios_one_to_three_the_paused_frame_is_the_games_and_its_score_the_browsers_own_text(self):
        for ratio in (1, 2, 3):
            with self.subTest(ratio=ratio):
                self.at_ratio(ratio)
                self.click("Button2")
                self.await_shown(self.shows_play, f"no play at a ratio of {ratio}")
                self.click("Button3")
                area = self.steady_play_area()
                self.assertEqual(area[:2], (360 * ratio, 300 * ratio))
                shown = browser.replayed_frame(ARGS.frame_match, area, ratio)
                self.assertIsNotNone(shown, f"the paused picture is no frame of the game at a ratio of {ratio}")
                self.check_score_glyphs(area, ratio, str(shown["score"]))

    # The text in the font that the page asks for, drawn by the browser on a
    # canvas of the test's own at `ratio` device pixels to the logical one:
    # its width, height, the baseline it stands on, and its alpha in base64.
    BROWSERS_TEXT = """(text, ratio) => {
        const canvas = document.createElement("canvas"), context = canvas.getContext("2d", { willReadFrequently: true });
        const font = 13 * ratio + "px sans-serif";
        context.font = font;
        const metrics = context.measureText(text), baseline = Math.ceil(metrics.fontBoundingBoxAscent);
        canvas.width = Math.ceil(metrics.width) + 8 * ratio;
        canvas.height = baseline + Math.ceil(metrics.fontBoundingBoxDescent) + 8 * ratio;
        context.font = font;
        context.fillText(text, 0, baseline);
        const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
        let alpha = "";
        for (let i = 3; i < rgba.length; i += 4) alpha += String.fromCharCode(rgba[i]);
        return [canvas.width, canvas.height, baseline, btoa(alpha)]; }"""

    def check_score_glyphs(self, area, ratio, text):
        """The score on the paddle of a new game's paused frame, pixel for
        pixel, is the browser's own text at this ratio, blended in black on
        the paddle's colour as the game blends its glyphs: from the score's
        place, on a baseline within two pixels times the ratio of the test's
        own (the font's ascent may be rounded at another size)."""
        width, height, data = area
        device = lambda logical: math.floor(logical * ratio + 0.5)
        pixel = lambda x, y: data[(y * width + x) * 4:(y * width + x) * 4 + 3]
        fill = pixel(device(155), device(125))  # the paddle's, clear of the score
        left, top = device(150 + 27), device(120 + 25)
        columns, rows = range(device(152), device(208)), range(device(122), device(178))  # inside its outline
        ink = {(x - left, y - top): pixel(x, y) for y in rows for x in columns if pixel(x, y) != fill}
        self.assertTrue(ink, f"no score on the paddle at a ratio of {ratio}")
        own_width, own_height, baseline, alpha = self.script(self.BROWSERS_TEXT, text, ratio)
        alpha = base64.b64decode(alpha)
        blend = lambda coverage: bytes((channel * (255 - coverage) + 127) // 255 for channel in fill)
        def expected(shift):
            drawn = {}
            for y in range(own_height):
                for x in range(own_width):
                    at = (x, y - baseline + shift)
                    if alpha[y * own_width + x] and left + at[0] in columns and top + at[1] in rows:
                        drawn[at] = blend(alpha[y * own_width + x])
            return {at: colour for at, colour in drawn.items() if colour != fill}
        # The baseline's place in the cell, by the page's rounding of its font's ascent.
        shifts = range(baseline - 2 * ratio, baseline + 2 * ratio + 1)
        misses = {shift: len(set(ink.items()) ^ set(expected(shift).items())) for shift in shifts}
        best = min(misses, key=misses.get)
        self.assertEqual(misses[best], 0, f"the score {text!r} at a ratio of {ratio} is not the browser's own text: "
                                          f"{len(ink)} pixels of ink, {misses[best]} unlike it at best")

    def test_a_new_pixel_ratio_with_the_page_open_draws_the_paused_frame_anew_at_it(self):
        self.need("viewport")  # WebKitGTK's ratio is GDK_SCALE's, set at its start; its driver has no zoom
        self.click("Button2")
        self.await_shown(self.shows_play, "no play")
        self.click("Button3")
        tick = self.frame_tick(self.steady_play_area())
        self.assertIsNotNone(tick, "the paused picture is no frame of the game")
        # Each with a new size as well: Chromium's emulation tells the page
        # of a new ratio only with one, as a move to another screen brings.
        for width, ratio in ((820, 2), (840, 3), (800, 1)):
            with self.subTest(ratio=ratio):
                self.engine.viewport(width, 700, ratio, mobile=False)
                self.await_shown(lambda size: size == [360 * ratio, 300 * ratio],
                                 f"the paused frame was not drawn anew at a ratio of {ratio}",
                                 lambda: self.script("() => [Image1.width, Image1.height]"))
                # Put on the canvas with the next animation frame: once two have passed.
                self.script("() => new Promise((shown) => requestAnimationFrame(() => requestAnimationFrame(shown)))")
                self.check_backing_store()
                self.assertEqual(self.frame_tick(self.play_area(), ratio), tick,
                                 f"not the paused frame, exact, at a ratio of {ratio}")

    def test_keys_act_only_while_a_play_button_or_the_play_area_has_the_focus(self):
        self.click("Button2")
        self.click("Button3")  # the focus on Pause
        self.keys("d", "d", "s", "W", "a", "S")
        self.click("Button4")
        self.await_play((165, 135))
        self.click("Button3")
        self.assertEqual(self.find_paddle(self.steady_play_area()), (165, 135))
        self.click("Button1")  # on Stop the keys do nothing
        self.keys("w")
        self.click("Button4")
        self.await_play((165, 135))
        self.click("Button3")
        self.assertEqual(self.find_paddle(self.steady_play_area()), (165, 135))
        self.script("() => document.getElementById('Image1').focus()")  # as Tab would
        self.keys("a")
        if "devtools" in self.engine.can:
            # By place on a layout of another alphabet: the key in W's place.
            self.engine.cdp("Input.dispatchKeyEvent", type="keyDown", key="\u0446", code="KeyW", text="\u0446")
            self.engine.cdp("Input.dispatchKeyEvent", type="keyUp", key="\u0446", code="KeyW")
        else:
            self.keys("w")
        self.click("Button4")
        self.await_play((150, 120))
        self.click("Button3")
        self.assertEqual(self.find_paddle(self.steady_play_area()), (150, 120))

    def test_escape_ends_the_game_for_good(self):
        self.click("Button2")
        self.keys("\ue00c")  # Esc
        self.await_shown(bool, "no word that the game has ended",
                         lambda: self.script("() => !document.getElementById('ended').hidden"))
        self.assertIn("Reload", self.script("() => document.getElementById('ended').textContent"))
        enabled = self.script("(ids) => ids.filter((id) => !document.getElementById(id).disabled)",
                              [c for c in CONTROLS if c != "Image1"])
        self.assertEqual(enabled, [])
        # The last frame drawn before Esc may still be on its way to the
        # canvas, with the next animation frame (WebKit's can come hundreds of
        # milliseconds later): once two have passed, nothing moves.
        self.script("() => new Promise((shown) => requestAnimationFrame(() => requestAnimationFrame(shown)))")
        before = self.play_area()
        time.sleep(0.3)
        self.assertTrue(self.play_area() == before, "play went on after Esc")

    def test_the_policy_allows_no_more_than_the_page_needs(self):
        # The policy in force, as the browser reports it with a refusal of the
        # test's making: a fetch of a data: URL, which connect-src refuses
        # before any request (and which a policy that allowed it would let by).
        policy = self.script("""() => new Promise((reported) => {
            document.addEventListener("securitypolicyviolation", (event) => reported(
                event.effectiveDirective === "connect-src" && event.disposition === "enforce" ? event.originalPolicy
                                                                                              : "refused by " + event.effectiveDirective));
            fetch("data:,").then(() => reported("none: a fetch of a data: URL was let by"), () => {});
        })""")
        self.script("() => { if (window.violations) window.violations.length = 0; }")  # seen, as it must be
        self.assertIn("connect-src", policy, f"no policy in force refused the fetch: {policy}")
        directives = {}
        for directive in filter(None, (part.strip() for part in policy.split(";"))):
            name, *sources = directive.split()
            self.assertNotIn(name, directives, "a directive given twice")
            directives[name] = set(sources)
        self.assertEqual(set(directives) - set(POLICY), set(), "directives beyond what the page needs")
        self.assertEqual(directives.get("default-src"), {"'none'"}, "what no directive names must be refused")
        # Each as it stands in force: given, or what it falls back to.
        def in_force(name):
            while name and name not in directives:
                name = FALLS_BACK_TO[name]
            return (name, directives[name]) if name else ("nothing", {"*"})
        for name, needed in POLICY.items():
            given_by, sources = in_force(name)
            self.assertLessEqual(sources, needed, f"{name}, as {given_by} gives it, allows more than the page needs")

    def test_the_policy_refuses_an_inline_script_it_does_not_name(self):
        with open(os.path.join(ARGS.page, "index.html")) as page:
            policy = re.search(r'<meta http-equiv="Content-Security-Policy"[^>]*>', page.read())[0]
        # The probe's own listener comes in a script of its own, which the
        # policy allows, before the inline one that it must refuse.
        url = self.serve({
            "listen.js": "window.refused = []; document.addEventListener('securitypolicyviolation',"
                         " (event) => window.refused.push(event.violatedDirective));",
            "index.html": f"<!DOCTYPE html><html><head>{policy}<script src=\"listen.js\"></script></head>"
                          "<body><script>window.ran = true;</script></body></html>"})
        self.engine.get(url)
        self.await_shown(bool, "the probe's policy refused nothing",
                         lambda: self.script("() => (window.refused || []).length > 0"))
        self.assertIsNone(self.script("() => window.ran === undefined ? null : window.ran"))
        self.assertTrue(self.script("() => window.refused[0]").startswith("script-src"))
        self.script("() => { if (window.violations) window.violations.length = 0; }")  # seen, as it must be

    def test_the_accessibility_tree_names_the_controls_and_tells_the_score(self):
        self.need("accessibility")
        self.click("Button2")
        self.script("() => document.getElementById('Image1').focus()")
        value = lambda node, key: (node.get(key) or {}).get("value")
        description = lambda nodes: next((value(n, "description") or "" for n in nodes if value(n, "name") == "Play area"), "")
        # The tree follows the page a little later: wait for the playing game in it.
        nodes = self.await_shown(lambda nodes: re.match(r"^Score: \d+, playing$", description(nodes)),
                                 "the play area's description never told of play",
                                 lambda: self.engine.cdp("Accessibility.getFullAXTree")["nodes"])
        names = {value(n, "name") for n in nodes if not n.get("ignored")}
        for control, name in NAMES.items():
            self.assertIn(name, names, control)
        live = [n for n in nodes if any(p["name"] == "live" and p["value"]["value"] == "polite" for p in n.get("properties", []))]
        self.assertTrue(live, "no polite live region")
        texts = {value(n, "name") for n in nodes if value(n, "role") == "StaticText"}
        self.assertIn("Score: 0", texts)

    def test_a_hidden_page_catches_up_when_shown_again(self):
        self.need("tabs")
        self.script("() => { window.shown = []; document.addEventListener('visibilitychange',"
                    " () => shown.push(document.visibilityState)); }")
        self.click("Button2")
        started = time.monotonic()
        self.engine.hide_page_for(1.5)
        self.assertEqual(self.script("() => window.shown"), ["hidden", "visible"])
        shown = self.play_area()
        self.await_shown(lambda area: area != shown, "no frame once the page was shown again")
        self.click("Button3")
        played = time.monotonic() - started
        tick = self.frame_tick(self.steady_play_area())
        self.assertIsNotNone(tick)
        self.assertGreater(tick, 0.8 * played * 1000 / 3, "the game did not go on while hidden")

    def test_without_its_webassembly_the_page_says_so_in_one_line(self):
        # From an origin of its own, which no worker holds.
        for case, server in (("missing", lambda: browser.Server(self.copy_of_page(without="paddleball.wasm"))),
                             ("refused", lambda: browser.Server(ARGS.page, refused=".wasm"))):
            with self.subTest(f"the .wasm {case}"):
                server = server()
                self.addCleanup(server.stop)
                self.engine.get(server.url)
                self.check_one_line_of_failure()

    def check_one_line_of_failure(self):
        shown = self.await_shown(bool, "no word of the failed load", lambda: self.script(
            "() => { const p = document.getElementById('problem'); return p.hidden ? null : p.textContent; }"))
        self.assertNotIn("\n", shown)
        self.assertIn("could not", shown)
        self.assertTrue(self.script("() => document.getElementById('game').hidden"), "a dead window is shown")

    def test_survives_2000_random_clicks_and_keys_then_plays_normally(self):
        left, top = self.script("() => { const r = document.getElementById('Form1').getBoundingClientRect(); return [r.left, r.top]; }")
        pick = random.Random(20261217)
        letters = "abcdefghijklmnopqrstuvxyz"  # no w: the keys below include it
        special = ["\ue004", " ", "\ue012", "W", "d"]  # Tab, Space, the left arrow, W, d
        pause = {"type": "pause"}
        clicks = 0
        while clicks < 2000:
            # In batches of the driver's actions: the mouse's clicks and the
            # keyboard's keys side by side, the one that is done first pausing.
            mouse, keyboard = [], []
            while len(mouse) < 600 and clicks < 2000:
                if pick.random() < 0.25:
                    key = pick.choice(letters) if pick.random() < 0.5 else pick.choice(special)
                    keyboard += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
                else:
                    x, y = round(left) + pick.randrange(477), round(top) + pick.randrange(435)
                    mouse += [{"type": "pointerMove", "x": x, "y": y}, {"type": "pointerDown", "button": 0},
                              {"type": "pointerUp", "button": 0}]
                    clicks += 1
            ticks = max(len(mouse), len(keyboard))
            self.engine.perform([
                {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                 "actions": mouse + [pause] * (ticks - len(mouse))},
                {"type": "key", "id": "keyboard", "actions": keyboard + [pause] * (ticks - len(keyboard))}])
        self.assertTrue(self.script("() => Paddleball.ready"))
        self.click("Button2")
        self.await_play()
        self.click("Button3")
        self.assertEqual(self.find_paddle(self.steady_play_area()), (150, 120))


class PhoneChecks:
    """The page on phones and other screens: fitted, by touch, installed and offline."""

    def screens(self):
        """The screens that this engine can be given: (width, height, ratio,
        mobile, engine). WebKit's are windows of those sizes at ratio 1, and
        the phones' at ratio 2 as GDK_SCALE gives it."""
        if "viewport" in self.engine.can:
            return [(w, h, r, m, self.engine_name) for w, h, r, m in SCREENS]
        return ([(w, h, 1, False, "WebKit") for w, h, _, _ in SCREENS]
                + [(w, h, 2, False, "WebKit at 2") for w, h, _, mobile in SCREENS if mobile])

    def screen(self, width, height, ratio, mobile=True, name=None):
        if name and name != self.engine_name:
            self.switch_engine(name)
        self.engine.viewport(width, height, ratio, mobile=mobile)
        self.load()

    def check_fits(self, width, height):
        """The window whole on the screen, nothing to scroll sideways, the
        play area as large as the scale says."""
        self.assertLessEqual(self.script("() => document.documentElement.scrollWidth"), width)
        self.script("() => window.scrollTo(1000, 0)")
        self.assertEqual(self.script("() => window.scrollX"), 0, "the page scrolls sideways")
        for control in CONTROLS:
            left, top, right, bottom = self.rect(control)
            self.assertTrue(0 <= left and right <= width and 0 <= top and bottom <= height,
                            f"{control} at {left, top, right, bottom} is not wholly on a {width} x {height} screen")
        scale = min(1, width / NATURAL_SIZE[0], height / NATURAL_SIZE[1])
        ratio = self.script("() => devicePixelRatio")
        self.assertAlmostEqual(self.script("() => Paddleball.pixelRatio()"), scale * ratio, places=6)
        left, top, right, bottom = self.rect("Image1")
        # Within Firefox's layout unit, a sixtieth of a pixel.
        self.assertAlmostEqual(right - left, 360 * scale, delta=0.02)

    def test_the_window_fits_every_screen_and_its_frames_stay_exact(self):
        for width, height, ratio, mobile, name in self.screens():
            with self.subTest(screen=f"{width} x {height} at {ratio}"):
                if width < getattr(engines.ENGINES[self.engine.name], "narrowest", 0):
                    self.skipTest(f"{self.engine.name}'s window is never narrower than {self.engine.narrowest}")
                self.screen(width, height, ratio, mobile, name)
                self.assertEqual(self.script("() => [innerWidth, innerHeight, devicePixelRatio]"), [width, height, ratio])
                self.check_fits(width, height)
                if not mobile:
                    self.assertFalse(self.pad_shown(), "a pad for a mouse")
                self.check_exact_frame(f"on a {width} x {height} screen")

    def test_a_turn_of_the_phone_refits_the_window_and_play_goes_on(self):
        # A phone, or for WebKit, whose window is never as narrow, a tablet.
        width, height, ratio = (360, 740, 3) if "viewport" in self.engine.can else (768, 1024, 1)
        self.screen(width, height, ratio)
        self.click("Button2")
        self.await_shown(self.shows_play, "no play")
        self.engine.viewport(height, width, ratio, mobile=True, landscape=True)
        scale = min(1, height / NATURAL_SIZE[0], width / NATURAL_SIZE[1])
        self.await_shown(lambda r: abs(r - scale * ratio) < 1e-9, "the window was not refitted",
                         lambda: self.script("() => Paddleball.pixelRatio()"))
        self.check_fits(height, width)
        played = self.play_area()
        self.check_backing_store()
        self.await_shown(lambda area: area != played and self.shows_play(area), "play did not go on")
        self.assertTrue(self.script("() => Paddleball.ready === true"), "the page was loaded anew")

    def touch_screen(self, width, height, ratio):
        """A phone's screen where the engine has a finger: Chromium's
        emulation, or Firefox with a coarse pointer."""
        self.need("touch")
        self.screen(width, height, ratio, True, "Firefox with touch" if self.engine.name == "Firefox" else None)

    # One press of each control that moves the paddle or a wall, on the form
    # (clicked) and on the pad (tapped), in one game: the paddle's top-left
    # and the walls' widths (left, right, top, bottom) that the rules give
    # after it. The walls start at 6 pixels, since one step from 0 (2 pixels)
    # hides under the frame's 3.
    FRAME, WALLS_AT_6 = (3, 3, 3, 3), ("Button5",) * 3 + ("Button7",) * 3
    CONTROL_STEPS = {
        "form": (("Arrow1", (135, 120), FRAME), ("Arrow2", (135, 135), FRAME), ("Arrow3", (150, 135), FRAME),
                 ("Arrow4", (150, 120), FRAME), (WALLS_AT_6, (150, 120), (6, 6, 6, 6)),
                 ("Button5", (150, 120), (8, 8, 6, 6)), ("Button6", (150, 120), (6, 6, 6, 6)),
                 ("Button7", (150, 120), (6, 6, 8, 8)), ("Button8", (150, 120), (6, 6, 6, 6))),
        "pad": (("PadLeft", (135, 120), FRAME), ("PadDown", (135, 135), FRAME), ("PadRight", (150, 135), FRAME),
                ("PadUp", (150, 120), FRAME)),
    }

    def test_one_press_of_each_arrow_and_wall_button_on_the_form_and_the_pad_moves_as_the_rules_say(self):
        for where, steps in self.CONTROL_STEPS.items():
            if where == "pad":
                if "touch" not in self.engine.can:
                    with self.subTest(where):
                        self.need("touch")
                    continue
                self.touch_screen(600, 800, 1)  # the window at its own size, the pad below it
            press = self.engine.tap if where == "pad" else self.click
            self.click("Button2")
            self.await_play()
            for presses, paddle, walls in steps:
                with self.subTest(where, press=presses):
                    self.click("Button3")
                    for part in (presses,) if isinstance(presses, str) else presses:
                        press(part)
                    self.click("Button4")
                    shows = lambda area: self.find_paddle(area) == paddle and self.walls(area) == walls
                    self.await_shown(shows, f"no play with the paddle at {paddle} and walls of {walls}")
                    self.click("Button3")
                    area = self.steady_play_area()
                    self.assertEqual((self.find_paddle(area), self.walls(area)), (paddle, walls))
                    self.click("Button4")

    def test_taps_on_an_arrow_or_the_pad_step_once_each_and_leave_the_focus(self):
        self.touch_screen(600, 800, 1)  # the window at its own size, so that the paddle is found by its pixels
        self.assertTrue(self.pad_shown(), "no pad below the window")
        for arrow, paddle in (("Arrow3", (195, 120)), ("PadLeft", (105, 120))):
            with self.subTest(arrow=arrow):
                self.engine.tap("Button2")  # a new game, the paddle at its start
                self.await_play()
                self.engine.tap("Button3")
                self.assertEqual(self.focused(), "Button3")
                for _ in range(3):
                    self.engine.tap(arrow)
                self.assertEqual(self.focused(), "Button3", f"a tap on {arrow} took the focus")
                self.engine.tap("Button4")
                self.await_play(paddle)
                self.engine.tap("Button3")
                self.assertEqual(self.find_paddle(self.steady_play_area()), paddle)
        self.assertEqual(self.script("() => String(getSelection())"), "", "taps selected text")

    def test_a_double_tap_does_not_zoom(self):
        self.assertEqual(self.script("() => getComputedStyle(document.documentElement).touchAction"), "manipulation")
        self.touch_screen(360, 740, 3)
        for control in ("Image1", "Image1", "Button5", "Button5"):
            self.engine.tap(control)
        self.assertEqual(self.script("() => visualViewport.scale"), 1)

    # The pad's arrows, and the form's arrow that each is.
    PAD = {"PadUp": "Arrow4", "PadLeft": "Arrow1", "PadDown": "Arrow2", "PadRight": "Arrow3"}
    # The twins of the push buttons, each with the form's control that it is.
    TWINS = {"PadStop": "Button1", "PadRestart": "Button2", "PadPause": "Button3", "PadResume": "Button4",
             "PadSidesThicker": "Button5", "PadSidesThinner": "Button6", "PadEndsThicker": "Button7",
             "PadEndsThinner": "Button8"}

    def pad_shown(self):
        return self.script("() => !document.getElementById('pad').hidden")

    def test_every_twin_and_pad_arrow_stands_large_whole_and_apart_on_each_phone(self):
        self.need("touch")
        for width, height, ratio in PHONES:
            with self.subTest(screen=f"{width} x {height} at {ratio}"):
                self.touch_screen(width, height, ratio)
                self.check_fits(width, height)  # the window at the scale that it has without the pad
                self.assertTrue(self.pad_shown(), "no pad")
                window = self.rect("stage")
                parts = {part: self.rect(part) for part in [*self.PAD, *self.TWINS]}
                apart = lambda a, b, gap: (a[2] + gap <= b[0] or b[2] + gap <= a[0]
                                           or a[3] + gap <= b[1] or b[3] + gap <= a[1])
                for part, (left, top, right, bottom) in parts.items():
                    least = 56 if part in self.PAD else 48
                    self.assertGreaterEqual(min(right - left, bottom - top), least, f"{part} is small")
                    self.assertTrue(0 <= left and right <= width and 0 <= top and bottom <= height, f"{part} off screen")
                    self.assertTrue(apart(parts[part], window, 0), f"{part} over the window")
                    for other, box in parts.items():
                        if other != part:
                            self.assertTrue(apart(parts[part], box, 8), f"{part} within 8 pixels of {other}")
                up, left, down, right = (parts[a] for a in ("PadUp", "PadLeft", "PadDown", "PadRight"))
                self.assertEqual((up[0], up[2]), (down[0], down[2]), "up not above down")
                self.assertLess(up[3], down[1], "up not above down")
                self.assertEqual({left[1], down[1], right[1]}, {down[1]}, "left, down and right not in a row")
                self.assertTrue(left[2] < down[0] and down[2] < right[0], "left, down and right out of order")
                # The play buttons in the form's order, in a row; each wall
                # pair "+" over "-", the side walls' pair to the left of the
                # arrows and the top and bottom walls' to their right.
                play = [parts[t] for t in ("PadStop", "PadRestart", "PadPause", "PadResume")]
                self.assertEqual({box[1] for box in play}, {play[0][1]}, "the play buttons not in a row")
                self.assertEqual(sorted(play), play, "the play buttons out of the form's order")
                sides, ends = (parts["PadSidesThicker"], parts["PadSidesThinner"]), (parts["PadEndsThicker"], parts["PadEndsThinner"])
                for thicker, thinner in (sides, ends):
                    self.assertLess(thicker[3], thinner[1], "+ not above -")
                self.assertTrue(sides[0][2] < left[0] and ends[0][0] > right[2], "the wall pairs not beside the arrows")
                # Each pair marked by its walls: black at the sides, or at the top and bottom.
                marks = self.script("(ids) => ids.map((id) => getComputedStyle(document.getElementById(id)).boxShadow)",
                                    list(self.TWINS)[4:])
                for twin, mark in zip(list(self.TWINS)[4:], marks):
                    sides_marked = "inset" in mark and re.search(r"6px 0px 0px( 0px)? inset", mark)
                    ends_marked = "inset" in mark and re.search(r"0px 6px 0px( 0px)? inset", mark)
                    self.assertTrue(sides_marked if "Sides" in twin else ends_marked, f"{twin} marked {mark!r}")
                captions = self.script("(ids) => ids.map((id) => document.getElementById(id).textContent)", list(self.TWINS))
                self.assertEqual(captions, ["Stop", "Re/Start", "Pause", "Resume", "+", "-", "+", "-"])
                # For the finger alone: out of the accessibility tree and the Tab order.
                self.assertEqual(self.script("() => document.getElementById('pad').getAttribute('aria-hidden')"), "true")
                self.assertEqual(self.script("(ids) => ids.filter((id) => document.getElementById(id).tabIndex >= 0)",
                                             [*self.PAD, *self.TWINS]), [])
                self.doCleanups()

    def test_where_only_the_arrows_fit_the_pad_is_the_arrows_alone(self):
        self.touch_screen(320, 568, 2)
        self.check_fits(320, 568)
        self.assertTrue(self.pad_shown(), "no pad")
        window = self.rect("stage")
        for part in [*self.PAD, *self.TWINS]:
            left, top, right, bottom = self.rect(part)
            if part in self.TWINS:
                self.assertEqual((left, top, right, bottom), (0, 0, 0, 0), f"{part} shown without room")
            else:
                self.assertTrue(0 <= left and right <= 320 and window[3] <= top and bottom <= 568, f"{part} not below the window")

    def tab_stops(self, count):
        """The ids that the focus passes on each of so many presses of Tab."""
        stops = []
        for _ in range(count):
            self.keys("\ue004")  # Tab
            stops.append(self.focused())
        return stops

    def test_the_pad_is_never_a_tab_stop_nor_in_the_accessibility_tree(self):
        self.touch_screen(360, 740, 3)
        self.assertTrue(self.pad_shown(), "no pad")
        stops = self.tab_stops(12)
        self.assertEqual([stop for stop in stops if stop.startswith("Pad")], [], f"Tab reached the pad: {stops}")
        self.assertIn("Image1", stops)
        if "accessibility" in self.engine.can:
            cdp = self.engine.cdp
            document = cdp("DOM.getDocument")["root"]["nodeId"]
            for part in [*self.PAD, *self.TWINS]:
                node = cdp("DOM.querySelector", nodeId=document, selector="#" + part)["nodeId"]
                seen = cdp("Accessibility.getPartialAXTree", nodeId=node, fetchRelatives=False)["nodes"][0]
                self.assertTrue(seen.get("ignored"), f"{part} is in the accessibility tree")

    def test_a_menu_asked_for_over_the_window_or_the_pad_is_not_opened(self):
        # A long press on a phone asks for the menu with a contextmenu event;
        # here the secondary button asks with the same event, since no
        # engine's driver turns a held finger into one (Chromium's touch and
        # long tap, Firefox's touch: pointer events alone).
        for part, screen in (("Image1", None), ("Button5", None), ("PadRight", "touch"), ("PadPause", "touch")):
            with self.subTest(part):
                if screen:
                    self.touch_screen(600, 800, 1)
                self.script("""() => { if (!window.menus)
                    addEventListener("contextmenu", (event) => menus.push([event.target.id, event.defaultPrevented]));
                  window.menus = []; }""")
                x, y = (round(at) for at in self.engine.centre(part))
                self.engine.perform([{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                                      "actions": [{"type": "pointerMove", "x": x, "y": y}, {"type": "pointerDown", "button": 2},
                                                  {"type": "pointerUp", "button": 2}]}])
                menus = self.await_shown(bool, "no menu was asked for", lambda: self.script("() => menus"))
                self.assertEqual(menus, [[part, True]], "a menu was let open")

    def walls(self, area):
        """The black bands' widths at the play area's left, right, top and
        bottom: the frame's 3 pixels, or a wall's where it is wider. Each the
        width that most rows (or columns) show: the ball is drawn over the
        frame, and its outline is black, but it spans 40 rows of 300."""
        width, height, data = area
        black = lambda x, y: data[(y * width + x) * 4:(y * width + x) * 4 + 3] == b"\0\0\0"
        def run(line):
            count = 0
            for x, y in line:
                if not black(x, y):
                    break
                count += 1
            return count
        most = lambda runs: collections.Counter(runs).most_common(1)[0][0]
        left = most(run((x, y) for x in range(width)) for y in range(height))
        right = most(run((x, y) for x in reversed(range(width))) for y in range(height))
        top = most(run((x, y) for y in range(height)) for x in range(width))
        bottom = most(run((x, y) for y in reversed(range(height))) for x in range(width))
        return left, right, top, bottom

    def test_a_tap_on_each_twin_is_one_click_of_its_control_with_its_focus(self):
        self.touch_screen(600, 800, 1)  # the window at its own size, so that frames are read by their pixels
        self.assertTrue(self.pad_shown(), "no pad below the window")
        tap = self.engine.tap
        with self.subTest(twin="PadRestart"):
            self.assertFalse(self.shows_play(self.play_area()), "play before Re/Start")
            tap("PadRestart")
            self.assertEqual(self.focused(), "Button2")
            self.await_play()
        with self.subTest(twin="PadPause"):
            tap("PadPause")
            self.assertEqual(self.focused(), "Button3")
            paused = self.steady_play_area()
            self.assertIsNotNone(self.frame_tick(paused), "the paused picture is no frame of the game")
            time.sleep(0.3)
            self.assertEqual(self.play_area(), paused, "play went on after Pause's twin")
        with self.subTest(twin="PadResume"):
            tap("PadResume")
            self.assertEqual(self.focused(), "Button4")
            self.await_shown(lambda area: area != paused and self.shows_play(area), "play did not go on")
        # Each wall's twin, seen in the frame once play goes on: 3 taps thicken
        # a pair from 0 to 6 pixels, and one thins it from 8 to 6; the other
        # pair stays at the frame's 3.
        for twin, form, sides in (("PadSidesThicker", None, True), ("PadSidesThinner", "Button5", True),
                                  ("PadEndsThicker", None, False), ("PadEndsThinner", "Button7", False)):
            with self.subTest(twin=twin):
                tap("PadRestart")  # a new game: walls at 0
                self.await_play()
                tap("PadPause")
                if form:
                    for _ in range(4):
                        self.click(form)
                for _ in range(1 if form else 3):
                    tap(twin)
                self.assertEqual(self.focused(), self.TWINS[twin])
                tap("PadResume")
                expected = (6, 6, 3, 3) if sides else (3, 3, 6, 6)
                self.await_shown(lambda area: self.walls(area) == expected, f"{twin} did not give the walls {expected}")
                tap("PadPause")
                self.assertEqual(self.walls(self.steady_play_area()), expected)
        with self.subTest(twin="PadStop"):
            tap("PadStop")
            self.assertEqual(self.focused(), "Button1")
            width, height, data = self.steady_play_area()
            self.assertFalse(self.shows_play((width, height, data)), "Stop's twin left play on the field")
            self.assertEqual(self.walls((width, height, data)), (3, 3, 3, 3), "not the blank field")
            inside = {data[i:i + 3] for y in range(3, 297) for i in range((y * 360 + 3) * 4, (y * 360 + 357) * 4, 4)}
            self.assertEqual(inside, {b"\xff\xff\xff"}, "the field inside its frame is not blank")

    def test_a_held_push_button_twin_clicks_once(self):
        self.touch_screen(600, 800, 1)
        self.count_arrow_clicks()
        self.engine.hold("PadSidesThicker", 1.0)
        self.assertEqual(self.settled_clicks(), [CONTROLS_ORDER.index("Button5")])

    def count_arrow_clicks(self):
        """From now on the page counts the core's clicks, and the pad's presses and releases."""
        self.script("""() => {
            window.clicks = []; window.presses = [];
            // The core's export binds itself anew on its first call: keep
            // counting whatever it binds.
            let click = Module._paddleball_click;
            const counted = (index) => { clicks.push(index); return click(index); };
            Object.defineProperty(Module, "_paddleball_click", { get: () => counted, set: (bound) => { click = bound; } });
            for (const kind of ["pointerdown", "pointerup", "pointercancel", "pointerleave"])
              document.getElementById("pad").addEventListener(kind, (event) => presses.push([kind, performance.now()]), true);
        }""")

    def settled_clicks(self):
        """The clicks counted, once none has come for 200 ms, within 10 s."""
        last, deadline = None, time.monotonic() + 10
        while time.monotonic() < deadline:
            now = self.script("() => clicks.slice()")
            if now == last:
                return now
            last = now
            time.sleep(0.2)
        self.fail("the pad's arrow never stopped clicking")

    def test_a_held_pad_arrow_repeats_as_a_held_key_until_let_go(self):
        self.touch_screen(600, 800, 1)
        self.count_arrow_clicks()
        self.engine.hold("PadRight", 1.0)
        clicks = self.settled_clicks()
        presses = self.script("() => presses")
        down = next(t for kind, t in presses if kind == "pointerdown")
        up = next(t for kind, t in presses if kind in ("pointerup", "pointercancel"))
        held = up - down
        # One click at once, another after 500 ms, then one every 1/30 s.
        expected = 1 + (0 if held < 500 else 1 + int((held - 500) // (1000 / 30)))
        arrow3 = CONTROLS_ORDER.index("Arrow3")
        self.assertEqual(set(clicks), {arrow3}, "the pad clicked another control than its right arrow")
        self.assertLessEqual(abs(len(clicks) - expected), 1, f"{len(clicks)} clicks in a hold of {held:.0f} ms: {presses}")

    def test_a_held_pad_arrow_stops_when_a_pen_or_a_mouse_lets_go_of_it_without_leaving_it(self):
        self.touch_screen(600, 800, 1)
        self.count_arrow_clicks()
        for kind in ("pen", "mouse"):
            with self.subTest(kind):
                if kind != "mouse":
                    self.need(kind)
                self.script("() => { clicks.length = 0; presses.length = 0; }")
                self.engine.pointer(kind, "down", "PadRight")
                self.await_shown(lambda count: count >= 2, f"the {kind}'s press did not repeat",
                                 lambda: self.script("() => clicks.length"))
                self.engine.pointer(kind, "up", "PadRight")
                clicks = self.settled_clicks()
                self.assertEqual(set(clicks), {CONTROLS_ORDER.index("Arrow3")})
                kinds = [kind for kind, _ in self.script("() => presses")]
                self.assertEqual(kinds, ["pointerdown", "pointerup"], f"the {kind} was not let go on the arrow alone")

    def test_a_held_pad_arrow_stops_when_the_finger_leaves_it_or_the_page_is_hidden(self):
        self.need("touch")
        self.need("tabs")  # a tab over the page
        self.touch_screen(600, 800, 1)
        self.count_arrow_clicks()
        x, y = self.engine.centre("PadUp")
        self.engine.touch("touchStart", x, y)
        self.engine.touch("touchMove", 8, y)  # off the pad, at the screen's left
        time.sleep(0.8)  # past the first repeat
        self.engine.touch("touchEnd", 8, y)
        self.assertEqual(len(self.settled_clicks()), 1, "the arrow repeated after the finger left it")
        self.engine.touch("touchStart", x, y)
        self.engine.hide_page_for(0.8)  # past the first repeat
        self.engine.touch("touchEnd", x, y)
        self.assertEqual(len(self.settled_clicks()), 2, "the arrow repeated while the page was hidden")

    def test_a_twin_clicks_only_for_a_press_that_began_and_ended_on_it(self):
        self.touch_screen(600, 800, 1)
        self.count_arrow_clicks()
        x, y = self.engine.centre("PadPause")
        self.engine.touch("touchStart", x, y)
        self.engine.touch("touchMove", x, y + 150)  # off the twin, onto the arrows' row
        self.engine.touch("touchEnd", x, y + 150)
        self.assertEqual(self.settled_clicks(), [], "Pause's twin clicked after the finger left it")
        self.assertEqual(self.focused(), "Button2", "the focus moved")
        # A pen or mouse keeps one pointer id from press to press: a press
        # that began on another twin, let go on Pause's, clicks neither.
        for start, end in (("PadPause", "PadRight"), ("PadResume", "PadPause")):
            self.engine.pointer("mouse", "down", start)
            self.engine.pointer("mouse", "move", end)
            self.engine.pointer("mouse", "up", end)
        self.assertEqual(self.settled_clicks(), [], "a twin clicked for a press that began elsewhere")

    def test_the_page_is_installable_with_its_manifest(self):
        self.need("installability")
        errors = self.engine.cdp("Page.getInstallabilityErrors")["installabilityErrors"]
        self.assertEqual(errors, [])
        manifest = self.script("() => fetch('manifest.webmanifest').then((r) => r.json())")
        self.assertEqual((manifest["name"], manifest["display"], manifest["start_url"], manifest["scope"]),
                         ("Paddleball", "standalone", "./", "./"))
        self.assertTrue(manifest["short_name"] and manifest["background_color"] and manifest["theme_color"])
        sizes = self.script("""(icons) => Promise.all(icons.map((icon) => new Promise((resolve) => {
              const image = new Image();
              image.onload = () => resolve([icon.sizes, image.naturalWidth + "x" + image.naturalHeight]);
              image.onerror = () => resolve([icon.sizes, "none"]);
              image.src = icon.src;
            })))""", manifest["icons"])
        self.assertEqual(sizes, [["192x192", "192x192"], ["512x512", "512x512"]])

    def await_service_worker(self):
        self.await_shown(bool, "no service worker took the page",
                         lambda: self.script("() => navigator.serviceWorker.controller !== null"))

    def test_after_one_visit_the_game_plays_offline(self):
        # One visit, the first to an origin of its own, as a player's would
        # be. The engine's own origin has a history of tests: WebKit's driver
        # keeps its session's storage in memory alone, and loses what the
        # worker kept there once no page of the origin has been open for a
        # while (seen after 40 s, not after 5).
        server = browser.Server(ARGS.page)
        self.addCleanup(server.stop)
        self.load(server)
        self.await_service_worker()
        server.stop()
        forget = getattr(self.engine, "forget_http_cache", None)
        try:
            if forget:
                forget()  # so that only the worker can answer
            self.load(server)  # a reload with no server
            self.assertTrue(self.script("() => navigator.serviceWorker.controller !== null"), "no worker served the page")
            self.check_exact_frame("offline")
        finally:
            if hasattr(self.engine, "remember_http_cache"):
                self.engine.remember_http_cache()

    def test_a_new_build_is_taken_on_the_next_visit(self):
        folder = tempfile.mkdtemp(prefix="paddleball-build-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        shutil.copytree(ARGS.page, folder, dirs_exist_ok=True)
        server = browser.Server(folder)
        self.addCleanup(server.stop)
        self.engine.get(server.url)
        self.await_service_worker()
        keys = lambda: self.script("() => caches.keys()")
        first = keys()
        # The next build: one byte of the page changed, and its service worker made anew.
        with open(os.path.join(folder, "index.html"), "rb") as page:
            text = page.read()
        with open(os.path.join(folder, "index.html"), "wb") as page:
            page.write(text.replace(b"<noscript><p>This game", b"<noscript><p>this game"))
        with open(os.path.join(folder, "sw.js")) as worker:
            files = [name.strip().strip('"') for name in re.search(r"const FILES = \[(.*)\];", worker.read())[1].split(",")]
        subprocess.run(["cmake", "-DTEMPLATE=" + os.path.join(WEB_SOURCE, "sw.js.in"), "-DDIR=" + folder,
                        "-DFILES=" + ",".join(name for name in files if name != "./"),
                        "-P", os.path.join(WEB_SOURCE, "service_worker.cmake")], check=True)
        self.engine.get(server.url)
        self.assertIn("this game needs", self.script("() => document.documentElement.outerHTML"))
        self.await_shown(lambda now: now != first and len(now) == 1, "the old build's cache was kept", keys)
        kept = self.script("""() => caches.keys().then((keys) => caches.open(keys[0]))
                                    .then((cache) => cache.match("index.html")).then((page) => page.text())""")
        self.assertIn("this game needs", kept, "the new build's cache holds the old page")


def engine_cases(names):
    """The checks above, once for each engine: PageInFirefox, PhoneInWebKit, ..."""
    cases = {}
    for name in names:
        for checks in (PageChecks, PhoneChecks):
            case = f"{checks.__name__[:-len('Checks')]}In{name}"
            cases[case] = type(case, (checks, PageCase), {"engine_name": name})
    return cases


def each_engine_apart(names, rest):
    """Each engine's checks in a process of its own, side by side, since each
    mostly waits on its browser: their reports in turn once all have ended,
    and whether all passed. With --failfast the first to fail ends the rest.
    Ended from outside, each ends its browsers."""
    children = []
    for name in names:
        report = tempfile.TemporaryFile()
        command = [sys.executable, os.path.abspath(__file__), "--page", ARGS.page, "--frame-match", ARGS.frame_match,
                   "--engines", name, *rest]
        children.append((name, subprocess.Popen(command, stdout=report, stderr=subprocess.STDOUT), report))
    def end_all(*_):
        for _, child, _ in children:
            if child.returncode is None:
                child.terminate()
    def ended(*_):
        end_all()
        for _, child, _ in children:
            child.wait()
        os._exit(143)
    signal.signal(signal.SIGTERM, ended)
    by_pid = {child.pid: child for _, child, _ in children}
    while any(child.returncode is None for child in by_pid.values()):
        pid, status = os.wait()  # whichever ends first
        if pid in by_pid:
            by_pid[pid].returncode = os.waitstatus_to_exitcode(status)
            if by_pid[pid].returncode != 0 and ("--failfast" in rest or "-f" in rest):
                end_all()
    failed = [name for name, child, _ in children if child.returncode != 0]
    for name, child, report in children:
        report.seek(0)
        sys.stdout.buffer.write(f"\n=== {name}\n".encode() + report.read())
        sys.stdout.flush()
    print(f"\nweb_test.py: {len(names) - len(failed)} engines passed, {len(failed)} failed{': ' if failed else ''}"
          + ", ".join(failed))
    return 1 if failed else 0


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--frame-match", required=True)
    parser.add_argument("--engines", default="Chromium,Firefox,WebKit")
    ARGS, rest = parser.parse_known_args()
    names = ARGS.engines.split(",")
    if len(names) > 1:
        return each_engine_apart(names, rest)
    globals().update(engine_cases(names))
    # Ended from outside (a time-out of CTest's), the browsers still go. At
    # once: unittest would take an exit raised within a test for its error.
    def ended(*_):
        for running in RUNNING.values():
            running.close()
        os._exit(143)
    signal.signal(signal.SIGTERM, ended)
    try:
        result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    finally:
        for running in RUNNING.values():
            running.close()
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
