-- Kelvada database: tables, views and the triggers that remove dependent rows.
-- Plain SQLite SQL; the catalogue rows are in catalogue.sql.
-- The project tables keep their physical column order: copying and exporting insert by position.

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
  kod    TEXT PRIMARY KEY,          -- module type code: AF, AKGY, ASZ, AGY, AFE, AFF, CSE, LYUK, EGY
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
  megj         VARCHAR(250)
);

CREATE TABLE szakasz (
  projektazon INTEGER NOT NULL,
  azon        INTEGER PRIMARY KEY AUTOINCREMENT,
  megnev      TEXT,
  sulykorlat  INTEGER,
  hagcsodb    INTEGER,
  glettdbz    INTEGER,
  megj        VARCHAR(250),
  hagcso      TEXT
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
  hagcso               TEXT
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

-- Views -------------------------------------------------------------------------------------------

-- The catalogue as base module and sinkhole queries read it; rowid is a real column here.
CREATE VIEW elem_v AS
  SELECT rowid AS rowid, tipuskod, elemkod, displaytipuskod, rendszer, hagcso, illesztes, kunet, system_va,
         falvtg, tomeg, magassag, alsoatm, felsoatm, minkgatm, maxkgatm, maxlyukatm, iszlepeskoz,
         csakvalaszthato, megj
  FROM elem;
