-- Kelvada database: tables, views and the triggers that remove dependent rows.
-- Plain SQLite SQL; the catalogue rows are in catalogue.sql. A team's server database is made from this
-- same text (PostgresSchema in src/core/db/pgdialect.cpp), so it holds the same tables and columns.
-- PRAGMA user_version (at the end) is the number of this layout: an installed database of an earlier
-- layout is brought to it by the migrations of src/core/pricing/databaselayout.cpp, which must make
-- exactly these tables.
-- The project tables keep their physical column order: copying and exporting insert by position.
-- Projects, sections and manholes end with their change counter and who changed them last and when:
-- a save writes only where the counter is still the one its page loaded, and raises it (lost updates
-- are impossible; see src/core/db/recordversion.h).

-- Catalogue ---------------------------------------------------------------------------------------

CREATE TABLE penznem (
  kod    TEXT PRIMARY KEY,          -- currency code, e.g. 'EUR'
  jel    TEXT,                      -- sign shown after amounts
  tjszam INTEGER,                   -- number of decimals
  megnev TEXT
);

CREATE TABLE orszag (
  kod        TEXT PRIMARY KEY,      -- country code, e.g. 'HU'
  megnev     TEXT,
  penznemkod TEXT REFERENCES penznem(kod)
);

CREATE TABLE gyarto (
  kod               TEXT PRIMARY KEY,
  megnev            TEXT,
  orszagkod         TEXT REFERENCES orszag(kod),
  utolsoarfrissites TEXT            -- date from which the list prices are valid
);

CREATE TABLE elemtipus (
  kod    TEXT PRIMARY KEY,          -- module type code: AF, SZGY, ASZ, AGY, AFE, CSE, AFEF, AFLY, EGY
  megnev TEXT
);

CREATE TABLE elem (
  tipuskod        TEXT NOT NULL REFERENCES elemtipus(kod),
  elemkod         TEXT NOT NULL,
  displaytipuskod TEXT,             -- type code printed in documents
  rendszer        TEXT,             -- system '80', '100', 'AK', 'VA'; NULL: any
  hagcso          TEXT,             -- ladder 'I'/'N'; NULL: any
  illesztes       TEXT,             -- jointing 'C'/'G'; NULL: any
  kunet           TEXT,             -- cunette 'I'/'N'; NULL: any
  system_va       TEXT,             -- sinkhole variant 'H', 'N', 'I'
  falvtg          INTEGER,          -- wall thickness mm
  tomeg           INTEGER,          -- mass kg
  magassag        INTEGER,          -- height mm
  alsoatm         INTEGER,          -- lower inner diameter mm (connector: pipe diameter)
  felsoatm        INTEGER,          -- upper inner diameter mm
  minkgatm        INTEGER,          -- smallest connector diameter a base module takes
  maxkgatm        INTEGER,          -- largest connector diameter a base module takes
  maxlyukatm      INTEGER,          -- largest socket diameter, 0: no sockets
  iszlepeskoz     INTEGER,          -- direction angle step, NULL: 5
  csakvalaszthato TEXT,             -- 'I': only when chosen explicitly
  megj            TEXT,
  PRIMARY KEY (tipuskod, elemkod)
);

CREATE TABLE gyartoelem (
  gyartokod TEXT NOT NULL REFERENCES gyarto(kod),
  tipuskod  TEXT NOT NULL,
  elemkod   TEXT NOT NULL,
  listaar   REAL,                   -- list price in the currency of the manufacturer's country
  PRIMARY KEY (gyartokod, tipuskod, elemkod)
);

CREATE TABLE csatoltelem (
  p_tipuskod      TEXT NOT NULL,
  p_elemkod       TEXT NOT NULL,
  c_tipuskod      TEXT NOT NULL,
  c_elemkod       TEXT NOT NULL,
  kapcsolattipus  TEXT
);

CREATE TABLE iszkorlat (
  tipuskod    TEXT NOT NULL,
  elemkod     TEXT NOT NULL,
  atmerotol   INTEGER,
  atmeroig    INTEGER,
  iszlepeskoz INTEGER
);

CREATE TABLE szotar (
  kulcs TEXT PRIMARY KEY,
  ertek TEXT
);

-- The edition of the delivered catalogue: one row. A later date is a newer edition.
CREATE TABLE katalogus (
  kiadas TEXT NOT NULL,             -- edition name, e.g. '2027-1'
  datum  TEXT NOT NULL              -- edition date, YYYY-MM-DD
);

-- List prices changed in maintenance mode, with the delivered price each replaced: a catalogue update
-- replaces the catalogue tables and keeps these (or takes the delivered price, as the user chooses).
CREATE TABLE karbantartottar (
  gyartokod    TEXT NOT NULL,
  tipuskod     TEXT NOT NULL,
  elemkod      TEXT NOT NULL,
  listaar      REAL,                -- the price set in maintenance mode
  szallitottar REAL,                -- the delivered price it replaced
  PRIMARY KEY (gyartokod, tipuskod, elemkod)
);

-- Projects ----------------------------------------------------------------------------------------

CREATE TABLE projekt (
  azon         INTEGER PRIMARY KEY AUTOINCREMENT,
  megnev       TEXT,
  hagcso       TEXT,
  gyartokod    TEXT,
  vevo         VARCHAR(100),
  vevocim      VARCHAR(100),
  szallcim     VARCHAR(100),
  szallmod     TEXT,
  szalldatum   VARCHAR(20),
  penznemkod   TEXT,
  arfolyam     REAL,
  gypenznemkod TEXT,
  megj         VARCHAR(250),
  valtozat     INTEGER NOT NULL DEFAULT 0, -- change counter: raised by every save (see the top)
  modosito     TEXT,                       -- who changed the row last
  modositas    TEXT                        -- when, UTC 'YYYY-MM-DD HH:MM:SS'
);

CREATE TABLE szakasz (
  projektazon INTEGER NOT NULL,
  azon        INTEGER PRIMARY KEY AUTOINCREMENT,
  megnev      TEXT,
  sulykorlat  INTEGER,
  hagcsodb    INTEGER,
  glettdbz    INTEGER,
  megj        VARCHAR(250),
  hagcso      TEXT,
  valtozat    INTEGER NOT NULL DEFAULT 0, -- change counter: raised by every save (see the top)
  modosito    TEXT,                       -- who changed the row last
  modositas   TEXT                        -- when, UTC 'YYYY-MM-DD HH:MM:SS'
);

CREATE TABLE akna (
  projektazon          INTEGER NOT NULL,
  szakaszazon          INTEGER NOT NULL,
  azon                 INTEGER PRIMARY KEY AUTOINCREMENT,
  megnev               TEXT,
  bszint               REAL,
  fszint               REAL,
  szintkul             INTEGER,
  effszintkul          INTEGER,
  rendszer             TEXT,
  falvtg               INTEGER,
  kunet                TEXT,
  illesztes            TEXT,
  alsoreszmag          INTEGER,
  gumigyurudb          INTEGER,
  megj                 VARCHAR(250),
  fenekelemnelkul      TEXT,
  monolitfenekmagassag INTEGER,
  iszapfogo            TEXT,
  gumigyuruautokalk    TEXT,
  hagcso               TEXT,
  valtozat             INTEGER NOT NULL DEFAULT 0, -- change counter: raised by every save (see the top)
  modosito             TEXT,                       -- who changed the row last
  modositas            TEXT                        -- when, UTC 'YYYY-MM-DD HH:MM:SS'
);

CREATE TABLE aknaelem (
  projektazon     INTEGER NOT NULL,
  szakaszazon     INTEGER NOT NULL,
  aknaazon        INTEGER NOT NULL,
  azon            INTEGER PRIMARY KEY AUTOINCREMENT,
  tipuskod        TEXT,
  elemkod         TEXT,
  displaytipuskod TEXT,
  displayelemkod  TEXT,
  db              INTEGER,
  cseatm          REAL,
  bukas           REAL,
  iranyszog       REAL,
  tomeg           INTEGER
);

CREATE TABLE ar (
  projektazon INTEGER NOT NULL,
  tipuskod    TEXT NOT NULL,
  elemkod     TEXT NOT NULL,
  gylistaar   REAL,                 -- list price frozen in the project's recorded list price currency
  kulonbozet  REAL                  -- agreed price minus list price, project currency
);

-- The pipe network a section was imported from. Structures: plan position (northing, easting) and
-- rim level in metres, and the manhole made of the structure (NULL when it was refused or the manhole
-- has been deleted). Pipes: the structures at their upstream (kezdet) and downstream (veg) ends by
-- name, diameter in millimetres, material, and the invert levels at both ends in metres. A value the
-- file did not give is NULL. Rows are kept in the order of the file (azon).
CREATE TABLE halozatakna (
  projektazon INTEGER NOT NULL,
  szakaszazon INTEGER NOT NULL,
  azon        INTEGER PRIMARY KEY AUTOINCREMENT,
  aknaazon    INTEGER,
  megnev      TEXT,
  eszak       REAL,
  kelet       REAL,
  bszint      REAL
);

CREATE TABLE halozatcso (
  projektazon INTEGER NOT NULL,
  szakaszazon INTEGER NOT NULL,
  azon        INTEGER PRIMARY KEY AUTOINCREMENT,
  megnev      TEXT,
  kezdet      TEXT,
  veg         TEXT,
  atmero      REAL,
  anyag       TEXT,
  kezdoszint  REAL,
  vegszint    REAL
);

CREATE INDEX szakasz_projekt ON szakasz(projektazon);
CREATE INDEX akna_szakasz ON akna(szakaszazon);
CREATE INDEX akna_projekt ON akna(projektazon);
CREATE INDEX aknaelem_akna ON aknaelem(aknaazon);
CREATE INDEX aknaelem_szakasz ON aknaelem(szakaszazon);
CREATE INDEX aknaelem_projekt ON aknaelem(projektazon);
CREATE INDEX ar_projekt ON ar(projektazon, tipuskod, elemkod);
CREATE INDEX gyartoelem_elem ON gyartoelem(tipuskod, elemkod);
CREATE INDEX csatoltelem_p ON csatoltelem(p_tipuskod, p_elemkod);
CREATE INDEX csatoltelem_c ON csatoltelem(c_tipuskod, c_elemkod);
CREATE INDEX iszkorlat_elem ON iszkorlat(tipuskod, elemkod);
CREATE INDEX halozatakna_szakasz ON halozatakna(szakaszazon);
CREATE INDEX halozatakna_projekt ON halozatakna(projektazon);
CREATE INDEX halozatakna_akna ON halozatakna(aknaazon);
CREATE INDEX halozatcso_szakasz ON halozatcso(szakaszazon);
CREATE INDEX halozatcso_projekt ON halozatcso(projektazon);

-- Dependent rows go with their owner (nested triggers run under SQLite's default settings).

CREATE TRIGGER projekt_delete AFTER DELETE ON projekt
BEGIN
  DELETE FROM szakasz WHERE projektazon = OLD.azon;
  DELETE FROM akna WHERE projektazon = OLD.azon;
  DELETE FROM aknaelem WHERE projektazon = OLD.azon;
  DELETE FROM ar WHERE projektazon = OLD.azon;
END;

CREATE TRIGGER szakasz_delete AFTER DELETE ON szakasz
BEGIN
  DELETE FROM akna WHERE szakaszazon = OLD.azon;
  DELETE FROM aknaelem WHERE szakaszazon = OLD.azon;
END;

CREATE TRIGGER akna_delete AFTER DELETE ON akna
BEGIN
  DELETE FROM aknaelem WHERE aknaazon = OLD.azon;
END;

-- A section's network goes with it (and with its project, whose sections go); a deleted manhole
-- leaves its structure in the network, without a manhole.
CREATE TRIGGER szakasz_delete_halozat AFTER DELETE ON szakasz
BEGIN
  DELETE FROM halozatakna WHERE szakaszazon = OLD.azon;
  DELETE FROM halozatcso WHERE szakaszazon = OLD.azon;
END;

CREATE TRIGGER akna_delete_halozat AFTER DELETE ON akna
BEGIN
  UPDATE halozatakna SET aknaazon = NULL WHERE aknaazon = OLD.azon;
END;

-- Views -------------------------------------------------------------------------------------------

-- The catalogue as base module and sinkhole queries read it; rowid is a real column here.
CREATE VIEW elem_v AS
  SELECT rowid AS rowid, tipuskod, elemkod, displaytipuskod, rendszer, hagcso, illesztes, kunet, system_va,
         falvtg, tomeg, magassag, alsoatm, felsoatm, minkgatm, maxkgatm, maxlyukatm, iszlepeskoz,
         csakvalaszthato, megj
  FROM elem;

-- Module lists. A list row is one distinct module (type, code, printed type and code) with its quantity
-- (menny) and the mass of one piece (tomeg). Besides the generated modules the lists carry the "EGY"
-- rows that are ordered with them: the rubber rings of each manhole, and in the section and project
-- lists the ladder pieces and plaster packs of each section. Rows with quantity 0 are left out.
-- Pieces of one module that were stored with different masses (a sinkhole base module without sand
-- trap weighs more with two connectors) stay in separate rows, so mass totals remain exact integers.
-- Rows are ordered by the module type order, then by printed code. Every column a list selects is
-- grouped by (the owner's keys and the price row's columns are the same throughout a group), so the
-- server database made from this file (src/core/db/pgdialect.h) takes the views as they are.

CREATE VIEW aknaelemjegyzek AS
SELECT * FROM (
  SELECT projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, displayelemkod,
         SUM(db) AS menny, tomeg
  FROM aknaelem
  WHERE db > 0
  GROUP BY aknaazon, tipuskod, elemkod, displaytipuskod, displayelemkod, tomeg, projektazon, szakaszazon
  UNION ALL
  SELECT a.projektazon, a.szakaszazon, a.azon, 'EGY', 'GUMIGYURU', IFNULL(e.displaytipuskod, 'EGY'),
         'GUMIGYURU', CAST(a.gumigyurudb AS INTEGER), IFNULL(e.tomeg, 0)
  FROM akna a LEFT JOIN elem e ON e.tipuskod = 'EGY' AND e.elemkod = 'GUMIGYURU'
  WHERE CAST(a.gumigyurudb AS INTEGER) > 0
)
ORDER BY aknaazon,
         CASE tipuskod WHEN 'AF' THEN 0 WHEN 'SZGY' THEN 1 WHEN 'ASZ' THEN 2 WHEN 'AGY' THEN 3
                       WHEN 'AFE' THEN 4 WHEN 'CSE' THEN 5 WHEN 'AFEF' THEN 6 WHEN 'AFLY' THEN 7 ELSE 8 END,
         displaytipuskod, displayelemkod;

CREATE VIEW szakaszelemjegyzek AS
SELECT * FROM (
  SELECT projektazon, szakaszazon, tipuskod, elemkod, displaytipuskod, displayelemkod,
         SUM(menny) AS menny, tomeg
  FROM aknaelemjegyzek
  GROUP BY szakaszazon, tipuskod, elemkod, displaytipuskod, displayelemkod, tomeg, projektazon
  UNION ALL
  SELECT s.projektazon, s.azon, 'EGY', 'HAGCSO', IFNULL(e.displaytipuskod, 'EGY'), 'HAGCSO',
         CAST(s.hagcsodb AS INTEGER), IFNULL(e.tomeg, 0)
  FROM szakasz s LEFT JOIN elem e ON e.tipuskod = 'EGY' AND e.elemkod = 'HAGCSO'
  WHERE CAST(s.hagcsodb AS INTEGER) > 0
  UNION ALL
  SELECT s.projektazon, s.azon, 'EGY', 'GLETT', IFNULL(e.displaytipuskod, 'EGY'), 'GLETT',
         CAST(s.glettdbz AS INTEGER), IFNULL(e.tomeg, 0)
  FROM szakasz s LEFT JOIN elem e ON e.tipuskod = 'EGY' AND e.elemkod = 'GLETT'
  WHERE CAST(s.glettdbz AS INTEGER) > 0
)
ORDER BY szakaszazon,
         CASE tipuskod WHEN 'AF' THEN 0 WHEN 'SZGY' THEN 1 WHEN 'ASZ' THEN 2 WHEN 'AGY' THEN 3
                       WHEN 'AFE' THEN 4 WHEN 'CSE' THEN 5 WHEN 'AFEF' THEN 6 WHEN 'AFLY' THEN 7 ELSE 8 END,
         displaytipuskod, displayelemkod;

CREATE VIEW projektelemjegyzek AS
SELECT projektazon, tipuskod, elemkod, displaytipuskod, displayelemkod, SUM(menny) AS menny, tomeg
FROM szakaszelemjegyzek
GROUP BY projektazon, tipuskod, elemkod, displaytipuskod, displayelemkod, tomeg
ORDER BY projektazon,
         CASE tipuskod WHEN 'AF' THEN 0 WHEN 'SZGY' THEN 1 WHEN 'ASZ' THEN 2 WHEN 'AGY' THEN 3
                       WHEN 'AFE' THEN 4 WHEN 'CSE' THEN 5 WHEN 'AFEF' THEN 6 WHEN 'AFLY' THEN 7 ELSE 8 END,
         displaytipuskod, displayelemkod;

-- The module count of a manhole: the precast pieces of its stack (covers, adjusting rings, tapers,
-- shafts, base modules and base module covers). Pipe connectors are built into the base module and a
-- cover hole is machining, so neither counts as a piece; rubber rings are not modules.
CREATE VIEW aknaelem_va AS
SELECT aknaazon, tipuskod, elemkod, db
FROM aknaelem
WHERE tipuskod IN ('AF', 'SZGY', 'ASZ', 'AGY', 'AFE', 'AFEF') AND db > 0;

-- Current list price of a project's module at the project's manufacturer. Codes that carry an appended
-- dimension ("LYUK 200", "MEGRENDELOI 150") take the price of their catalogue code: the exact code
-- first, else the longest catalogue code that is followed by a blank.
CREATE VIEW projektelemlistaar AS
SELECT j.projektazon, j.tipuskod, j.elemkod,
       (SELECT g.listaar FROM gyartoelem g
        WHERE g.gyartokod = p.gyartokod AND g.tipuskod = j.tipuskod
          AND (g.elemkod = j.elemkod OR substr(j.elemkod, 1, length(g.elemkod) + 1) = g.elemkod || ' ')
        ORDER BY length(g.elemkod) DESC LIMIT 1) AS listaar
FROM (SELECT DISTINCT projektazon, tipuskod, elemkod FROM projektelemjegyzek) j
     INNER JOIN projekt p ON p.azon = j.projektazon;

-- Modules of a project that have no price row yet, with their current list price.
CREATE VIEW nemarazottelemjegyzek AS
SELECT l.projektazon, l.tipuskod, l.elemkod, l.listaar
FROM projektelemlistaar l
WHERE NOT EXISTS (SELECT 1 FROM ar r
                  WHERE r.projektazon = l.projektazon AND r.tipuskod = l.tipuskod AND r.elemkod = l.elemkod);

-- Modules of a project with their quantity and prices. gylistaar: the list price frozen in the price
-- row, else the current one; listaar: gylistaar in the project currency (divided by the exchange rate,
-- rounded half up to the currency's decimals); ar: listaar plus the agreed difference. Should a module
-- have more than one price row, the last written one counts.
CREATE VIEW projektelemar AS
SELECT m.projektazon, m.tipuskod, m.elemkod, m.displaytipuskod, m.displayelemkod, m.menny,
       m.gylistaar, m.listaar, m.listaar + IFNULL(m.kulonbozet, 0) AS ar
FROM (
  SELECT q.projektazon, q.tipuskod, q.elemkod, q.displaytipuskod, q.displayelemkod, q.menny,
         q.gylistaar, q.kulonbozet,
         ROUND((q.gylistaar + 0.0) / p.arfolyam + 1e-15, IFNULL(CAST(pn.tjszam AS INTEGER), 2)) AS listaar
  FROM (
    SELECT j.projektazon, j.tipuskod, j.elemkod, j.displaytipuskod, j.displayelemkod,
           SUM(j.menny) AS menny,
           CASE WHEN r.projektazon IS NULL THEN l.listaar ELSE r.gylistaar END AS gylistaar,
           r.kulonbozet AS kulonbozet
    FROM projektelemjegyzek j
         INNER JOIN projektelemlistaar l
           ON l.projektazon = j.projektazon AND l.tipuskod = j.tipuskod AND l.elemkod = j.elemkod
         LEFT JOIN ar r
           ON r.rowid = (SELECT MAX(r2.rowid) FROM ar r2
                         WHERE r2.projektazon = j.projektazon AND r2.tipuskod = j.tipuskod
                           AND r2.elemkod = j.elemkod)
    GROUP BY j.projektazon, j.tipuskod, j.elemkod, j.displaytipuskod, j.displayelemkod,
             l.listaar, r.projektazon, r.gylistaar, r.kulonbozet
  ) q
  INNER JOIN projekt p ON p.azon = q.projektazon
  LEFT JOIN penznem pn ON pn.kod = p.penznemkod
) m
ORDER BY m.projektazon,
         CASE m.tipuskod WHEN 'AF' THEN 0 WHEN 'SZGY' THEN 1 WHEN 'ASZ' THEN 2 WHEN 'AGY' THEN 3
                         WHEN 'AFE' THEN 4 WHEN 'CSE' THEN 5 WHEN 'AFEF' THEN 6 WHEN 'AFLY' THEN 7 ELSE 8 END,
         m.displaytipuskod, m.displayelemkod;

-- The layout of this file (see the top).
PRAGMA user_version = 3;
