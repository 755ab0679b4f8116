"""A page in headless Chromium and a headless desktop client meet in one quick match.

    python3 tests/web/online_match.py BUILD BUILD_WEB

marivo-server --web serves the page and the game services on one port; the page plays
`?autoplay=online` against `marivo --headless --autoplay online` at real speed, both
searching with a variant of their own so that they meet only each other. Passes when
both finish the match: one win and one loss, each named the other as its rival, the
same shots each way, and each leaderboard total grown by the match's points. A match
takes a few minutes of real time.
"""

import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import browser_test  # noqa: E402
from browser_test import Server, check, results  # noqa: E402

VARIANT = 413
# A whole match at real speed, both sides' thinking included, with room to spare.
MATCH_LIMIT = 900


def summary_of(lines):
    found = [line for line in lines if line.startswith("{\"result\"")]
    return json.loads(found[-1]) if found else None


def crossed(a, b):
    """Whether what `a` sent is what `b` received, and the other way round."""
    return bool(a["attacks"]["player"]) and a["attacks"]["player"] == b["attacks"]["rival"] and \
        a["attacks"]["rival"] == b["attacks"]["player"]


def main(argv):
    build, web = argv[1], argv[2]
    server = Server(build, os.path.join(web, "web"))
    home = tempfile.mkdtemp(prefix="marivo-desktop-")
    desktop = None
    browser = None
    try:
        browser = cdp.Browser(390, 844, touch=True, scale=2)
        browser.navigate(server.url("?autoplay=online&variant=%d&seed=21&name=Phone&log" % VARIANT))
        signed_in = wait_console(browser, "signed in as", 60)
        check("the page signs in to the server that served it", signed_in)
        # Each side searches for 15 s before it plays the computer instead: the desktop
        # client starts once the page's menu is up, so that both walk to their search alike.
        browser.wait_for(browser_test.shown("FrontEnd/MainMenu/Buttons/Online"), browser_test.HANG)
        err = open(os.path.join(home, "desktop.err"), "w")
        desktop = subprocess.Popen(
            [os.path.join(build, "marivo"), "--headless", "--autoplay", "online", "--server",
             "ws://127.0.0.1:%d/" % server.port, "--variant", str(VARIANT), "--speed", "1", "--seed", "22",
             "--name", "Desk", "--log"],
            stdout=subprocess.PIPE, stderr=err, stdin=subprocess.DEVNULL, text=True,
            env=dict(os.environ, XDG_DATA_HOME=home, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
        end = time.monotonic() + MATCH_LIMIT
        page = None
        while page is None and time.monotonic() < end:
            browser.pump(1)
            page = summary_of(browser.console)
        try:
            out, _ = desktop.communicate(timeout=max(5, end - time.monotonic()))
        except subprocess.TimeoutExpired:
            desktop.kill()
            out, _ = desktop.communicate()
        mine = summary_of(out.splitlines())
        check("the page finishes the match", page is not None, json.dumps(page))
        check("the desktop client finishes the match", mine is not None, json.dumps(mine))
        if page is None or mine is None:
            for line in browser.console[-15:]:
                print("  page: " + line)
            return
        check("they met each other", page.get("rival") == "Desk" and mine.get("rival") == "Phone" and
              page.get("emulated") is False and mine.get("emulated") is False,
              "page's rival %s, desktop's rival %s" % (page.get("rival"), mine.get("rival")))
        check("one wins and one loses", sorted([page["result"], mine["result"]]) == ["lose", "win"],
              "page %s, desktop %s" % (page["result"], mine["result"]))
        check("the same shots each way", crossed(page, mine), "page %s, desktop %s" % (page["attacks"], mine["attacks"]))
        grew = []
        for s in (page, mine):
            want = 10 if s["result"] == "win" else 5
            grew.append(s["leaderboard"] - s["scoreBefore"] == want and s["loserShipsSunk"] == 10)
        check("each leaderboard total grows by the match's points", all(grew),
              "page %s -> %s, desktop %s -> %s" % (page["scoreBefore"], page["leaderboard"], mine["scoreBefore"],
                                                    mine["leaderboard"]))
    finally:
        if desktop is not None and desktop.poll() is None:
            desktop.kill()
            desktop.wait()
        if browser is not None:
            browser.close()
        server.close()
    passed = sum(1 for r in results if r)
    print("%d passed, %d failed" % (passed, len(results) - passed))
    return 0 if passed == len(results) else 1


def wait_console(browser, text, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if any(text in line for line in browser.console):
            return True
        browser.pump(0.2)
    return False


if __name__ == "__main__":
    sys.exit(main(sys.argv))
