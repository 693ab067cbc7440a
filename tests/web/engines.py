"""The three browser engines that the page is checked in, behind one small
interface, so that one table of checks runs in each:
  Chromium   Debian's chromium, through Selenium and its Chromium driver, and
             the DevTools protocol where Selenium cannot reach
  Firefox    Debian's firefox-esr, through WebDriver BiDi, which it speaks
             itself (there is no geckodriver to install), on a client of the
             tests' own (bidi.py)
  WebKit     Debian's WebKitGTK MiniBrowser, through Selenium and
             WebKitWebDriver, on an Xvfb of its own
Each starts on a free port with a fresh profile, and everything it starts it
ends by its own id.

What each can do beyond the common calls is in its `can` set:
  viewport   a screen of any size at any device pixel ratio
  touch      taps and holds of a finger
  pen        a pen's press and release, each when asked (a mouse's every engine has)
  devtools   Chromium's own protocol (raw input events, keys by their place)
  tabs       a second tab, which hides the page's (MiniBrowser's new tab
             leaves it shown)
  accessibility   the accessibility tree, read back
  installability  whether the page can be installed, as the browser judges
"""
import glob
import os
import shutil
import signal
import subprocess
import tempfile
import time
import warnings

from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.remote.command import Command

import bidi
import browser

# Every page records what its policy refused, from its first moment.
RECORD_VIOLATIONS = """() => {
    window.violations = [];
    document.addEventListener("securitypolicyviolation",
                              (event) => window.violations.push(event.violatedDirective + " " + event.blockedURI));
}"""
DESKTOP = (800, 700)


def end_process(process, grace=5):
    """Ends a process that we started, by its id: politely, then for good."""
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def end_pid(pid, grace=5):
    """Ends a process that is not our child (a browser that started itself
    anew), by its id: politely, then for good."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + grace
        while time.monotonic() < deadline:
            try:
                os.kill(pid, 0)
            except ProcessLookupError:
                return
            time.sleep(0.05)


class Engine:
    name = ""
    can = frozenset()

    def __init__(self, folder, server=None):
        self.server = server or browser.Server(folder)
        self.url = self.server.url
        self.violations = []
        self.profile = None  # a fresh one for each browser that needs it

    def fresh_profile(self):
        self.profile = tempfile.mkdtemp(prefix="paddleball-%s-" % self.name.lower())
        return self.profile

    def get(self, url):
        """Loads a page, once what the page before it refused is taken down."""
        self.harvest()
        self.navigate(url)

    def harvest(self):
        """Keeps what the policy of the page now shown refused."""
        try:
            self.violations += self.run("() => window.violations || []") or []
            self.run("() => { if (window.violations) window.violations.length = 0; }")
        except Exception:
            pass  # no page yet, or one of the browser's own

    def title(self):
        return self.run("() => document.title")

    def rect(self, element):
        return self.run("(id) => { const r = document.getElementById(id).getBoundingClientRect();"
                        " return [r.left, r.top, r.right, r.bottom]; }", element)

    def centre(self, element):
        left, top, right, bottom = self.rect(element)
        return (left + right) / 2, (top + bottom) / 2

    def pointer(self, kind, way, element):
        """A pointer's left button pressed ("down"), moved ("move") or let go
        ("up") on an element, through WebDriver's actions, whose driver keeps
        the button's state from call to call. (Firefox's makes no pen:
        "Unimplemented pointerMove for pointerType pen".)"""
        x, y = self.centre(element)
        steps = [{"type": "pointerMove", "x": round(x), "y": round(y)}]
        if way != "move":
            steps.append({"type": "pointerDown" if way == "down" else "pointerUp", "button": 0})
        self.perform([{"type": "pointer", "id": kind, "parameters": {"pointerType": kind}, "actions": steps}])

    def close(self):
        self.server.stop()
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)


class SeleniumEngine(Engine):
    """An engine that Selenium drives: Chromium and WebKit."""
    driver = None

    def navigate(self, url):
        self.driver.get(url)

    def run(self, function, *args):
        result = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1], args = Array.prototype.slice.call(arguments, 0, -1);
            Promise.resolve().then(() => (%s)(...args))
                   .then((value) => done({ value: value === undefined ? null : value }),
                         (error) => done({ error: String(error) }));""" % function, *args)
        if "error" in result:
            raise RuntimeError(f"{self.name}: {result['error']}")
        return result["value"]

    def click(self, element):
        self.driver.find_element(By.ID, element).click()

    def keys(self, *keys):
        for key in keys:
            ActionChains(self.driver).send_keys(key).perform()

    def perform(self, sources):
        """WebDriver's input actions, as the protocol gives them: a list of sources."""
        self.driver.execute(Command.W3C_ACTIONS, {"actions": sources})

    def hide_page_for(self, seconds):
        """The page hidden behind a new tab for a while, then shown again."""
        first = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        try:
            self.driver.get("about:blank")
            time.sleep(seconds)
        finally:
            self.driver.close()
            self.driver.switch_to.window(first)

    def close(self):
        try:
            self.driver.quit()
        except Exception:
            pass
        service = getattr(self.driver, "service", None)
        end_process(getattr(service, "process", None))
        super().close()


class Chromium(SeleniumEngine):
    name = "Chromium"
    can = frozenset({"viewport", "touch", "pen", "devtools", "tabs", "accessibility", "installability"})

    def __init__(self, folder):
        # The browser, its driver and its server, as the benchmarks start them.
        self.session = browser.Session(folder)
        super().__init__(folder, server=self.session.server)
        self.driver = self.session.driver
        self.driver.set_script_timeout(120)
        self.cdp("Page.addScriptToEvaluateOnNewDocument", source="(%s)()" % RECORD_VIOLATIONS)
        self.viewport(*DESKTOP, 1, mobile=False)

    def process_ids(self):
        return [self.session.service.process.pid]  # the driver, whose children the browser's are

    def close(self):
        self.session.close()

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def viewport(self, width, height, ratio, mobile=True, landscape=None):
        metrics = {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile}
        if landscape is not None:
            metrics["screenOrientation"] = ({"type": "landscapePrimary", "angle": 90} if landscape
                                            else {"type": "portraitPrimary", "angle": 0})
        self.cdp("Emulation.setDeviceMetricsOverride", **metrics)
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=mobile, maxTouchPoints=5)

    def desktop(self):
        self.viewport(*DESKTOP, 1, mobile=False)

    def touch(self, kind, x, y):
        self.cdp("Input.dispatchTouchEvent", type=kind, touchPoints=[{"x": x, "y": y}] if kind != "touchEnd" else [])

    def tap(self, element):
        x, y = self.centre(element)
        self.touch("touchStart", x, y)
        self.touch("touchEnd", x, y)

    def hold(self, element, seconds):
        x, y = self.centre(element)
        self.touch("touchStart", x, y)
        time.sleep(seconds)
        self.touch("touchEnd", x, y)

    def pointer(self, kind, way, element):
        """A mouse's or a pen's left button pressed ("down"), moved while
        held ("move") or let go ("up") on an element, as the DevTools
        protocol's raw events."""
        x, y = self.centre(element)
        kinds = {"down": "mousePressed", "move": "mouseMoved", "up": "mouseReleased"}
        self.cdp("Input.dispatchMouseEvent", type=kinds[way], x=x, y=y, button="left",
                 buttons=0 if way == "up" else 1, clickCount=1, pointerType=kind)

    # The keys that the tests send by WebDriver's codes, as the DevTools protocol names them.
    CDP_KEYS = {"\ue004": ("Tab", "Tab"), "\ue012": ("ArrowLeft", "ArrowLeft"), " ": (" ", "Space")}

    def perform(self, sources):
        """WebDriver's input actions, a mouse's and the keyboard's, sent as the
        DevTools protocol's raw events: three times as fast as the driver's
        own, which waits on each. A move only places the next press."""
        at = (0, 0)
        for tick in zip(*(source["actions"] for source in sources)):
            for action in tick:
                kind = action["type"]
                if kind == "pointerMove":
                    at = (action["x"], action["y"])
                elif kind in ("pointerDown", "pointerUp"):
                    button, held = (("left", 1), ("middle", 4), ("right", 2))[action["button"]]
                    self.cdp("Input.dispatchMouseEvent", type="mousePressed" if kind == "pointerDown" else "mouseReleased",
                             x=at[0], y=at[1], button=button, buttons=held if kind == "pointerDown" else 0, clickCount=1)
                elif kind in ("keyDown", "keyUp"):
                    value = action["value"]
                    key, code = self.CDP_KEYS.get(value, (value, "Key" + value.upper()))
                    self.cdp("Input.dispatchKeyEvent", type=kind, key=key, code=code)

    def forget_http_cache(self):
        """The browser's own cache emptied, so that only a worker can answer."""
        self.cdp("Network.enable")
        self.cdp("Network.clearBrowserCache")
        self.cdp("Network.disable")


class WebKit(SeleniumEngine):
    """WebKitGTK's MiniBrowser on an X server of its own, at the device pixel
    ratio that GDK_SCALE gives it (1 or 2): its driver has no emulation of
    screens, and no touch."""
    name = "WebKit"
    can = frozenset()
    narrowest = 447  # MiniBrowser's toolbar keeps its window this wide, in CSS pixels

    def __init__(self, folder, scale=1):
        super().__init__(folder)
        self.ratio = scale
        read, write = os.pipe()
        self.x_server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "4000x2400x24",
                                          "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as reported:
            display = reported.readline().strip()  # the server's sign that it is up
        if not display:
            raise RuntimeError("Xvfb reported no display")
        runtime = os.path.join(self.fresh_profile(), "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, DISPLAY=":" + display, GDK_SCALE=str(scale), XDG_RUNTIME_DIR=runtime,
                   HOME=self.profile, XDG_CACHE_HOME=os.path.join(self.profile, "cache"),
                   XDG_DATA_HOME=os.path.join(self.profile, "data"))
        env.pop("WAYLAND_DISPLAY", None)
        options = webdriver.WebKitGTKOptions()
        options.binary_location = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))[-1]
        options.add_argument("--automation")
        driver_path = shutil.which("WebKitWebDriver") or "/usr/bin/WebKitWebDriver"
        from selenium.webdriver.webkitgtk.service import Service
        service = Service(executable_path=driver_path, env=env)
        try:  # Selenium 4.24 (Debian 13) takes a service
            self.driver = webdriver.WebKitGTK(service=service, options=options)
        except TypeError:  # Selenium 4.8 (Debian 12) its path, and the environment through ours
            saved = dict(os.environ)
            os.environ.update(env)
            try:
                with warnings.catch_warnings():  # of the arguments that are its only ones
                    warnings.simplefilter("ignore", DeprecationWarning)
                    self.driver = webdriver.WebKitGTK(executable_path=driver_path, options=options)
            finally:
                os.environ.clear()
                os.environ.update(saved)
        self.driver.set_script_timeout(120)
        self.viewport(*DESKTOP, scale, mobile=False)

    def viewport(self, width, height, ratio, mobile=False, landscape=None):
        """The window sized so that its viewport is width x height; the ratio
        is the one that the browser was started at."""
        assert ratio == self.ratio, "WebKitGTK's driver cannot set the ratio: GDK_SCALE does, at its start"
        for _ in range(3):  # the window's frame is known once it is shown
            inner = self.run("() => [innerWidth, innerHeight]")
            outer = self.driver.get_window_size()
            self.driver.set_window_size(outer["width"] + width - inner[0], outer["height"] + height - inner[1])
            if self.run("() => [innerWidth, innerHeight]") == [width, height]:
                return
        raise RuntimeError(f"WebKit's viewport is {self.run('() => [innerWidth, innerHeight]')}, not {width} x {height}")

    def desktop(self):
        self.viewport(*DESKTOP, self.ratio)

    def close(self):
        super().close()
        end_process(self.x_server)


class Firefox(Engine):
    name = "Firefox"
    can = frozenset({"viewport", "touch", "tabs"})

    def __init__(self, folder, coarse=False):
        super().__init__(folder)
        self.fresh_profile()
        if coarse:
            with open(os.path.join(self.profile, "user.js"), "w") as prefs:
                prefs.write('user_pref("ui.primaryPointerCapabilities", 1);\n'
                            'user_pref("ui.allPointerCapabilities", 1);\n'
                            'user_pref("dom.w3c_touch_events.enabled", 1);\n')
        port = browser.free_port()
        self.process = subprocess.Popen(["firefox-esr", "--headless", "--no-remote", "--profile", self.profile,
                                         "--remote-debugging-port=%d" % port],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                        env=dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1"))
        listening = None
        for line in self.process.stderr:  # Firefox says when its agent listens
            if "WebDriver BiDi listening on" in line:
                listening = line.split()[-1]
                break
        if not listening:
            end_process(self.process)
            raise RuntimeError("Firefox's remote agent never listened")
        # Its further words go nowhere, so that it never waits on a full pipe.
        self.drain = subprocess.Popen(["cat"], stdin=self.process.stderr, stdout=subprocess.DEVNULL)
        self.bidi = bidi.Connection(listening.rstrip("/") + "/session")
        # The browser's own id, which is not the one started where Firefox
        # has started itself anew (as it may with a fresh profile).
        self.browser_pid = self.bidi.command("session.new", capabilities={})["capabilities"].get("moz:processID")
        self.context = self.bidi.command("browsingContext.getTree")["contexts"][0]["context"]
        self.bidi.command("script.addPreloadScript", functionDeclaration=RECORD_VIOLATIONS)
        # What the browser's console says, to tell why a load failed.
        self.bidi.command("session.subscribe", events=["log.entryAdded"])
        self.desktop()

    def navigate(self, url):
        self.bidi.events.clear()  # what the pages before this one said
        try:
            self.bidi.command("browsingContext.navigate", context=self.context, url=url, wait="complete")
        except bidi.BidiError as error:
            said = [event["params"].get("text") for event in self.bidi.events if event.get("method") == "log.entryAdded"]
            raise bidi.BidiError(f"{error}; the console said: {said}") from error

    def run(self, function, *args):
        result = self.bidi.command("script.callFunction", functionDeclaration=function,
                                   arguments=[bidi.serialise(a) for a in args], awaitPromise=True,
                                   target={"context": self.context}, resultOwnership="none")
        if result["type"] == "exception":
            raise RuntimeError(f"Firefox: {result['exceptionDetails'].get('text')}")
        return bidi.deserialise(result["result"])

    def actions(self, *sources):
        self.bidi.command("input.performActions", context=self.context, actions=list(sources))

    def perform(self, sources):
        self.actions(*sources)

    def touch(self, kind, x, y):
        """A finger put down, moved or lifted ("touchStart", "touchMove",
        "touchEnd", as Chromium's protocol names them) at a point."""
        steps = [{"type": "pointerMove", "x": round(x), "y": round(y)}]
        if kind != "touchMove":
            steps.append({"type": "pointerDown" if kind == "touchStart" else "pointerUp", "button": 0})
        self.actions(self.pointer_source("touch", *steps))

    def hide_page_for(self, seconds):
        """The page hidden behind a new tab for a while, then shown again."""
        tab = self.bidi.command("browsingContext.create", type="tab")["context"]
        try:
            time.sleep(seconds)
        finally:
            self.bidi.command("browsingContext.close", context=tab)
            self.bidi.command("browsingContext.activate", context=self.context)

    def pointer_source(self, kind, *actions):
        return {"type": "pointer", "id": kind, "parameters": {"pointerType": kind}, "actions": list(actions)}

    def press(self, kind, element, seconds=0):
        x, y = self.centre(element)
        steps = [{"type": "pointerMove", "x": round(x), "y": round(y)}, {"type": "pointerDown", "button": 0}]
        if seconds:
            steps.append({"type": "pause", "duration": round(seconds * 1000)})
        steps.append({"type": "pointerUp", "button": 0})
        self.actions(self.pointer_source(kind, *steps))

    def click(self, element):
        self.press("mouse", element)

    def tap(self, element):
        self.press("touch", element)

    def hold(self, element, seconds):
        self.press("touch", element, seconds)

    def keys(self, *keys):
        steps = []
        for key in keys:
            steps += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
        self.actions({"type": "key", "id": "keyboard", "actions": steps})

    def viewport(self, width, height, ratio, mobile=False, landscape=None):
        self.bidi.command("browsingContext.setViewport", context=self.context,
                          viewport={"width": width, "height": height}, devicePixelRatio=ratio)

    def desktop(self):
        self.viewport(*DESKTOP, 1)

    def process_ids(self):
        return [pid for pid in (self.process.pid, self.browser_pid) if pid]

    def forget_http_cache(self):
        """From now on the browser's own cache answers nothing: only a worker can."""
        self.bidi.command("network.setCacheBehavior", cacheBehavior="bypass", contexts=[self.context])

    def remember_http_cache(self):
        self.bidi.command("network.setCacheBehavior", cacheBehavior="default", contexts=[self.context])

    def close(self):
        try:
            self.bidi.command("session.end")
        except Exception:
            pass
        self.bidi.close()
        end_process(self.process)
        if self.browser_pid and self.browser_pid != self.process.pid:
            end_pid(self.browser_pid)
        end_process(self.drain)
        self.process.stderr.close()
        super().close()


ENGINES = {"Chromium": Chromium, "Firefox": Firefox, "WebKit": WebKit}
