"""The browser build in real headless Chromium, served by marivo-server --web.

    python3 tests/web/browser_test.py BUILD BUILD_WEB [--screens DIR] [--quick]

BUILD holds the desktop build (marivo, server/marivo-server), BUILD_WEB the browser
build (web/). --quick leaves out the automatic practice match (minutes of real time).
Each check prints one line; the last line counts them. Budgets are
measured and printed, never asserted (docs/web.md).
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

# How long a step may take before the test calls it a hang (not a budget).
HANG = 60


class Server:
    def __init__(self, build, web):
        self.dir = tempfile.mkdtemp(prefix="marivo-web-test-")
        self.log = open(os.path.join(self.dir, "server.log"), "w+")
        self.process = subprocess.Popen(
            [os.path.join(build, "server", "marivo-server"), "--port", "0", "--db",
             os.path.join(self.dir, "server.db"), "--web", web],
            stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        end = time.monotonic() + HANG
        self.port = None
        while self.port is None and time.monotonic() < end:
            self.log.seek(0)
            found = re.search(r"listening on 127\.0\.0\.1:(\d+)", self.log.read())
            if found:
                self.port = int(found.group(1))
            else:
                time.sleep(0.05)
        if self.port is None:
            raise RuntimeError("marivo-server did not start")

    def url(self, query=""):
        return "http://127.0.0.1:%d/%s" % (self.port, query)

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=20)
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


results = []


def check(name, ok, detail=""):
    results.append(ok)
    print("%s: %s%s" % ("PASS" if ok else "FAIL", name, (" (" + detail + ")") if detail else ""), flush=True)


def desktop_render(build, seconds, path):
    subprocess.run([os.path.join(build, "marivo"), "--headless", "--seed", "3", "--screenshot", path,
                    "--at", str(seconds)], check=True, env=dict(os.environ, SDL_VIDEODRIVER="dummy",
                                                                  SDL_AUDIODRIVER="dummy"))
    with open(path, "rb") as f:
        return cdp.read_png(f.read())


def shown(path):
    return "(window.Module && Module.calledRun && Module.ccall('marivo_node_shown', 'number', ['string'], ['%s']))" % path


def wait_menu(browser):
    """Waits for the main menu with the loading screen and the launch overlay gone, then for
    its entrance to end."""
    up = browser.wait_for(shown("FrontEnd/MainMenu/Buttons/Practice") + " && !" + shown("Loading") + " && !" +
                          shown("AppOpenAdLoading"), HANG)
    if not up:
        return None
    time.sleep(2)
    return browser.screenshot()


def test_main_menu(build, server, screens):
    browser = cdp.Browser(720, 1280)
    try:
        start = time.monotonic()
        browser.navigate(server.url("?seed=3"))
        first = browser.wait_for("window.marivoFirstScreenAt", HANG)
        check("the page draws its first screen", bool(first),
              "%.0f ms after navigation, %.2f MB transferred by then" % (first or -1, browser.bytes_received() / 1e6))
        shot = wait_menu(browser)
        check("the main menu comes up", shot is not None, "%.1f s after navigation" % (time.monotonic() - start))
        if shot is None:
            return
        if screens:
            with open(os.path.join(screens, "web_main_menu_720x1280.png"), "wb") as f:
                f.write(shot)
        web = cdp.read_png(shot)
        desktop = desktop_render(build, 6, os.path.join(server.dir, "desktop_menu.png"))
        mean, off = cdp.difference(web, desktop)
        # The window draws pictures at their exact size and the headless renderer through
        # SDL's scaling: edges differ by a shade, nothing more.
        check("the main menu looks as the desktop draws it", mean < 4 and off < 0.02,
              "mean difference %.2f of 255, %.2f %% of pixels off by more than 48" % (mean, off * 100))
        errors = [line for line in browser.console if "marivo:" in line and "SOUND" not in line]
        check("the page logs no error", not errors, "; ".join(errors)[:300])
    finally:
        browser.close()


def saved_coins(browser):
    text = browser.evaluate("FS.analyzePath('/saved/preferences').exists ? "
                            "FS.readFile('/saved/preferences', {encoding: 'utf8'}) : ''")
    found = re.search(r"^i\tCoins\t(-?\d+)$", text or "", re.M)
    return int(found.group(1)) if found else None


def summaries(lines):
    out = []
    for line in lines:
        if line.startswith("{\"result\""):
            out.append(json.loads(line))
    return out


# The seeds whose automatic practice match the page plays beside the desktop's. Several,
# because a difference in how a build draws from the seed (the standard libraries' random
# distributions once did) shows in some seeds' matches and not in others'.
SEEDS = (1, 2, 3, 4, 5)
# The one whose page is loaded again to see its coins kept.
RELOAD_SEED = 3


def desktop_summary(build, seed):
    out = subprocess.run([os.path.join(build, "marivo"), "--headless", "--autoplay", "practice", "--seed", str(seed)],
                         check=True, capture_output=True, text=True,
                         env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")).stdout
    return summaries(out.splitlines())[0]


def test_practice_matches_and_reload(build, server):
    # The desktop's automatic match for each seed; its time is the simulated clock's, the
    # page's the wall clock's (and a window's player thinks longer), so "seconds" is left
    # out of the comparison. The pages play at once, each in a browser of its own: a
    # match must not depend on how fast its frames come.
    browsers = {}
    try:
        for seed in SEEDS:
            browsers[seed] = cdp.Browser(405, 720, touch=True, scale=2)
            browsers[seed].navigate(server.url("?autoplay=practice&seed=%d" % seed))
        expected = {seed: desktop_summary(build, seed) for seed in SEEDS}
        end = time.monotonic() + 900
        got = {}
        while len(got) < len(SEEDS) and time.monotonic() < end:
            for seed, browser in browsers.items():
                if seed in got:
                    continue
                browser.pump(0.2)
                found = summaries(browser.console)
                if found:
                    got[seed] = dict(found[0])
                    if seed != RELOAD_SEED:
                        browser.close()
        check("the pages play whole practice matches", len(got) == len(SEEDS),
              "seeds %s of %s" % (sorted(got), list(SEEDS)))
        differ = []
        for seed in sorted(got):
            for summary in (got[seed], expected[seed]):
                summary.pop("seconds", None)
            if got[seed] != expected[seed]:
                differ.append("seed %d: %s against %s" % (seed, json.dumps(got[seed], sort_keys=True),
                                                          json.dumps(expected[seed], sort_keys=True)))
        check("their summaries are the desktop's", bool(got) and not differ, "; ".join(differ))
        if RELOAD_SEED not in got:
            return
        browser = browsers[RELOAD_SEED]
        # The automatic player goes on (a second match for an odd seed) and may spend: the
        # coins to keep are those saved when the page goes, noted as it goes.
        browser.evaluate("window.addEventListener('pagehide', function () {"
                         " var m = /^i\\tCoins\\t(-?\\d+)$/m.exec(FS.readFile('/saved/preferences',"
                         " {encoding: 'utf8'})); localStorage.setItem('marivoTestCoins', m ? m[1] : ''); }), 0")
        # The same page again, without the automatic player this time, and with no ad to
        # fill: a second launch may open on an app-open ad over the menu.
        browser.navigate(server.url("?ad-fill=0"))
        time.sleep(0.5)
        up = wait_menu(browser)
        noted = browser.evaluate("localStorage.getItem('marivoTestCoins')")
        before = int(noted) if noted else None
        after = saved_coins(browser)
        check("a reload keeps the coins", up is not None and before is not None and after == before and before != 1000,
              "%s coins saved as the page went, %s after the reload (1000 at a first launch)%s" % (
                  before, after, "" if up is not None else "; the main menu did not come up"))
    finally:
        for browser in browsers.values():
            browser.close()


def main(argv):
    build, web = argv[1], argv[2]
    screens = None
    if "--screens" in argv:
        screens = argv[argv.index("--screens") + 1]
        os.makedirs(screens, exist_ok=True)
    server = Server(build, os.path.join(web, "web"))
    try:
        test_main_menu(build, server, screens)
        if "--quick" not in argv:
            test_practice_matches_and_reload(build, server)
    finally:
        server.close()
    passed = sum(1 for r in results if r)
    print("%d passed, %d failed" % (passed, len(results) - passed))
    return 0 if passed == len(results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
