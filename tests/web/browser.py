"""A page of the game's in headless Chromium, for its tests and benchmarks:
Python's own server on 127.0.0.1 serving a folder, Debian's Chromium driven
through Selenium and its Chromium driver in a private profile, and the
canvas read back as pixels. Everything it starts it ends by its own id.
"""
import base64, os, shutil, socket, subprocess, sys, tempfile, time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# Python's own server, but one that answers a request for a path with the
# given ending by closing the connection: a fetch that fails on the network.
REFUSING_SERVER = """
import functools, http.server, sys
port, folder, refused = int(sys.argv[1]), sys.argv[2], sys.argv[3]
class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path.split("?")[0].endswith(refused):
            self.close_connection = True
        else:
            super().do_GET()
http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder)).serve_forever()
"""


class Server:
    """Python's own server for a folder on 127.0.0.1, at one port for its
    whole life, so that a page stays of one origin across a stop and a start;
    one that refuses the paths with a given ending, if told."""

    def __init__(self, folder, refused=None):
        self.folder, self.port, self.process, self.refused = folder, free_port(), None, refused
        self.url = "http://127.0.0.1:%d/" % self.port
        self.start()

    def start(self):
        command = ([sys.executable, "-c", REFUSING_SERVER, str(self.port), self.folder, self.refused] if self.refused
                   else [sys.executable, "-m", "http.server", str(self.port), "--bind", "127.0.0.1", "--directory", self.folder])
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and self.process.poll() is None:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=0.2).close()
                return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("the page's server did not start")

    def start_if_stopped(self):
        if not self.process or self.process.poll() is not None:
            self.start()

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Session:
    def __init__(self, folder):
        self.server = Server(folder)
        self.profile = tempfile.mkdtemp(prefix="paddleball-web-")
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        for flag in ("--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--disable-quic",
                     "--user-data-dir=" + self.profile, "--window-size=800,700"):
            options.add_argument(flag)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium refuses to start as root without it
        self.service = Service(executable_path=shutil.which("chromedriver") or "/usr/bin/chromedriver")
        self.driver = webdriver.Chrome(service=self.service, options=options)
        # The viewport itself, where --window-size sets only the outer window.
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": 800, "height": 700, "deviceScaleFactor": 1, "mobile": False})
        self.url = self.server.url

    def close(self):
        try:
            self.driver.quit()
        except Exception:
            pass
        self.server.stop()
        process = self.service.process
        if process and process.poll() is None:
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(self.profile, ignore_errors=True)


# A canvas read back, as a function of its id: [width, height, RGBA in base64].
READ_CANVAS = """(id) => {
    const c = document.getElementById(id), d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = ''; for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
    return [c.width, c.height, btoa(s)]; }"""


def read_canvas(driver, element="Image1"):
    """A canvas read back through Selenium: (width, height, RGBA bytes)."""
    width, height, data = driver.execute_script("return (%s)(arguments[0]);" % READ_CANVAS, element)
    return width, height, base64.b64decode(data)


def frame_tick(frame_match, area, scale=1):
    """The tick of the first game after launch that the picture shows, by the
    Linux build's rules (frame_match), or None."""
    shown = replayed_frame(frame_match, area, scale)
    return shown and shown["tick"]


def replayed_frame(frame_match, area, scale=1):
    """The frame of the first game after launch that the picture shows, by
    the Linux build's rules (frame_match): its tick and the score it printed;
    or None."""
    width, height, data = area
    with tempfile.NamedTemporaryFile(suffix=".ppm", delete=False) as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(bytes(b for i in range(0, len(data), 4) for b in data[i:i + 3]))
        name = f.name
    try:
        out = subprocess.run([frame_match, name, str(scale)], capture_output=True, text=True, timeout=300)
    finally:
        os.unlink(name)
    if out.returncode != 0:
        return None
    words = out.stdout.split()  # tick N PX PY S
    return {"tick": int(words[1]), "score": int(words[4])}
