"""Budgets of the browser build, measured in headless Chromium (printed, never asserted).

    python3 tests/web/measure.py BUILD BUILD_WEB

- first screen: navigation to the first picture drawn, cold (a fresh profile, so
  nothing cached), and the bytes transferred by then (encoded, as sent);
- idle: CPU of every Chromium process over 10 s on the main menu at rest, as a share of
  one core;
- a practice match: `?autoplay=practice&seed=3` played to its end, CPU of Chromium's
  processes over the match's wall time, beside the desktop window's for the same seed
  (under Xvfb, when it is installed).
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test  # noqa: E402
import cdp  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def tree(pid):
    """pid and all its descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            pass
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def cpu_seconds(pid):
    total = 0
    for p in tree(pid):
        try:
            with open("/proc/%d/stat" % p) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / TICKS


def first_screen(server, runs):
    for _ in range(runs):
        browser = cdp.Browser(405, 720, touch=True, scale=2)
        try:
            browser.navigate(server.url())
            at = browser.wait_for("window.marivoFirstScreenAt", 60)
            print("first screen: %.0f ms after navigation, %.2f MB transferred by then" %
                  (at, browser.bytes_received() / 1e6), flush=True)
            browser.pump(3)
            print("  everything (sounds too) after 3 s: %.2f MB" % (browser.bytes_received() / 1e6), flush=True)
        finally:
            browser.close()


def idle(server):
    browser = cdp.Browser(405, 720, touch=True, scale=2)
    try:
        browser.navigate(server.url("?seed=3"))
        browser_test.wait_menu(browser)
        time.sleep(3)
        before_cpu, before = cpu_seconds(browser.process.pid), time.monotonic()
        frames0 = browser.evaluate("Module.ccall('marivo_frames_drawn','number',[],[])")
        time.sleep(10)
        cpu, wall = cpu_seconds(browser.process.pid) - before_cpu, time.monotonic() - before
        frames = browser.evaluate("Module.ccall('marivo_frames_drawn','number',[],[])") - frames0
        print("idle main menu: %.2f %% of a core over %.1f s (all Chromium processes), %d pictures drawn" %
              (100 * cpu / wall, wall, frames), flush=True)
    finally:
        browser.close()


def match(server, build):
    browser = cdp.Browser(405, 720, touch=True, scale=2)
    try:
        browser.navigate(server.url("?autoplay=practice&seed=3"))
        browser.wait_for("window.marivoFirstScreenAt", 60)
        before_cpu, before = cpu_seconds(browser.process.pid), time.monotonic()
        browser.wait_for("window.marivoExitCode !== undefined", 1200, step=0.5)
        cpu, wall = cpu_seconds(browser.process.pid) - before_cpu, time.monotonic() - before
        passes = browser.evaluate("Module.ccall('marivo_pass_ms', 'number', [], [])") / 1000.0
        print("practice match in the page: %.1f s, %.1f %% of a core (the game's own passes: %.1f %%)" %
              (wall, 100 * cpu / wall, 100 * passes / wall), flush=True)
    finally:
        browser.close()
    if subprocess.run(["sh", "-c", "command -v xvfb-run"], stdout=subprocess.DEVNULL).returncode != 0:
        print("desktop window: xvfb-run missing, not measured")
        return
    start = time.monotonic()
    usage0 = os.times()
    subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 720x1280x24", os.path.join(build, "marivo"),
                    "--autoplay", "practice", "--seed", "3", "--preferences",
                    os.path.join(server.dir, "desktop.prefs")], stdout=subprocess.DEVNULL, check=True)
    usage1 = os.times()
    wall = time.monotonic() - start
    cpu = (usage1.children_user - usage0.children_user) + (usage1.children_system - usage0.children_system)
    print("practice match in the desktop window (Xvfb, with Xvfb's own CPU): %.1f s, %.1f %% of a core" %
          (wall, 100 * cpu / wall), flush=True)


def main(argv):
    build, web = argv[1], argv[2]
    server = browser_test.Server(build, os.path.join(web, "web"))
    try:
        first_screen(server, 3)
        idle(server)
        match(server, build)
    finally:
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
