"""The web page in headless Chromium: ticks delivered against 333.3/s, a frame
in play in the page's engine beside the native core's (the core's frame, then
with the copy of its changed boxes for the canvas, then with that put on a
canvas: what the page pays a frame), page load to the first frame (Re/Start
clicked as soon as the page is ready), and the size of all the page's files
gzipped. The frame in play is timed in Chromium, Firefox and WebKit, at
device pixel ratios 1 and 3, beside the native frame at the same ratio in
the same minute. Last, a phone's cost: the browser's CPU a second while the
game is played on a 360 x 740 screen at ratio 3 with touch, beside a page
that only fills a canvas of the play area's size once an animation frame, in
each engine whose driver can set the screen.

  web_bench.py --page DIR --bench-page DIR --frame-match PROGRAM --core-bench PROGRAM
"""
import argparse, gzip, json, os, re, subprocess, sys, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402
import engines  # noqa: E402


# Run in the page before its own scripts: the page shows its window and is
# ready in one task, and the observer's call comes right after that task.
CLICK_WHEN_READY = """
new MutationObserver((changes, observer) => {
  if (window.Paddleball && Paddleball.ready) {
    observer.disconnect();
    document.getElementById("Button2").click();
  }
}).observe(document, {subtree: true, attributes: true, attributeFilter: ["hidden"]});
"""


def ready(driver, url):
    driver.get(url)
    for _ in range(200):
        if driver.execute_script("return window.Paddleball && Paddleball.ready === true"):
            return
        time.sleep(0.01)
    raise SystemExit("the page never became ready")


ENGINES = ("Chromium", "Firefox", "WebKit")
RATIOS = (1, 3)
PHONE = (360, 740, 3)


def cpu_seconds(roots):
    """The CPU time that the processes below these ids have taken so far."""
    parents, times = {}, {}
    tick = os.sysconf("SC_CLK_TCK")
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue  # not a process, or one that has gone
        pid = int(entry)
        parents[pid] = int(fields[1])
        times[pid] = (int(fields[11]) + int(fields[12])) / tick
    def below(pid):
        while pid > 1:
            if pid in roots:
                return True
            pid = parents.get(pid, 0)
        return False
    return sum(t for pid, t in times.items() if below(pid))


def phone_cpu(name, page, bench_page):
    """The browser's CPU in ms a second: the game in play on a phone's
    screen, started by a tap on Re/Start's twin, and the page that only fills
    a canvas of the play area's size; each the least of three rounds of 5 s,
    in turns."""
    engine = engines.Firefox(page, coarse=True) if name == "Firefox" else engines.ENGINES[name](page)
    floor_server = browser.Server(bench_page)
    roots = set(engine.process_ids())
    def over_5_seconds():
        before = cpu_seconds(roots)
        time.sleep(5)
        return (cpu_seconds(roots) - before) / 5 * 1000
    game, floor = [], []
    try:
        engine.viewport(*PHONE, mobile=True)
        for _ in range(3):
            engine.get(engine.url)
            for _ in range(200):
                if engine.run("() => window.Paddleball && Paddleball.ready === true"):
                    break
                time.sleep(0.05)
            else:
                raise SystemExit(f"the page never became ready in {name}")
            engine.tap("PadRestart")
            playing = engine.run("() => UTF8ToString(Module._paddleball_describe())")
            if not playing.endswith("playing"):
                raise SystemExit(f"a tap on Re/Start's twin started no game in {name}: {playing}")
            size = engine.run("() => { const c = document.getElementById('Image1'); return [c.width, c.height]; }")
            game.append(over_5_seconds())
            engine.get(floor_server.url + "canvas_floor.html?width=%d&height=%d" % tuple(size))
            floor.append(over_5_seconds())
    finally:
        floor_server.stop()
        engine.close()
    return min(game), min(floor)


def main():
    parser = argparse.ArgumentParser()
    for name in ("--page", "--bench-page", "--frame-match", "--core-bench"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    session = browser.Session(args.page)
    driver = session.driver
    try:
        # Load to first frame: the median of 7 fresh loads. Re/Start is
        # clicked from within the page the moment it is ready, so that no
        # round trip of the driver's counts.
        click_when_ready = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": CLICK_WHEN_READY})
        loads = []
        for _ in range(7):
            driver.get("about:blank")
            driver.get(session.url)
            for _ in range(200):
                first = driver.execute_script("return Paddleball.firstFrameAt ?? null")
                if first is not None:
                    break
                time.sleep(0.01)
            else:
                raise SystemExit("the page showed no first frame")
            loads.append(first)
        loads.sort()
        load_ms = loads[len(loads) // 2]
        driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", click_when_ready)

        # Ticks delivered in 5 s of play, counted from the paused picture.
        ready(driver, session.url)
        started = driver.execute_script("document.getElementById('Button2').click(); return performance.now()")
        time.sleep(5)
        paused = driver.execute_script("document.getElementById('Button3').click(); return performance.now()")
        time.sleep(0.3)
        tick = browser.frame_tick(args.frame_match, browser.read_canvas(driver))
        if tick is None:
            raise SystemExit("the paused picture is no frame of the game")
        ticks_per_second = tick / ((paused - started) / 1000)
    finally:
        session.close()

    # A frame in play, the page's and the native core's in turns, five
    # rounds of a few seconds each. A virtual machine's speed moves by half
    # from one second to the next, for native code as for the page, and
    # what its neighbours take only ever adds time: so each side's figure is
    # its fastest round, both met over the same minute.
    def time_native_frame(ratio):
        name = "BM_Frame_InPlay/" if ratio == 1 else f"BM_Frame_InPlayAtRatio{ratio}/"
        native = subprocess.run([args.core_bench, "--benchmark_filter=" + name, "--benchmark_repetitions=5",
                                 "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
                                capture_output=True, text=True, check=True)
        median = [b for b in json.loads(native.stdout)["benchmarks"] if b.get("aggregate_name") == "median"][0]
        return median["real_time"] / (1000 if median.get("time_unit") == "ns" else 1)

    def frame_rounds(bench, ratio):
        rounds = []
        for _ in range(5):
            bench.get(bench.url + f"?ratio={ratio}")
            for _ in range(1200):
                figures = re.fullmatch(r"frame ([\d.]+) ([\d.]+) ([\d.]+)", bench.title())
                if figures:
                    break
                time.sleep(0.05)
            else:
                raise SystemExit(f"the frame bench gave no figure in {bench.name} at ratio {ratio}")
            rounds.append([*map(float, figures.groups()), time_native_frame(ratio)])
        return [min(r[c] for r in rounds) for c in range(4)]

    frames = {}
    for name in ENGINES:
        bench = engines.ENGINES[name](args.bench_page)
        try:
            for ratio in RATIOS:
                frames[name, ratio] = frame_rounds(bench, ratio)
        finally:
            bench.close()
    phone = {name: phone_cpu(name, args.page, args.bench_page) for name in ("Chromium", "Firefox")}
    core_us, copied_us, shown_us, native_frame_us = frames["Chromium", 1]

    def gzipped(name):
        with open(os.path.join(args.page, name), "rb") as f:
            return len(gzip.compress(f.read(), 9)) / 1024
    page_kib = sum(gzipped(name) for name in os.listdir(args.page))

    print("In headless Chromium, and the frame and a phone's CPU in Firefox and WebKit too.")
    print("The floor: the native frame at the same ratio; for a phone, the page that only fills its canvas.")
    print("| figure (web page)                                  |       page |      floor |   ratio | target    |      |")
    print("|----------------------------------------------------|------------|------------|---------|-----------|------|")
    def row(what, value, other, target="", met=None):
        ratio = value / other if other else None
        print("| %-50s | %10.2f | %10s | %7s | %-9s | %-4s |" % (
            what, value, "%.2f" % other if other else "", "%.2fx" % ratio if ratio else "", target,
            "" if met is None else "met" if met else "MISS"))
    row("ticks/s delivered (floor: asked)", ticks_per_second, 1000 / 3, ">= 0.995x", ticks_per_second >= 0.995 * 1000 / 3)
    row("in Chromium at ratio 1: the core's frame, us", core_us, native_frame_us, "<= 1.5x", core_us <= 1.5 * native_frame_us)
    row("in Chromium at ratio 1: core and canvas copy, us", copied_us, native_frame_us)
    for name in ENGINES:
        for ratio in RATIOS:
            core, copied, shown, native = frames[name, ratio]
            if (name, ratio) != ("Chromium", 1):
                row(f"in {name} at ratio {ratio}: the core's frame, us", core, native)
            row(f"in {name} at ratio {ratio}: put on the canvas, us", shown, native, "<= 2.5x", shown <= 2.5 * native)
    for name, (game_ms, floor_ms) in phone.items():
        row(f"a phone in {name}: CPU ms/s in play", game_ms, floor_ms, "<= 1.5x", game_ms <= 1.5 * floor_ms)
    row("page load to the first frame, ms", load_ms, None, "<= 150", load_ms <= 150)
    row("the page's files gzipped, KiB", page_kib, None, "<= 150", page_kib <= 150)
    return 0


if __name__ == "__main__":
    sys.exit(main())
