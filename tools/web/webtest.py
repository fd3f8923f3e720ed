#!/usr/bin/env python3
"""Plays the web build in headless Chromium, driven over the W3C WebDriver protocol.

A first visit (a fresh browser profile) taps the privacy notice, PLAY and the first level button
with a finger; the autoplay bot then plays the level and must win it. A screenshot taken in the
level must show the city (not a blank or one-colour canvas). The page is then loaded again: the
stored progress must still open the second level, which a finger tap then starts. Prints the
figures it measured (time to the menu, frames per second in the level). Exit 0 on success.

Usage: webtest.py --site DIR [--out DIR] [--timeout S]"""
import argparse
import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
import zlib


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebDriver:
    """The few W3C WebDriver commands the test needs, over plain HTTP."""

    def __init__(self, port):
        self.base = f"http://127.0.0.1:{port}"
        self.session = None

    def call(self, method, path, body=None, timeout=120):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=timeout) as r:
                return json.loads(r.read() or b"{}").get("value")
        except urllib.error.HTTPError as e:
            raise RuntimeError(f"webdriver {method} {path}: {e.read()[:400]!r}") from None

    def start(self, profile):
        caps = {"capabilities": {"alwaysMatch": {"browserName": "chrome", "goog:chromeOptions": {
            "binary": "/usr/bin/chromium",
            "args": ["--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--use-gl=angle",
                     "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--window-size=1280,720",
                     "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                     f"--user-data-dir={profile}", "--no-first-run", "--mute-audio"]}}}}
        self.session = self.call("POST", "/session", caps)["sessionId"]

    def s(self, path):
        return f"/session/{self.session}{path}"

    def go(self, url):
        self.call("POST", self.s("/url"), {"url": url})

    def js(self, script, *args):
        return self.call("POST", self.s("/execute/sync"), {"script": script, "args": list(args)})

    def tap(self, x, y):
        """One finger down and up at viewport position (x, y)."""
        actions = {"actions": [{"type": "pointer", "id": "finger1", "parameters": {"pointerType": "touch"},
                                "actions": [{"type": "pointerMove", "duration": 0, "x": int(x), "y": int(y)},
                                            {"type": "pointerDown", "button": 0},
                                            {"type": "pause", "duration": 80},
                                            {"type": "pointerUp", "button": 0}]}]}
        self.call("POST", self.s("/actions"), actions)
        self.call("DELETE", self.s("/actions"))

    def screenshot(self):
        return base64.b64decode(self.call("GET", self.s("/screenshot")))

    def quit(self):
        if self.session:
            try:
                self.call("DELETE", self.s(""), timeout=20)
            except Exception:
                pass


def png_pixels(png):
    """(width, height, rows of RGB(A) bytes) of an 8-bit truecolour PNG, with the standard library."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(png):
        n, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "unexpected PNG format"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def city_problem(png):
    """None when the picture looks like the city: many colours, sky above, lit ground below.
    Otherwise what is wrong with it."""
    width, height, ch, rows = png_pixels(png)
    colours, bright, samples = set(), 0, 0
    band = {"top": [], "bottom": []}
    for y in range(0, height, 4):
        row = rows[y]
        for x in range(0, width, 4):
            r, g, b = row[x * ch], row[x * ch + 1], row[x * ch + 2]
            colours.add((r >> 3, g >> 3, b >> 3))
            samples += 1
            bright += (r + g + b) > 90
            if y < height * 0.2:
                band["top"].append((r, g, b))
            elif y > height * 0.6:
                band["bottom"].append((r, g, b))
    if len(colours) < 200:
        return f"only {len(colours)} colours: a blank or flat picture"
    if bright < samples * 0.5:
        return f"mostly dark ({bright} of {samples} samples lit)"
    sky = [sum(c) / len(band["top"]) for c in zip(*band["top"])]
    if not sky[2] > sky[0]:
        return f"no sky at the top (average colour {sky})"
    return None


class Page:
    def __init__(self, driver, url):
        self.d, self.url = driver, url

    def wait(self, what, script, timeout, poll=0.25):
        end = time.time() + timeout
        while time.time() < end:
            v = self.d.js(script)
            if v:
                return v
            time.sleep(poll)
        log = self.d.js("return (window.Module && Module.mhLog || []).slice(-30).join('\\n');")
        raise AssertionError(f"timed out waiting for {what}; the page's last lines:\n{log}")

    def scene(self, name, timeout=120):
        self.wait(f'scene "{name}"', f"return window.mhScene === {json.dumps(name)};", timeout)

    def tap_widget(self, name, timeout=30):
        """Waits until the widget is on screen, then taps its centre with a finger."""
        rect = self.wait(f"widget {name}", "return window.Module && Module.ccall && "
                         f"Module.ccall('mh_widget_rect', 'string', ['string'], [{json.dumps(name)}]);", timeout)
        fx, fy, fw, fh = map(float, rect.split())
        box = self.d.js("const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height];")
        self.d.tap(box[0] + (fx + fw / 2) * box[2], box[1] + (fy + fh / 2) * box[3])

    def log_has(self, text):
        return self.d.js(f"return (Module.mhLog || []).some(l => l.indexOf({json.dumps(text)}) >= 0);")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--site", required=True)
    ap.add_argument("--out", default="build/web/test")
    ap.add_argument("--timeout", type=float, default=900, help="seconds for the bot to win the level")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    here = os.path.dirname(os.path.abspath(__file__))
    server = subprocess.Popen([sys.executable, os.path.join(here, "serve.py"), "--port", "0", "--quiet",
                               args.site], stdout=subprocess.PIPE, text=True)
    url = server.stdout.readline().strip()
    port = free_port()
    driver_proc = subprocess.Popen(["chromedriver", f"--port={port}"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
    profile = tempfile.mkdtemp(prefix="mh-web-profile-")
    d = WebDriver(port)
    try:
        for _ in range(100):
            try:
                d.call("GET", "/status", timeout=2)
                break
            except Exception:
                time.sleep(0.1)
        d.start(profile)
        page = Page(d, url)
        # First visit: nothing stored yet. The bot plays the level once a finger has started it.
        t0 = time.time()
        d.go(url + "?autoplay&autoplay-in-levels&autoplay-wins=1&seed=1")
        page.scene("Main Menu", timeout=180)
        menu_ms = d.js("return window.mhTimeToMenu;")
        print(f"web test: the menu is up {menu_ms / 1000:.2f} s after the page was asked for "
              f"({time.time() - t0:.1f} s with the browser's start)")
        if d.js("return Module.ccall('mh_widget_rect','string',['string'],['Canvas/PrivacyPanel/AcceptButton']);"):
            page.tap_widget("Canvas/PrivacyPanel/AcceptButton")
            page.wait("the privacy notice to close", "return !Module.ccall('mh_widget_rect','string',"
                      "['string'],['Canvas/PrivacyPanel/AcceptButton']);", 30)
        with open(os.path.join(args.out, "menu.png"), "wb") as f:
            f.write(d.screenshot())
        page.tap_widget("Canvas/PlayButton")
        # A new game's first PLAY asks for the difficulty: a finger answers NORMAL.
        page.tap_widget("Canvas/DifficultyPanel/Normal")
        page.scene("Level Selection")
        with open(os.path.join(args.out, "levels.png"), "wb") as f:
            f.write(d.screenshot())
        page.tap_widget("Canvas/Level1")
        page.scene("Gameplay 1")
        print("web test: a finger tapped PLAY and level 1; the level runs")
        page.wait("the navmesh", "return (Module.mhLog||[]).some(l => "
                  "l.indexOf('navmesh loaded from the built-ahead file') >= 0);", 30)
        # A few seconds into the level (well before the bot can have won it): how fast it draws,
        # then the city on screen. The scene is asked again after the picture so that a shot of
        # any other screen cannot pass for the level.
        time.sleep(2)
        f0, s0 = d.js("return [window.mhFrames || 0, performance.now()];")
        time.sleep(4)
        f1, s1 = d.js("return [window.mhFrames || 0, performance.now()];")
        fps = (f1 - f0) / ((s1 - s0) / 1000.0)
        png = d.screenshot()
        shot = os.path.join(args.out, "city.png")
        with open(shot, "wb") as f:
            f.write(png)
        scene_after = d.js("return window.mhScene;")
        if scene_after != "Gameplay 1":
            raise AssertionError(f"the screenshot {shot} was taken on {scene_after!r}, not in the level")
        problem = city_problem(png)
        if problem:
            raise AssertionError(f"the screenshot {shot} is not the city: {problem}")
        print(f"web test: the screenshot shows the city ({shot}); {fps:.1f} frames per second")
        code = page.wait("the bot to win the level", "return window.mhExitCode !== undefined && "
                         "[window.mhExitCode];", args.timeout, poll=1.0)[0]
        if code != 0:
            raise AssertionError(f"the game ended with code {code}")
        if not page.log_has("autoplay: level 0 won"):
            raise AssertionError("the bot's report has no won level 0")
        page.wait("the stored progress to reach the browser's database",
                  "return Module.mhStorageIdle && Module.mhStorageIdle();", 30)
        print("web test: the bot won level 1 (index 0)")
        # Second visit: the progress came back from the browser's storage.
        d.go(url)
        page.scene("Main Menu", timeout=180)
        page.tap_widget("Canvas/PlayButton")
        page.scene("Level Selection")
        page.wait("the stored progress", "return (Module.mhLog||[]).some(l => l === 'Open Tanks1 Level: 2');", 30)
        # The browser's back is the game's back key: from the level selection, the main menu.
        # The page must stay (a marker set on it survives): going back to the previous page
        # would also end at a menu.
        d.js("window.mhSamePage = true;")
        d.call("POST", d.s("/back"), {})
        page.scene("Main Menu", timeout=30)
        if not d.js("return window.mhSamePage === true;"):
            raise AssertionError("the browser's back left the page instead of reaching the game")
        page.tap_widget("Canvas/PlayButton")
        page.scene("Level Selection")
        print("web test: the browser's back went from the level selection to the menu")
        page.tap_widget("Canvas/Level2")
        page.scene("Gameplay 1")
        print("web test: after a reload level 2 is open and a finger starts it")
        with open(os.path.join(args.out, "figures.json"), "w") as f:
            json.dump({"time_to_menu_ms": menu_ms, "fps_level": fps}, f)
        return 0
    finally:
        d.quit()
        driver_proc.terminate()
        server.terminate()
        driver_proc.wait(timeout=20)
        server.wait(timeout=20)
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
