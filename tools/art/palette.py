"""The one palette every Marivo sprite uses (documented in docs/art.md)."""

# Sea and surfaces
NAVY_950 = "#061122"   # deepest sea, outer vignette
NAVY_900 = "#0A1A33"   # sea
NAVY_800 = "#0F2648"   # sea, lit
NAVY_700 = "#163563"   # panels
NAVY_600 = "#1F477E"   # panel highlight, secondary buttons
STEEL_400 = "#4F7FB5"  # frames, outlines on navy
SKY_300 = "#8CC6F0"    # grid lines, wave crests, water highlights
FOAM_100 = "#EAF5FF"   # foam, light text
WHITE = "#FFFFFF"
INK = "#020814"        # shadows and outlines (used translucent)

# The single action accent (play, confirm, the player's own aim)
ACCENT_300 = "#FFB65C"
ACCENT_500 = "#FF8A1F"
ACCENT_700 = "#D9620A"

# Signals
GOLD_300 = "#FFE08A"
GOLD_500 = "#FFC53D"
GOLD_700 = "#C98A0E"
FIRE_RED = "#E8413A"
FIRE_ORANGE = "#FF7A1A"
FIRE_YELLOW = "#FFD23F"
SMOKE = "#3A4250"
DANGER_500 = "#E8413A"
DANGER_700 = "#A3221D"
SUCCESS_500 = "#38C97A"
SUCCESS_700 = "#1F8A50"
SILVER_300 = "#E3E9F0"
SILVER_600 = "#9AA7B6"
BRONZE_300 = "#F0B17A"
BRONZE_600 = "#A8602C"

SHADOW_OPACITY = 0.35   # every drop shadow
SHADOW_OFFSET = (5, 7)  # board units: light from the upper left

# Ship skins: hull, hull light, hull dark, deck, superstructure, guns, markings
SKINS = [
    # tier 1: plain
    dict(name="Steel", tier=1, hull="#7C8D9E", light="#A9B8C6", dark="#4B5A6A",
         deck="#B8C4CF", sup="#E6ECF1", gun="#56626F", mark="#56626F", style="plain"),
    dict(name="Olive", tier=1, hull="#6F7F4C", light="#98A86F", dark="#44522C",
         deck="#CDBE8E", sup="#E9E1C4", gun="#4E5A34", mark="#4E5A34", style="plain"),
    dict(name="Harbour", tier=1, hull="#3D6FA6", light="#6C9BCF", dark="#234A75",
         deck="#D5DEE8", sup="#FFFFFF", gun="#34557C", mark="#34557C", style="plain"),
    # tier 2: fancier
    dict(name="Crimson", tier=2, hull="#B8333B", light="#E0626A", dark="#7A1C22",
         deck="#C99A62", sup="#F4EDE2", gun="#5B2A20", mark="#FFFFFF", style="planks"),
    dict(name="Arctic", tier=2, hull="#E4EDF4", light="#FFFFFF", dark="#9FB3C4",
         deck="#CBD9E4", sup="#FFFFFF", gun="#5D7284", mark="#1FB5B0", style="stripes"),
    dict(name="Jungle", tier=2, hull="#566E3C", light="#7E9858", dark="#314421",
         deck="#7A8C52", sup="#C2C99A", gun="#2E3B20", mark="#33452A", style="camo"),
    # tier 3: most striking
    dict(name="Royal", tier=3, hull="#1D1B2A", light="#3A3652", dark="#0B0A12",
         deck="#2F2A45", sup="#4A4168", gun="#E5B53A", mark="#F2C94C", style="royal"),
    dict(name="Phantom", tier=3, hull="#242B3D", light="#3C4662", dark="#10141F",
         deck="#2E3750", sup="#3F4B6A", gun="#151A27", mark="#3FF0FF", style="neon"),
    dict(name="Inferno", tier=3, hull="#D6451B", light="#FF8A3D", dark="#8A2210",
         deck="#2C2624", sup="#453934", gun="#1E1A19", mark="#FFC53D", style="flame"),
]
