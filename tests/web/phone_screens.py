"""A practice match in the page by touch, at a phone's size, with screenshots.

    python3 tests/web/phone_screens.py BUILD BUILD_WEB OUT_DIR [SHOTS] [--landscape]

Headless Chromium emulates a 390 x 844 phone (pixel ratio 2, touch on), or with
--landscape the same phone on its side (844 x 390: the wide canvas, both boards side by
side); every step is a tap at a button's place on the screen, found through the page's
marivo_node_center(). Writes OUT_DIR/web_*.png (web_wide_*.png on its side), and fires at
most SHOTS shots (40 by default) into the rival's board. Prints what it did; asserts
nothing (the checks live in browser_test.py).
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test  # noqa: E402
import cdp  # noqa: E402

WIDTH, HEIGHT = 390, 844


def canvas_width(width, height):
    """The canvas's width for a page of this shape, as the game sizes it (Scene::CanvasWidthFor)."""
    if width <= height:
        return 720.0
    return max(1520.0, 1280.0 * width / height)


def place(browser, path):
    """Where the node's centre is, in the page's CSS pixels (the canvas is letterboxed; the
    portrait column's origin stays in the middle of a wide canvas)."""
    call = "Module.ccall('marivo_node_center', 'number', ['string', 'number'], ['%s', %d])"
    x, y = browser.evaluate(call % (path, 0)), browser.evaluate(call % (path, 1))
    if x is None or y is None or y < 0:
        return None
    scale = min(WIDTH / canvas_width(WIDTH, HEIGHT), HEIGHT / 1280.0)
    return (WIDTH - 720 * scale) / 2 + x * scale, (HEIGHT - 1280 * scale) / 2 + y * scale


def rival_board_large(browser):
    a = place(browser, "GameScreen/Boards/RivalBoard/Cells/Cell_0_0")
    b = place(browser, "GameScreen/Boards/RivalBoard/Cells/Cell_0_1")
    return bool(a and b and b[0] - a[0] > 20)


def match_over(browser):
    return bool(browser.evaluate(browser_test.shown("GameScreen/WinWindow") + " || " +
                                 browser_test.shown("GameScreen/LoseWindow")))


def tap(browser, path, wait=15):
    end = time.monotonic() + wait
    while time.monotonic() < end:
        at = place(browser, path)
        if at:
            browser.tap(*at)
            print("tapped %s at (%.0f, %.0f)" % (path, at[0], at[1]), flush=True)
            return True
        time.sleep(0.2)
    print("no %s to tap" % path, flush=True)
    return False


PREFIX = "web_"


def shot(browser, out, name):
    with open(os.path.join(out, "%s%s.png" % (PREFIX, name)), "wb") as f:
        f.write(browser.screenshot())
    print("wrote %s%s.png" % (PREFIX, name), flush=True)


def main(argv):
    global WIDTH, HEIGHT, PREFIX
    if "--landscape" in argv:
        argv = [a for a in argv if a != "--landscape"]
        WIDTH, HEIGHT, PREFIX = HEIGHT, WIDTH, "web_wide_"
    build, web, out = argv[1], argv[2], argv[3]
    shots = int(argv[4]) if len(argv) > 4 else 40
    os.makedirs(out, exist_ok=True)
    server = browser_test.Server(build, os.path.join(web, "web"))
    browser = cdp.Browser(WIDTH, HEIGHT, touch=True, scale=2)
    try:
        browser.navigate(server.url("?seed=5"))
        browser_test.wait_menu(browser)
        shot(browser, out, "main_menu")
        tap(browser, "FrontEnd/MainMenu/Buttons/Practice")
        time.sleep(1.5)
        shot(browser, out, "placement")
        tap(browser, "PreMatch/Ready")
        time.sleep(1.5)
        shot(browser, out, "loadout")
        tap(browser, "PreMatch/PowerUpWindow/Play")
        time.sleep(4)
        tap(browser, "CoachMarks/Bubble/Skip", wait=3)
        time.sleep(1)
        shot(browser, out, "match_start")
        fired = 0
        # Passes over the rival's board until the match ends or SHOTS taps are spent: a
        # tap on a square already shown does nothing, and a tap as the turn passes is lost.
        while fired < shots and not match_over(browser):
            for row in range(10):
                for col in range(10):
                    if fired >= shots or match_over(browser):
                        break
                    path = "GameScreen/Boards/RivalBoard/Cells/Cell_%d_%d" % (row, col)
                    # The player's turn: the rival's board is the large one; otherwise wait.
                    end = time.monotonic() + 60
                    while time.monotonic() < end and not rival_board_large(browser) and not match_over(browser):
                        time.sleep(0.3)
                    if match_over(browser):
                        break
                    if tap(browser, path, wait=1):
                        fired += 1
                        time.sleep(1.2)
            if fired == 0:
                break
        if match_over(browser):
            time.sleep(3)
            shot(browser, out, "result")
            print("the match ended after %d taps" % fired, flush=True)
        shot(browser, out, "match")
        time.sleep(8)
        shot(browser, out, "match_later")
        browser.key("Escape", "Escape", 27)
        time.sleep(1)
        shot(browser, out, "back_key")
    finally:
        browser.close()
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
