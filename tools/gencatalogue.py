#!/usr/bin/env python3
"""Writes data/db/catalogue.sql, the delivered module catalogue and its edition.

Masses are computed from the concrete volume (2400 kg/m3), list prices from a price level in euro per
manufacturer, converted into the currency of the manufacturer's country. Run from the repository root:
    python3 tools/gencatalogue.py > data/db/catalogue.sql
"""

import math

CONCRETE = 2400.0  # kg/m3

CURRENCIES = [  # kod, jel, tjszam, megnev
    ("EUR", "€", 2, "Euro"),
    ("HUF", "Ft", 0, "Hungarian forint"),
    ("PLN", "zł", 2, "Polish złoty"),
    ("RON", "lei", 2, "Romanian leu"),
    ("SKK", "Sk", 2, "Slovak koruna"),
]

COUNTRIES = [  # kod, megnev, penznemkod (current currency)
    ("AT", "Austria", "EUR"),
    ("HR", "Croatia", "EUR"),
    ("HU", "Hungary", "HUF"),
    ("PL", "Poland", "PLN"),
    ("RO", "Romania", "RON"),
    ("SK", "Slovakia", "EUR"),
]

# Units of the country currency for one euro, and the rounding step of list prices.
EXCHANGE = {"EUR": (1.0, 1), "HUF": (395.0, 10), "PLN": (4.30, 1), "RON": (4.97, 1)}

MODULE_TYPES = [
    ("AF", "Cover modules"),
    ("SZGY", "Adjusting rings"),
    ("ASZ", "Taper modules"),
    ("AGY", "Shaft modules"),
    ("AFE", "Base modules"),
    ("CSE", "Pipe connector units"),
    ("AFEF", "Base module covers"),
    ("AFLY", "Base module cover holes"),
    ("EGY", "Other modules"),
]

COLUMNS = ("tipuskod", "elemkod", "displaytipuskod", "rendszer", "hagcso", "illesztes", "kunet",
           "system_va", "falvtg", "tomeg", "magassag", "alsoatm", "felsoatm", "minkgatm", "maxkgatm",
           "maxlyukatm", "iszlepeskoz", "csakvalaszthato", "megj")

elements = []     # dicts with the columns above plus "price" (euro) and "groups" (offer groups)
attachments = []  # p_tipuskod, p_elemkod, c_tipuskod, c_elemkod, kapcsolattipus
angle_rules = []  # tipuskod, elemkod, atmerotol, atmeroig, iszlepeskoz


def add(tipuskod, elemkod, price, groups, **values):
    row = {column: None for column in COLUMNS}
    row.update(tipuskod=tipuskod, elemkod=elemkod, displaytipuskod=tipuskod, csakvalaszthato="N")
    row.update(values)
    row["price"] = price
    row["groups"] = set(groups)
    elements.append(row)


def ring_mass(inner, wall, height):
    """Mass of a concrete ring, kg (mm arguments)."""
    r_in = inner / 2000.0
    r_out = (inner + 2 * wall) / 2000.0
    return math.pi * (r_out ** 2 - r_in ** 2) * height / 1000.0 * CONCRETE


def disc_mass(diameter, thickness):
    return math.pi * (diameter / 2000.0) ** 2 * thickness / 1000.0 * CONCRETE


def kg(value):
    return int(round(value / 5.0) * 5)


# Covers ---------------------------------------------------------------------------------------------
for code, height, mass, price, note in [
    ("B125-625", 100, 70, 180, "Cover B125, clear opening 625"),
    ("D400-625", 160, 110, 320, "Cover D400, clear opening 625"),
    ("D400-625V", 160, 105, 335, "Cover D400, clear opening 625, ventilated"),
    ("D400-EX", 160, 115, 345, "Cover D400 for eccentric tapers"),
]:
    groups = ["std"] if code != "D400-EX" else ["ecc"]
    add("AF", code, price, groups, magassag=height, tomeg=mass, alsoatm=625, felsoatm=625, megj=note)
add("AF", "MEGRENDELOI", 0, ["std"], tomeg=0, megj="Cover supplied by the customer")
for code, opening, height, mass, price, note in [
    ("RACS32", 320, 100, 45, 95, "Sinkhole grate 32x32, D400"),
    ("RACS48", 480, 120, 70, 140, "Sinkhole grate 48x48, D400"),
]:
    add("AF", code, price, ["va"], rendszer="VA", magassag=height, tomeg=mass, alsoatm=opening,
        felsoatm=opening, megj=note)
for size, opening in [("32x32", 320), ("48x48", 480)]:
    add("AF", "MEGRENDELOI " + size, 0, ["va"], rendszer="VA", tomeg=0, alsoatm=opening,
        felsoatm=opening, megj="Sinkhole cover %s supplied by the customer" % size)

# Adjusting rings ------------------------------------------------------------------------------------
for height, price in [(60, 18), (80, 22), (100, 26)]:
    add("SZGY", "625/%d" % height, price, ["std"], falvtg=100, magassag=height, alsoatm=625,
        felsoatm=625, tomeg=kg(ring_mass(625, 100, height)), megj="Adjusting ring 625, %d mm" % height)

# Tapers ---------------------------------------------------------------------------------------------
# (system, wall, jointing, code suffix, per-metre price of the shaft of that system)
SYSTEMS = [("80", 800, 90, "C", ""), ("100", 1000, 90, "C", "-90"), ("100", 1000, 120, "G", "-120")]


def group_of(system, wall):
    return {"80": "s80", "100": "s100c" if wall == 90 else "s100g"}[system]


for system, inner, wall, joint, suffix in SYSTEMS:
    heights = [600] if system == "80" else [600, 800]
    base_price = 130 if system == "80" else (150 if wall == 90 else 185)
    for height in heights:
        mass = kg((ring_mass(inner, wall, height) + ring_mass(625, wall, height)) / 2)
        for ladder in ("N", "I"):
            code = "%s/62-%d%s%s" % (system, height // 10, "H" if ladder == "I" else "", suffix)
            price = base_price + (height - 600) // 10 + (40 if ladder == "I" else 0)
            add("ASZ", code, price, [group_of(system, wall)], rendszer=system, hagcso=ladder,
                illesztes=joint, falvtg=wall, magassag=height, alsoatm=inner, felsoatm=625,
                tomeg=mass + (6 if ladder == "I" else 0),
                megj="Taper %d/625, wall %d%s" % (inner, wall, ", with ladder" if ladder == "I" else ""))
    # Eccentric tapers: used only when chosen, under the cover made for them.
    for ladder in ("N", "I"):
        code = "%s/62-60E%s%s" % (system, "H" if ladder == "I" else "", suffix)
        mass = kg((ring_mass(inner, wall, 600) + ring_mass(625, wall, 600)) / 2) + 15
        add("ASZ", code, base_price + 25 + (40 if ladder == "I" else 0), [group_of(system, wall), "ecc"],
            rendszer=system, hagcso=ladder, illesztes=joint, falvtg=wall, magassag=600, alsoatm=inner,
            felsoatm=625, tomeg=mass + (6 if ladder == "I" else 0), csakvalaszthato="I",
            megj="Eccentric taper %d/625, wall %d%s" % (inner, wall, ", with ladder" if ladder == "I" else ""))
        attachments.append(("AF", "D400-EX", "ASZ", code, "AF-ASZ"))

# The reducer slab DN 1000 / DN 800 that carries the 80 shaft of a mixed manhole.
add("ASZ", "100/80-25", 160, ["s100c"], rendszer="100", illesztes="C", falvtg=90, magassag=250,
    alsoatm=1000, felsoatm=800, tomeg=kg(ring_mass(800, 190, 250)), megj="Reducer slab 1000/800 for mixed manholes")

# Sinkhole upper modules, one for each cover size.
for code, opening, height, mass, price, covers in [
    ("VAF32", 320, 300, 110, 60, ["RACS32", "MEGRENDELOI 32x32"]),
    ("VAF48", 480, 350, 130, 70, ["RACS48", "MEGRENDELOI 48x48"]),
]:
    add("ASZ", code, price, ["va"], rendszer="VA", illesztes="C", falvtg=70, magassag=height, alsoatm=500,
        felsoatm=opening, tomeg=mass, megj="Sinkhole upper module for the %dx%d cover" % (opening // 10, opening // 10))
    for cover in covers:
        attachments.append(("AF", cover, "ASZ", code, "AF-ASZ"))

# Shafts ---------------------------------------------------------------------------------------------
for system, inner, wall, joint, suffix in SYSTEMS:
    per_metre = 110 if system == "80" else (135 if wall == 90 else 165)
    for height in (250, 500, 750, 1000):
        for ladder in ("N", "I"):
            code = "%s/%d%s%s" % (system, height // 10, "H" if ladder == "I" else "", suffix)
            price = round(per_metre * height / 1000.0 + 15) + (25 if ladder == "I" else 0)
            add("AGY", code, price, [group_of(system, wall)], rendszer=system, hagcso=ladder, illesztes=joint,
                falvtg=wall, magassag=height, alsoatm=inner, felsoatm=inner,
                tomeg=kg(ring_mass(inner, wall, height)) + (5 if ladder == "I" else 0),
                megj="Shaft DN %d, wall %d, %d mm%s" % (inner, wall, height, ", with ladder" if ladder == "I" else ""))
for height in (50, 100, 250, 500, 750, 1000):
    add("AGY", "VA50/%d" % (height // 10), round(60 * height / 1000.0 + 10), ["va"], rendszer="VA", hagcso="N",
        illesztes="C", falvtg=70, magassag=height, alsoatm=500, felsoatm=500, tomeg=kg(ring_mass(500, 70, height)),
        megj="Sinkhole shaft DN 500, %d mm" % height)

# Base modules ---------------------------------------------------------------------------------------
def base(code, system, inner, wall, joint, height, cunette, min_dm, max_dm, socket, step, price_per_metre,
         groups, system_va=None, display=None, note=None):
    mass = ring_mass(inner, wall, height) + disc_mass(inner + 2 * wall, wall)
    extra = 0
    if cunette == "I":
        mass += disc_mass(inner, 150) * 0.6
        extra = inner // 10
    price = round(price_per_metre * height / 1000.0 * 1.6 + 150 + extra)
    add("AFE", code, price, groups, displaytipuskod=display or "AFE", rendszer=system, illesztes=joint,
        kunet=cunette, system_va=system_va, falvtg=wall, magassag=height, alsoatm=inner, felsoatm=inner,
        tomeg=kg(mass), minkgatm=min_dm, maxkgatm=max_dm, maxlyukatm=0 if cunette == "I" else socket,
        iszlepeskoz=step, megj=note or "Base module DN %d, wall %d, %d mm%s" % (
            inner, wall, height, ", with cunette" if cunette == "I" else ""))


for height, max_dm, socket in [(800, 400, 250), (1000, 400, 300)]:
    for cunette in ("N", "I"):
        code = "80/%d%s" % (height // 10, "K" if cunette == "I" else "")
        base(code, "80", 800, 90, "C", height, cunette, 110, max_dm, socket, None, 110, ["s80"])
        angle_rules.extend([("AFE", code, 110, 200, None), ("AFE", code, 201, 315, 45), ("AFE", code, 316, 400, 60)])
for wall, joint, suffix, per_metre in [(90, "C", "-90", 135), (120, "G", "-120", 165)]:
    for height, max_dm, socket in [(800, 400, 250), (1000, 500, 300), (1300, 600, 400)]:
        for cunette in ("N", "I"):
            code = "100/%d%s%s" % (height // 10, "K" if cunette == "I" else "", suffix)
            base(code, "100", 1000, wall, joint, height, cunette, 110, max_dm, socket,
                 15 if cunette == "I" else 5, per_metre, [group_of("100", wall)])
            if cunette == "I":
                angle_rules.extend([("AFE", code, 110, 250, 30), ("AFE", code, 251, 400, 45),
                                    ("AFE", code, 401, 600, 60)])

# DN 1500 chambers closed by a base module cover: under the cover with a hole (any system) the hole is
# cut where the shaft stands; the other cover has a centric DN 1000 opening (system 100).
for height, system, cover in [(1300, None, "FL150-LY"), (1500, "100", "FL150-100")]:
    for cunette in ("N", "I"):
        code = "150/%d%s" % (height // 10, "K" if cunette == "I" else "")
        base(code, system, 1500, 150, None, height, cunette, 160, 1000, 600, 5, 260, ["big"])
        attachments.append(("AFE", code, "AFEF", cover, "AFE-AFEF"))
add("AFEF", "FL150-LY", 420, ["big"], magassag=200, tomeg=1480, megj="Base module cover 1800x1800, hole cut to order")
add("AFEF", "FL150-100", 380, ["big"], magassag=200, tomeg=1350, alsoatm=1000,
    megj="Base module cover 1800x1800, centric opening DN 1000")
attachments.append(("AFEF", "FL150-LY", "AFLY", "LYUK", "AFEF-AFLY"))
add("AFLY", "LYUK", 60, ["big"], tomeg=0, megj="Hole drilled in the base module cover")
add("AFLY", "EGYEDI", 120, ["big"], tomeg=0, megj="Custom hole to the customer's drawing")

# Sinkhole base modules: "H" with sand trap, "N" without.
# Pipes of sinkholes are small, so no base module above 1000 mm would ever be chosen.
for height, variant in [(500, "N"), (700, "N"), (800, "H"), (1000, "H")]:
    code = "VA50/%d%s" % (height // 10, variant)
    base(code, "VA", 500, 70, "C", height, "I", 110, 200, 0, None, 60, ["va"], system_va=variant, display="VAFE",
         note="Sinkhole base DN 500, %d mm, %s" % (height, "with sand trap" if variant == "H" else "without sand trap"))

# Pipe connectors ------------------------------------------------------------------------------------
for code, dm, mass, price, groups in [
    ("KG110", 110, 2, 25, ["std"]), ("KG125", 125, 2, 27, ["std"]), ("KG160", 160, 3, 30, ["std"]),
    ("KG200", 200, 4, 38, ["std"]), ("KG250", 250, 5, 48, ["std"]), ("KG315", 315, 7, 60, ["std"]),
    ("KG400", 400, 10, 85, ["std"]), ("KG500", 500, 14, 110, ["std"]), ("B300", 300, 12, 70, ["std"]),
    ("B400", 400, 16, 90, ["std"]), ("B500", 500, 20, 115, ["std"]), ("B600", 600, 25, 140, ["std"]),
    ("B800", 800, 35, 190, ["big"]), ("B1000", 1000, 45, 260, ["big"]),
]:
    kind = "PVC-KG" if code.startswith("KG") else "concrete"
    add("CSE", code, price, groups, alsoatm=dm, felsoatm=dm, tomeg=mass,
        megj="Pipe connector DN %d, %s pipe" % (dm, kind))
add("CSE", "LYUK", 35, ["std"], tomeg=0, megj="Socket: plain hole, diameter to order")
add("CSE", "HOZOTT", 20, ["std"], tomeg=0, megj="Connector supplied by the customer")
for dm, price in [(110, 20), (160, 24), (200, 30)]:
    add("CSE", "VA%d" % dm, price, ["va"], rendszer="VA", system_va="I", alsoatm=dm, felsoatm=dm, tomeg=2,
        megj="Sinkhole pipe connector DN %d" % dm)

# Other modules --------------------------------------------------------------------------------------
add("EGY", "GLETT", 12, ["std"], tomeg=5, megj="Lubricant plaster, pack of 5 kg")
add("EGY", "GUMIGYURU", 14, ["std"], tomeg=3, megj="Rubber sealing ring")
add("EGY", "HAGCSO", 35, ["std"], tomeg=8, megj="Ladder piece")

# Manufacturers --------------------------------------------------------------------------------------
# kod, megnev, country, price date, price level, offer groups
MANUFACTURERS = [
    ("TORVA", "Torva", "HU", "2024-02-01", 1.00, {"std", "s80", "s100c", "s100g", "ecc", "big", "va"}),
    ("PANNON", "Pannon Beton", "HU", "2023-11-15", 0.96, {"std", "s80", "s100c", "s100g"}),
    ("DONAU", "Donau Betonwerk", "AT", "2024-03-01", 1.18, {"std", "s80", "s100c", "s100g", "ecc", "big"}),
    ("TATRA", "Tatra Prefa", "SK", "2024-01-15", 0.97, {"std", "s80", "s100c", "s100g", "va"}),
    ("BETPOL", "Betpol", "PL", "2023-09-01", 0.92, {"std", "s100c", "s100g", "big", "va"}),
    ("CARPAT", "Carpat Prefabricate", "RO", "2023-10-01", 0.88, {"std", "s80", "s100c", "s100g"}),
]
COUNTRY_CURRENCY = {code: currency for code, _, currency in COUNTRIES}

# The edition of this catalogue: its name and its date (YYYY-MM-DD). A new edition gets a later date,
# which is how an installed database knows that the delivered catalogue is newer than its own.
EDITION = ("2024-1", "2024-03-01")


def offered(row, groups):
    # A module belongs to every group it lists; it is offered when all of its groups are offered
    # (an eccentric taper of the 100/120 system needs both "ecc" and "s100g").
    return row["groups"] <= groups


def list_price(euro, level, currency):
    rate, step = EXCHANGE[currency]
    value = euro * level * rate
    return int(math.floor(value / step + 0.5) * step)


def sql(value):
    if value is None:
        return "NULL"
    if isinstance(value, (int, float)):
        return str(value)
    return "'" + str(value).replace("'", "''") + "'"


def insert(table, values, columns=None):
    cols = " (" + ", ".join(columns) + ")" if columns else ""
    return "INSERT INTO %s%s VALUES (%s);" % (table, cols, ", ".join(sql(v) for v in values))


def stored_password(password, prefix):
    """The stored form of the maintenance password: random digits, "0", then the base-37 number."""
    alphabet = "0123456789abcdefghijklmnopqrstuvwxyz"
    number = sum((alphabet.index(c) + 1) * 37 ** i for i, c in enumerate(password.lower()))
    text = "0" + str(number)
    return (prefix * 20)[: 20 - len(text)] + text


def main():
    out = ["-- Kelvada delivered catalogue: currencies, countries, manufacturers, module types, modules,",
           "-- list prices, attachment and angle rules, dictionary, edition. Written by tools/gencatalogue.py.",
           "BEGIN TRANSACTION;", ""]
    out += [insert("penznem", row) for row in CURRENCIES] + [""]
    out += [insert("orszag", row) for row in COUNTRIES] + [""]
    out += [insert("gyarto", m[:4]) for m in MANUFACTURERS] + [""]
    out += [insert("elemtipus", row) for row in MODULE_TYPES] + [""]
    for row in elements:
        out.append(insert("elem", [row[c] for c in COLUMNS], COLUMNS))
    out.append("")
    for code, _, country, _, level, groups in MANUFACTURERS:
        currency = COUNTRY_CURRENCY[country]
        for row in elements:
            if offered(row, groups):
                out.append(insert("gyartoelem", [code, row["tipuskod"], row["elemkod"],
                                                 list_price(row["price"], level, currency)]))
        out.append("")
    out += [insert("csatoltelem", row) for row in attachments] + [""]
    out += [insert("iszkorlat", row) for row in angle_rules] + [""]
    out.append(insert("szotar", ("jszkod", stored_password("torva2024", "73915"))))
    out.append(insert("szotar", ("VAFENEKTULSULY", "35")))
    out += ["", insert("katalogus", EDITION)]
    out += ["", "COMMIT;"]
    print("\n".join(out))


if __name__ == "__main__":
    main()
