"""The web page in headless Chromium, driven through Selenium and, where
Selenium cannot reach, the DevTools protocol: its layout, its frames against
the Linux build's rules, the keys by focus, Esc, what the browser's
accessibility tree tells, a hidden page that catches up, and 2,000 random
clicks and keys. The page is served from 127.0.0.1 by Python's own server;
the server, the driver and the browser are ended by their own ids.

  web_test.py --page DIR --frame-match PROGRAM [unittest options]
"""
import argparse, os, random, re, shutil, subprocess, sys, tempfile, time, unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

import browser

WEB_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web")

ARGS = None
DRIVER = None
SESSION = None
# The window with its margins, as laid out before it is scaled.
NATURAL_SIZE = (509, 487)
# Every page records what its policy refused, from its first moment.
RECORD_VIOLATIONS = """
    window.violations = [];
    document.addEventListener("securitypolicyviolation",
                              (event) => window.violations.push(event.violatedDirective + " " + event.blockedURI));"""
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


class PageCase(unittest.TestCase):
    """A fresh visit to the page for each test, and the helpers that drive and read it."""
    url = None

    def setUp(self):
        DRIVER.get(self.url)
        for _ in range(100):
            if DRIVER.execute_script("return window.Paddleball && Paddleball.ready === true"):
                break
            time.sleep(0.05)
        else:
            self.fail("the page never became ready: " + DRIVER.find_element(By.TAG_NAME, "body").text)

    def tearDown(self):
        violations = DRIVER.execute_script("return window.violations || []")
        self.assertEqual(violations, [], "the page's policy refused something")

    # Helpers
    def emulate(self, width, height, ratio, mobile=True):
        """A screen of width x height CSS pixels at a device pixel ratio, a
        phone's (touch, a mobile viewport) unless told, for this test only."""
        DRIVER.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile})
        DRIVER.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": mobile, "maxTouchPoints": 5})
        self.addCleanup(DRIVER.execute_cdp_cmd, "Emulation.setTouchEmulationEnabled", {"enabled": False})
        self.addCleanup(DRIVER.execute_cdp_cmd, "Emulation.setDeviceMetricsOverride",
                        {"width": 800, "height": 700, "deviceScaleFactor": 1, "mobile": False})

    def rect(self, element):
        return DRIVER.execute_script("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                                     " return [r.left, r.top, r.right, r.bottom];", element)

    def tap(self, control):
        """A tap of one finger on a control's centre, through the browser's touch input."""
        left, top, right, bottom = self.rect(control)
        point = {"x": (left + right) / 2, "y": (top + bottom) / 2}
        DRIVER.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
        DRIVER.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    # A click or a key returns once the page has handled it; what it draws
    # shows with a later tick: wait for that.
    def click(self, control):
        DRIVER.find_element(By.ID, control).click()

    def keys(self, *keys):
        for key in keys:
            ActionChains(DRIVER).send_keys(key).perform()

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
        return DRIVER.execute_script("return document.activeElement.id")

    def play_area(self):
        return browser.read_canvas(DRIVER)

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


class Page(PageCase):
    """The page on a desktop's screen."""

    def test_the_window_and_its_controls_stand_in_their_places(self):
        self.assertEqual(DRIVER.title, "Form1")
        box = DRIVER.execute_script("const r = document.getElementById('Form1').getBoundingClientRect(); return [r.left, r.top, r.width, r.height];")
        self.assertEqual(box[2:], [477, 435])
        for control, place in CONTROLS.items():
            rect = DRIVER.execute_script("const r = document.getElementById(arguments[0]).getBoundingClientRect(); return [r.left, r.top, r.width, r.height];", control)
            self.assertEqual([rect[0] - box[0], rect[1] - box[1], rect[2], rect[3]], list(place), control)
        self.assertEqual([DRIVER.find_element(By.ID, b).text for b in ("Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Button8")],
                         ["Stop", "Re/Start", "Pause", "Resume", "+", "-", "+", "-"])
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

    def test_at_a_device_pixel_ratio_of_two_the_play_area_is_drawn_at_twice_the_pixels(self):
        self.emulate(800, 700, 2, mobile=False)
        self.setUp()
        self.click("Button2")
        self.await_shown(self.shows_play, "no play at a ratio of two")
        self.click("Button3")
        area = self.steady_play_area()
        self.assertEqual(area[:2], (720, 600))
        self.assertIsNotNone(self.frame_tick(area, 2), "the paused picture is no frame of the game at scale 2")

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
        DRIVER.execute_script("document.getElementById('Image1').focus()")  # as Tab would
        self.keys("a")
        # By place on a layout of another alphabet: the key in W's place.
        DRIVER.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyDown", "key": "\u0446", "code": "KeyW", "text": "\u0446"})
        DRIVER.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", "key": "\u0446", "code": "KeyW"})
        self.click("Button4")
        self.await_play((150, 120))
        self.click("Button3")
        self.assertEqual(self.find_paddle(self.steady_play_area()), (150, 120))

    def test_escape_ends_the_game_for_good(self):
        self.click("Button2")
        self.keys("\ue00c")  # Esc
        self.await_shown(bool, "no word that the game has ended",
                         lambda: DRIVER.find_element(By.ID, "ended").is_displayed())
        self.assertIn("Reload", DRIVER.find_element(By.ID, "ended").text)
        for control in CONTROLS:
            if control != "Image1":
                self.assertFalse(DRIVER.find_element(By.ID, control).is_enabled(), control)
        before = self.play_area()
        time.sleep(0.3)
        self.assertEqual(self.play_area(), before, "play went on after Esc")

    def test_the_accessibility_tree_names_the_controls_and_tells_the_score(self):
        self.click("Button2")
        DRIVER.execute_script("document.getElementById('Image1').focus()")
        value = lambda node, key: (node.get(key) or {}).get("value")
        description = lambda nodes: next((value(n, "description") or "" for n in nodes if value(n, "name") == "Play area"), "")
        # The tree follows the page a little later: wait for the playing game in it.
        nodes = self.await_shown(lambda nodes: re.match(r"^Score: \d+, playing$", description(nodes)),
                                 "the play area's description never told of play",
                                 lambda: DRIVER.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"])
        names = {value(n, "name") for n in nodes if not n.get("ignored")}
        for control, name in NAMES.items():
            self.assertIn(name, names, control)
        live = [n for n in nodes if any(p["name"] == "live" and p["value"]["value"] == "polite" for p in n.get("properties", []))]
        self.assertTrue(live, "no polite live region")
        texts = {value(n, "name") for n in nodes if value(n, "role") == "StaticText"}
        self.assertIn("Score: 0", texts)

    def test_a_hidden_page_catches_up_when_shown_again(self):
        self.click("Button2")
        started = time.monotonic()
        first = DRIVER.current_window_handle
        DRIVER.switch_to.new_window("tab")
        DRIVER.get("about:blank")
        time.sleep(1.5)
        DRIVER.close()
        DRIVER.switch_to.window(first)
        shown = self.play_area()
        self.await_shown(lambda area: area != shown, "no frame once the page was shown again")
        self.click("Button3")
        played = time.monotonic() - started
        tick = self.frame_tick(self.steady_play_area())
        self.assertIsNotNone(tick)
        self.assertGreater(tick, 0.8 * played * 1000 / 3, "the game did not go on while hidden")

    def test_without_its_webassembly_the_page_says_so_in_one_line(self):
        DRIVER.execute_cdp_cmd("Network.enable", {})
        DRIVER.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        DRIVER.execute_cdp_cmd("Network.setBlockedURLs", {"urls": ["*.wasm"]})
        DRIVER.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
        try:
            DRIVER.get(self.url)
            problem = DRIVER.find_element(By.ID, "problem")
            for _ in range(100):
                if problem.is_displayed():
                    break
                time.sleep(0.05)
            self.assertTrue(problem.is_displayed(), "no word of the failed load: "
                            + DRIVER.find_element(By.TAG_NAME, "body").text[:200]
                            + str(DRIVER.get_log("browser") if hasattr(DRIVER, "get_log") else ""))
            self.assertNotIn("\n", problem.text)
            self.assertIn("could not", problem.text)
            self.assertFalse(DRIVER.find_element(By.ID, "game").is_displayed(), "a dead window is shown")
        finally:
            DRIVER.execute_cdp_cmd("Network.setBlockedURLs", {"urls": []})
            DRIVER.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": False})
            DRIVER.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": False})
            DRIVER.execute_cdp_cmd("Network.disable", {})

    def test_survives_2000_random_clicks_and_keys_then_plays_normally(self):
        box = DRIVER.execute_script("const r = document.getElementById('Form1').getBoundingClientRect(); return [r.left, r.top];")
        pick = random.Random(20261217)
        letters = "abcdefghijklmnopqrstuvxyz"  # no w: the keys below include it
        special = [("Tab", "Tab"), (" ", "Space"), ("ArrowLeft", "ArrowLeft"), ("W", "KeyW"), ("d", "KeyD")]
        clicks = 0
        while clicks < 2000:
            if pick.random() < 0.25:
                key, code = (lambda c: (c, "Key" + c.upper()))(pick.choice(letters)) if pick.random() < 0.5 else pick.choice(special)
                DRIVER.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyDown", "key": key, "code": code})
                DRIVER.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code})
            else:
                x, y = box[0] + pick.randrange(477), box[1] + pick.randrange(435)
                for kind in ("mousePressed", "mouseReleased"):
                    DRIVER.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})
                clicks += 1
        self.assertTrue(DRIVER.execute_script("return Paddleball.ready"))
        self.click("Button2")
        self.await_play()
        self.click("Button3")
        self.assertEqual(self.find_paddle(self.steady_play_area()), (150, 120))


class Phone(PageCase):
    """The page on phones and other screens: fitted, by touch, installed and offline."""

    def check_fits(self, width, height, ratio):
        """The window whole on the screen, nothing to scroll sideways, the
        play area's backing store as many device pixels as it covers."""
        self.assertLessEqual(DRIVER.execute_script("return document.documentElement.scrollWidth"), width)
        DRIVER.execute_script("window.scrollTo(1000, 0)")
        self.assertEqual(DRIVER.execute_script("return window.scrollX"), 0, "the page scrolls sideways")
        for control in CONTROLS:
            left, top, right, bottom = self.rect(control)
            self.assertTrue(0 <= left and right <= width and 0 <= top and bottom <= height,
                            f"{control} at {left, top, right, bottom} is not wholly on a {width} x {height} screen")
        scale = min(1, width / NATURAL_SIZE[0], height / NATURAL_SIZE[1])
        self.assertAlmostEqual(DRIVER.execute_script("return Paddleball.pixelRatio()"), scale * ratio, places=6)
        left, top, right, bottom = self.rect("Image1")
        self.assertAlmostEqual(right - left, 360 * scale, places=3)

    def check_backing_store(self, ratio):
        """The play area's backing store, once drawn, as many device pixels as it covers."""
        left, top, right, bottom = self.rect("Image1")
        backing = DRIVER.execute_script("const c = document.getElementById('Image1'); return [c.width, c.height];")
        covered = ((right - left) * ratio, (bottom - top) * ratio)
        for store, cover in zip(backing, covered):
            self.assertLess(abs(store - cover), 1, f"a backing store of {backing} for {covered} device pixels")

    def check_exact_frame(self, ratio):
        """Re/Start and Pause: the paused frame is the native rules' frame at the page's ratio."""
        self.click("Button2")
        self.await_shown(self.shows_play, "no play")
        self.check_backing_store(ratio)
        self.click("Button3")
        ratio = DRIVER.execute_script("return Paddleball.pixelRatio()")
        self.assertIsNotNone(self.frame_tick(self.steady_play_area(), ratio),
                             f"the paused picture is no frame of the game at a ratio of {ratio}")

    def test_the_window_fits_every_screen_and_its_frames_stay_exact(self):
        for width, height, ratio, mobile in ((360, 740, 3, True), (740, 360, 3, True), (768, 1024, 2, True),
                                             (1920, 1080, 1, False)):
            with self.subTest(screen=f"{width} x {height} at {ratio}"):
                self.emulate(width, height, ratio, mobile)
                self.setUp()
                self.check_fits(width, height, ratio)
                self.check_exact_frame(ratio)
                self.doCleanups()

    def test_a_turn_of_the_phone_refits_the_window_and_play_goes_on(self):
        self.emulate(360, 740, 3)
        self.setUp()
        self.click("Button2")
        self.await_shown(self.shows_play, "no play")
        DRIVER.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 740, "height": 360, "deviceScaleFactor": 3, "mobile": True,
                                "screenOrientation": {"type": "landscapePrimary", "angle": 90}})
        scale = min(1, 740 / NATURAL_SIZE[0], 360 / NATURAL_SIZE[1])
        self.await_shown(lambda ratio: abs(ratio - scale * 3) < 1e-9, "the window was not refitted",
                         lambda: DRIVER.execute_script("return Paddleball.pixelRatio()"))
        self.check_fits(740, 360, 3)
        played = self.play_area()
        self.check_backing_store(3)
        self.await_shown(lambda area: area != played and self.shows_play(area), "play did not go on")
        self.assertTrue(DRIVER.execute_script("return Paddleball.ready === true"), "the page was loaded anew")

    def test_taps_click_at_once_step_once_and_leave_the_focus(self):
        self.emulate(600, 800, 1)  # the window at its own size, so that the paddle is found by its pixels
        self.setUp()
        self.tap("Button2")
        self.await_play()
        self.tap("Button3")
        self.assertEqual(self.focused(), "Button3")
        for _ in range(3):
            self.tap("Arrow3")
        self.assertEqual(self.focused(), "Button3", "an arrow's tap took the focus")
        self.tap("Button4")
        self.await_play((195, 120))
        self.tap("Button3")
        self.assertEqual(self.find_paddle(self.steady_play_area()), (195, 120))
        self.assertEqual(DRIVER.execute_script("return String(getSelection())"), "", "taps selected text")

    def test_a_double_tap_does_not_zoom(self):
        self.emulate(360, 740, 3)
        self.setUp()
        for control in ("Image1", "Image1", "Button5", "Button5"):
            self.tap(control)
        self.assertEqual(DRIVER.execute_script("return visualViewport.scale"), 1)

    def test_the_page_is_installable_with_its_manifest(self):
        errors = DRIVER.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
        self.assertEqual(errors, [])
        manifest = DRIVER.execute_async_script(
            "const done = arguments[0]; fetch('manifest.webmanifest').then((r) => r.json()).then(done);")
        self.assertEqual((manifest["name"], manifest["display"], manifest["start_url"], manifest["scope"]),
                         ("Paddleball", "standalone", "./", "./"))
        self.assertTrue(manifest["short_name"] and manifest["background_color"] and manifest["theme_color"])
        sizes = DRIVER.execute_async_script("""
            const done = arguments[1];  // Selenium's callback comes last
            Promise.all(arguments[0].map((icon) => new Promise((resolve) => {
              const image = new Image();
              image.onload = () => resolve([icon.sizes, image.naturalWidth + "x" + image.naturalHeight]);
              image.onerror = () => resolve([icon.sizes, "none"]);
              image.src = icon.src;
            }))).then(done);""", manifest["icons"])
        self.assertEqual(sizes, [["192x192", "192x192"], ["512x512", "512x512"]])

    def await_service_worker(self):
        self.await_shown(bool, "no service worker took the page",
                         lambda: DRIVER.execute_script("return navigator.serviceWorker.controller !== null"))

    def test_after_one_visit_the_game_plays_offline(self):
        self.await_service_worker()
        SESSION.server.stop()
        try:
            DRIVER.execute_cdp_cmd("Network.enable", {})
            DRIVER.execute_cdp_cmd("Network.clearBrowserCache", {})
            self.setUp()  # a reload with no server
            self.check_exact_frame(1)
        finally:
            DRIVER.execute_cdp_cmd("Network.disable", {})
            SESSION.server.start()

    def test_a_new_build_is_taken_on_the_next_visit(self):
        folder = tempfile.mkdtemp(prefix="paddleball-build-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        shutil.copytree(ARGS.page, folder, dirs_exist_ok=True)
        server = browser.Server(folder)
        self.addCleanup(server.stop)
        DRIVER.get(server.url)
        self.await_service_worker()
        first = DRIVER.execute_async_script("caches.keys().then(arguments[0])")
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
        DRIVER.get(server.url)
        self.assertIn("this game needs", DRIVER.page_source)
        self.await_shown(lambda keys: keys != first and len(keys) == 1, "the old build's cache was kept",
                         lambda: DRIVER.execute_async_script("caches.keys().then(arguments[0])"))
        kept = DRIVER.execute_async_script("""const done = arguments[0];
            caches.keys().then((keys) => caches.open(keys[0])).then((cache) => cache.match("index.html"))
                  .then((page) => page.text()).then(done);""")
        self.assertIn("this game needs", kept, "the new build's cache holds the old page")

    def test_the_policy_refuses_an_inline_script_it_does_not_name(self):
        folder = tempfile.mkdtemp(prefix="paddleball-policy-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        with open(os.path.join(ARGS.page, "index.html")) as page:
            policy = re.search(r'<meta http-equiv="Content-Security-Policy"[^>]*>', page.read())[0]
        with open(os.path.join(folder, "index.html"), "w") as probe:
            probe.write(f"<!DOCTYPE html><html><head>{policy}</head><body><script>window.ran = true;</script></body></html>")
        server = browser.Server(folder)
        self.addCleanup(server.stop)
        DRIVER.get(server.url)
        self.assertIsNone(DRIVER.execute_script("return window.ran"))
        violations = DRIVER.execute_script("return window.violations")
        self.assertTrue(violations and violations[0].startswith("script-src"), violations)
        DRIVER.execute_script("window.violations = []")  # seen, as it must be


def main():
    global ARGS, DRIVER, SESSION
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--frame-match", required=True)
    ARGS, rest = parser.parse_known_args()
    SESSION = session = browser.Session(ARGS.page)
    DRIVER, PageCase.url = session.driver, session.url
    DRIVER.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": RECORD_VIOLATIONS})
    try:
        result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    finally:
        session.close()
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
