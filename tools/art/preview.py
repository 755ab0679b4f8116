#!/usr/bin/env python3
"""Render Marivo SVG art to a PNG contact sheet through SDL_image, i.e. through
the same nanosvg rasteriser the game uses, so what we look at is what ships.

  python3 tools/art/preview.py OUT.png [--cell 160] [--cols 6] [--bg navy|light|check] NAME...

NAME is a sprite name (assets/art/NAME.svg), a shell-style pattern such as
'avatar_*', or the path of any .svg file (e.g. a mock-up from mockup.py).  Each sprite is rasterised at its own size scaled to fit the cell.
Exit status 1 if any file fails to load.
"""

import ctypes
import ctypes.util
import fnmatch
import os
import sys
import xml.etree.ElementTree as ET

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


class Rect(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("w", ctypes.c_int), ("h", ctypes.c_int)]


class Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int),
                ("h", ctypes.c_int), ("pitch", ctypes.c_int), ("pixels", ctypes.c_void_p)]


class Color(ctypes.Structure):
    _fields_ = [("r", ctypes.c_uint8), ("g", ctypes.c_uint8), ("b", ctypes.c_uint8), ("a", ctypes.c_uint8)]


def lib(name):
    return ctypes.CDLL(ctypes.util.find_library(name) or f"lib{name}.so")


sdl, img, ttf = lib("SDL2"), lib("SDL2_image"), lib("SDL2_ttf")
SP = ctypes.POINTER(Surface)
sdl.SDL_RWFromFile.restype = ctypes.c_void_p
sdl.SDL_RWFromFile.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
img.IMG_LoadSizedSVG_RW.restype = SP
img.IMG_LoadSizedSVG_RW.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
img.IMG_SavePNG.argtypes = [SP, ctypes.c_char_p]
sdl.SDL_CreateRGBSurfaceWithFormat.restype = SP
sdl.SDL_CreateRGBSurfaceWithFormat.argtypes = [ctypes.c_uint32, ctypes.c_int, ctypes.c_int,
                                               ctypes.c_int, ctypes.c_uint32]
sdl.SDL_FillRect.argtypes = [SP, ctypes.POINTER(Rect), ctypes.c_uint32]
sdl.SDL_UpperBlit.argtypes = [SP, ctypes.POINTER(Rect), SP, ctypes.POINTER(Rect)]
sdl.SDL_FreeSurface.argtypes = [SP]
ttf.TTF_OpenFont.restype = ctypes.c_void_p
ttf.TTF_OpenFont.argtypes = [ctypes.c_char_p, ctypes.c_int]
ttf.TTF_RenderUTF8_Blended.restype = SP
ttf.TTF_RenderUTF8_Blended.argtypes = [ctypes.c_void_p, ctypes.c_char_p, Color]
PIXELFORMAT_ABGR8888 = 0x16762004  # RGBA byte order on little-endian

BGS = {"navy": (0x0D2240, 0x0D2240), "light": (0xD8E2EC, 0xD8E2EC), "check": (0x8A95A3, 0x6B7686)}


def size_of(path):
    root = ET.parse(path).getroot()
    return float(root.get("width")), float(root.get("height"))


def main(argv):
    out, names, cell, cols, bg = None, [], 160, 6, "navy"
    it = iter(argv)
    for a in it:
        if a == "--cell":
            cell = int(next(it))
        elif a == "--cols":
            cols = int(next(it))
        elif a == "--bg":
            bg = next(it)
        elif out is None:
            out = a
        else:
            names.append(a)
    files = sorted(f[:-4] for f in os.listdir(ART) if f.endswith(".svg"))
    picked = []
    for n in names:
        if n.endswith(".svg") and os.path.exists(n):
            picked.append(os.path.abspath(n)[:-4])
            continue
        picked += [f for f in files if fnmatch.fnmatch(f, n) and f not in picked]
    if not picked:
        print("nothing matches", names)
        return 1
    ttf.TTF_Init()
    font = ttf.TTF_OpenFont(FONT.encode(), 12)
    label_h = 16
    rows = (len(picked) + cols - 1) // cols
    sheet = sdl.SDL_CreateRGBSurfaceWithFormat(0, cols * cell, rows * (cell + label_h), 32,
                                               PIXELFORMAT_ABGR8888)
    c1, c2 = BGS[bg]
    to_px = lambda c: 0xFF000000 | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)
    sdl.SDL_FillRect(sheet, None, to_px(c1))
    if c1 != c2:
        for yy in range(0, rows * (cell + label_h), 16):
            for xx in range(0, cols * cell, 16):
                if (xx // 16 + yy // 16) % 2:
                    sdl.SDL_FillRect(sheet, ctypes.byref(Rect(xx, yy, 16, 16)), to_px(c2))
    bad = 0
    for i, n in enumerate(picked):
        p = os.path.join(ART, n + ".svg")
        n = os.path.basename(n)
        w, h = size_of(p)
        k = min((cell - 8) / w, (cell - 8) / h)
        rw, rh = max(1, round(w * k)), max(1, round(h * k))
        surf = img.IMG_LoadSizedSVG_RW(sdl.SDL_RWFromFile(p.encode(), b"rb"), rw, rh)
        cx, cy = (i % cols) * cell, (i // cols) * (cell + label_h)
        if not surf:
            print("FAILED", n)
            bad += 1
            continue
        dst = Rect(cx + (cell - surf.contents.w) // 2, cy + (cell - surf.contents.h) // 2, 0, 0)
        sdl.SDL_UpperBlit(surf, None, sheet, ctypes.byref(dst))
        sdl.SDL_FreeSurface(surf)
        if font:
            t = ttf.TTF_RenderUTF8_Blended(font, n.encode(), Color(255, 255, 255, 255) if bg == "navy"
                                          else Color(0, 0, 0, 255))
            if t:
                sdl.SDL_UpperBlit(t, None, sheet, ctypes.byref(Rect(cx + 4, cy + cell, 0, 0)))
                sdl.SDL_FreeSurface(t)
    img.IMG_SavePNG(sheet, out.encode())
    print(f"{out}: {len(picked)} sprites")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
