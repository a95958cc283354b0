#include "db/pgdialect.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace kelvada {

namespace {

using RE = QRegularExpression;

// A digit cannot start a word, so a number such as 1e5 is copied character by character and its e
// is never taken for a word.
bool IsWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// '$' may continue a word but not start one, so a name such as a$b is read as one word.
bool IsWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool IsWord(const QString& word, const char* name)
{
    return word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The words after which a subquery of a FROM clause has no name.
bool EndsTableReference(const QString& word)
{
    static const char* const words[] = {"WHERE",  "ORDER",     "GROUP",   "HAVING", "LIMIT",  "UNION",
                                        "EXCEPT", "INTERSECT", "INNER",   "LEFT",   "RIGHT",  "CROSS",
                                        "JOIN",   "ON",        "NATURAL", "FULL",   "OFFSET", "WINDOW"};
    for (const char* w : words)
        if (IsWord(word, w)) return true;
    return false;
}

// Walks a text of statements and writes it again in the server's words, leaving quoted texts, quoted
// names and comments as they are.
class WordTranslator {
public:
    explicit WordTranslator(const QString& sql) : sql_(sql) { out_.reserve(sql.size() + 32); }

    QString run()
    {
        while (i_ < sql_.size()) {
            const QChar c = sql_.at(i_);
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                copyQuoted(c);
            } else if (c == QLatin1Char('-') && i_ + 1 < sql_.size() && sql_.at(i_ + 1) == QLatin1Char('-')) {
                // Two dashes start a comment that runs to the end of the line; a single '-' is an
                // ordinary character.
                copyComment();
            } else if (IsWordStart(c) && (i_ == 0 || !IsWordPart(sql_.at(i_ - 1)))) {
                // A letter right after a word character is not a word start; since word() consumes
                // whole words, this happens only after a digit or '$' copied on its own, as the e
                // of 1e5.
                word();
            } else if (c == QLatin1Char('(')) {
                out_ += c;
                ++i_;
                // Each open parenthesis records whether it starts a FROM subquery: the last word
                // was FROM or JOIN and the next word is SELECT, as in FROM (SELECT a FROM t).
                parens_.push_back(lastWordOpensTable_ && nextWordIs("SELECT"));
                lastWordOpensTable_ = false;
            } else if (c == QLatin1Char(')')) {
                // An ORDER BY begun inside these parentheses ends here; this runs before the pop,
                // while parens_ still has the depth at which its BY was read.
                endOrderItem(true);
                out_ += c;
                ++i_;
                const bool subquery = !parens_.empty() && parens_.back();
                if (!parens_.empty()) parens_.pop_back();
                // The server needs a name for every FROM subquery: FROM (SELECT a FROM t) WHERE b
                // becomes FROM (SELECT a FROM t) AS subquery_1 WHERE b; the counter keeps the
                // names distinct within one text.
                if (subquery && !named()) out_ += QStringLiteral(" AS subquery_%1").arg(++subqueries_);
            } else {
                // A comma ends one sort key of an ORDER BY at the current depth; a semicolon ends
                // the clause along with its statement.
                if (c == QLatin1Char(',')) endOrderItem(false);
                if (c == QLatin1Char(';')) endOrderItem(true);
                // Only FROM or JOIN followed by '(' with nothing but spaces between may open a
                // subquery; any other character breaks that chain.
                if (!c.isSpace()) lastWordOpensTable_ = false;
                out_ += c;
                ++i_;
            }
        }
        // A text that ends inside an ORDER BY, as ORDER BY a, still gets its NULLS FIRST.
        endOrderItem(true);
        return out_;
    }

private:
    void copyQuoted(QChar quote)
    {
        // Copies from the opening quote to the next like quote; a doubled quote as in 'it''s' ends
        // one run and opens the next, so the text comes through whole. An unclosed quote copies to
        // the end of the text.
        qsizetype end = i_ + 1;
        while (end < sql_.size() && sql_.at(end) != quote)
            ++end;
        out_ += sql_.mid(i_, end + 1 - i_);
        i_ = end + 1;
        lastWordOpensTable_ = false;
    }

    void copyComment()
    {
        // The newline is left for the main loop, so the line break stays in the output.
        qsizetype end = sql_.indexOf(QLatin1Char('\n'), i_);
        if (end < 0) end = sql_.size();
        out_ += sql_.mid(i_, end - i_);
        i_ = end;
    }

    void word()
    {
        qsizetype end = i_ + 1;
        while (end < sql_.size() && IsWordPart(sql_.at(end)))
            ++end;
        const QString w = sql_.mid(i_, end - i_);
        i_ = end;
        // Set before anything is written, so a following '(' knows whether it comes after FROM or
        // JOIN.
        lastWordOpensTable_ = IsWord(w, "FROM") || IsWord(w, "JOIN");
        // Runs before the word is written, so a NULLS clause it adds lands in front of LIMIT,
        // OFFSET or a set operator.
        orderWord(w);
        previousWord_ = w;
        // ifnull(a, 0) becomes coalesce(a, 0); a LIKE 'x%' becomes a ILIKE 'x%', while like('x%',
        // a) becomes sqlite_like('x%', a), a function PostgresSchema defines.
        if (IsWord(w, "ifnull")) {
            out_ += QStringLiteral("coalesce");
        } else if (IsWord(w, "like")) {
            // SQLite's LIKE ignores the case of letters; like(pattern, text) is its function form.
            out_ += nextIs(QLatin1Char('(')) ? QStringLiteral("sqlite_like") : QStringLiteral("ILIKE");
        } else if (IsWord(w, "IS")) {
            isComparison();
        } else if (IsWord(w, "GLOB") && nextIs(QLatin1Char('\''))) {
            // Only a GLOB followed by a quoted pattern is rewritten; any other GLOB is copied as
            // it stands.
            globPattern();
        } else {
            out_ += w;
        }
    }

    // SQLite sorts NULL before every value, the server after: each sort key of an ORDER BY says where
    // NULL goes, as SQLite puts it (first, or last when descending).
    struct OrderBy {
        // The number of open parentheses when BY was read; commas and ')' count only at this
        // depth, so ORDER BY coalesce(a, b) is one key.
        size_t depth = 0;
        bool descending = false;
        // True once the key names its own NULLS FIRST or NULLS LAST; nothing is added then.
        bool saysNulls = false;
    };

    // True only while the innermost ORDER BY belongs to the current parenthesis depth.
    bool inOrderBy() const { return !orders_.empty() && orders_.back().depth == parens_.size(); }

    void orderWord(const QString& w)
    {
        // ORDER followed by BY pushes a new clause with its depth; an ORDER BY inside OVER (...)
        // or a subquery gets its own entry at the deeper depth.
        if (IsWord(w, "BY") && IsWord(previousWord_, "ORDER")) {
            orders_.push_back({parens_.size(), false, false});
            return;
        }
        if (!inOrderBy()) return;
        OrderBy& order = orders_.back();
        if (IsWord(w, "DESC")) order.descending = true;
        if (IsWord(w, "ASC")) order.descending = false;
        if (IsWord(w, "NULLS")) order.saysNulls = true;
        // These words end the clause without a comma or parenthesis: ORDER BY a DESC LIMIT 5
        // becomes ORDER BY a DESC NULLS LAST LIMIT 5, the trailing space parting the clause from
        // the word.
        if (IsWord(w, "LIMIT") || IsWord(w, "OFFSET") || IsWord(w, "UNION") || IsWord(w, "EXCEPT") ||
            IsWord(w, "INTERSECT")) {
            out_ += order.saysNulls    ? QString()
                    : order.descending ? QStringLiteral("NULLS LAST ")
                                       : QStringLiteral("NULLS FIRST ");
            orders_.pop_back();
        }
    }

    // The end of a sort key: a comma (more keys follow) or the end of the clause.
    void endOrderItem(bool endsClause)
    {
        if (!inOrderBy()) return;
        OrderBy& order = orders_.back();
        // ORDER BY a, b DESC becomes ORDER BY a NULLS FIRST, b DESC NULLS LAST, because the flags
        // reset after each key.
        if (!order.saysNulls) out_ += order.descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
        order = {order.depth, false, false};
        if (endsClause) orders_.pop_back();
    }

    // SQLite's IS and IS NOT compare any two values, NULL equal to NULL.
    void isComparison()
    {
        // a IS b becomes a IS NOT DISTINCT FROM b, and a IS NOT b becomes a IS DISTINCT FROM b; IS
        // NULL, IS TRUE, IS FALSE, IS DISTINCT and their NOT forms keep a plain IS.
        QString next = nextWord();
        if (IsWord(next, "NOT")) {
            // The next word starts at nextSignificant(), so adding its length gives the index just
            // past NOT.
            const qsizetype afterNot = nextSignificant() + next.size();
            qsizetype j = afterNot;
            while (j < sql_.size() && sql_.at(j).isSpace())
                ++j;
            qsizetype k = j;
            while (k < sql_.size() && IsWordPart(sql_.at(k)))
                ++k;
            const QString operand = sql_.mid(j, k - j);
            if (IsWord(operand, "NULL") || IsWord(operand, "TRUE") || IsWord(operand, "FALSE") ||
                IsWord(operand, "DISTINCT")) {
                out_ += QStringLiteral("IS");
                return;
            }
            out_ += QStringLiteral("IS DISTINCT FROM");
            // Moves past NOT so it is not copied again after IS DISTINCT FROM.
            i_ = afterNot;
            return;
        }
        if (IsWord(next, "NULL") || IsWord(next, "TRUE") || IsWord(next, "FALSE") || IsWord(next, "DISTINCT")) {
            out_ += QStringLiteral("IS");
            return;
        }
        out_ += QStringLiteral("IS NOT DISTINCT FROM");
    }

    // x GLOB 'pattern' as the regular expression that matches what the pattern matches.
    void globPattern()
    {
        const qsizetype start = nextSignificant();
        qsizetype end = start + 1;
        while (end < sql_.size() && sql_.at(end) != QLatin1Char('\''))
            ++end;
        const QString pattern = sql_.mid(start + 1, end - start - 1);
        QString regex = QStringLiteral("^");
        bool inClass = false;
        // Character classes such as [0-9] pass through unchanged up to ']'; '*' becomes '.*', '?'
        // becomes '.', and the result is anchored at both ends: 'A*[0-9]?' becomes '^A.*[0-9].$'.
        for (const QChar c : pattern) {
            if (inClass) {
                regex += c;
                if (c == QLatin1Char(']')) inClass = false;
            } else if (c == QLatin1Char('[')) {
                regex += c;
                inClass = true;
            } else if (c == QLatin1Char('*')) {
                regex += QStringLiteral(".*");
            } else if (c == QLatin1Char('?')) {
                regex += QLatin1Char('.');
            } else if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('\'')) {
                regex += c;
            } else {
                // Every other character is escaped so it matches only itself: a '.' becomes a
                // backslash and '.'.
                regex += QLatin1Char('\\') + c;
            }
        }
        regex += QLatin1Char('$');
        // For NOT GLOB the NOT already written is cut off and the operator negated instead: x NOT
        // GLOB 'a*' becomes x !~ '^a.*$'. The GLOB word itself is never written.
        const bool negated = out_.trimmed().endsWith(QLatin1String("NOT"), Qt::CaseInsensitive);
        if (negated) out_.chop(out_.size() - out_.lastIndexOf(QLatin1String("NOT"), -1, Qt::CaseInsensitive));
        out_ += (negated ? QStringLiteral("!~ '") : QStringLiteral("~ '")) + regex + QLatin1Char('\'');
        // Resumes after the closing quote, the pattern having been written in its place.
        i_ = end + 1;
    }

    // The index of the first non-space at or after i_, or the text's size when only spaces remain.
    qsizetype nextSignificant() const
    {
        qsizetype j = i_;
        while (j < sql_.size() && sql_.at(j).isSpace())
            ++j;
        return j;
    }

    bool nextIs(QChar c) const
    {
        const qsizetype j = nextSignificant();
        return j < sql_.size() && sql_.at(j) == c;
    }

    QString nextWord() const
    {
        // Returns an empty text when the next character is not a word character, as a quote or
        // '('.
        qsizetype j = nextSignificant();
        const qsizetype start = j;
        while (j < sql_.size() && IsWordPart(sql_.at(j)))
            ++j;
        return sql_.mid(start, j - start);
    }

    bool nextWordIs(const char* name) const { return IsWord(nextWord(), name); }

    // Whether the subquery just closed is followed by its name.
    bool named() const
    {
        // After a closed subquery, a quoted name, AS, or any word outside EndsTableReference
        // counts as a name: ) t and ) AS t are named; ) WHERE, a comma, ';' or the end of the text
        // are not.
        const qsizetype j = nextSignificant();
        if (j >= sql_.size()) return false;
        if (sql_.at(j) == QLatin1Char('"')) return true;
        if (!IsWordStart(sql_.at(j))) return false;
        const QString w = nextWord();
        return IsWord(w, "AS") || !EndsTableReference(w);
    }

    // Refers to the caller's text, which must outlive the translator; TranslateWords builds one,
    // runs it and returns at once.
    const QString& sql_;
    QString out_;
    // Every branch of run() moves this forward by at least one character, so the scan always ends.
    qsizetype i_ = 0;
    bool lastWordOpensTable_ = false;
    // One entry per open parenthesis, true when it opened a FROM subquery; the size is the current
    // nesting depth.
    std::vector<bool> parens_;
    // Open ORDER BY clauses, innermost last, since nested subqueries may each have one.
    std::vector<OrderBy> orders_;
    QString previousWord_;
    int subqueries_ = 0;
};

QString TranslateWords(const QString& sql)
{
    return WordTranslator(sql).run();
}

// The layout number of the database: SQLite keeps it in the file's header, the server in a table.
constexpr char kLayoutTable[] = "kelvada_layout";

QString TranslateWholeStatement(const QString& sql, bool& translated)
{
    static const RE beginImmediate(QStringLiteral("^\\s*BEGIN\\s+IMMEDIATE(\\s+TRANSACTION)?\\s*;?\\s*$"),
                                   RE::CaseInsensitiveOption);
    static const RE readLayout(QStringLiteral("^\\s*PRAGMA\\s+(main\\.)?user_version\\s*;?\\s*$"),
                               RE::CaseInsensitiveOption);
    static const RE writeLayout(QStringLiteral("^\\s*PRAGMA\\s+(main\\.)?user_version\\s*=\\s*(\\d+)\\s*;?\\s*$"),
                                RE::CaseInsensitiveOption);
    translated = true;
    if (beginImmediate.match(sql).hasMatch()) return QStringLiteral("BEGIN");
    if (readLayout.match(sql).hasMatch())
        return QStringLiteral("SELECT version AS user_version FROM %1").arg(QLatin1String(kLayoutTable));
    const QRegularExpressionMatch write = writeLayout.match(sql);
    if (write.hasMatch())
        return QStringLiteral("UPDATE %1 SET version = %2").arg(QLatin1String(kLayoutTable), write.captured(2));
    // SQLite drops a table that views still name (they fail when next read); so does the server, with
    // the views. A trigger goes with the function that holds its statements.
    static const RE dropTable(QStringLiteral("^\\s*DROP\\s+TABLE\\s+((?:IF\\s+EXISTS\\s+)?\\w+)\\s*;?\\s*$"),
                              RE::CaseInsensitiveOption);
    static const RE dropTrigger(QStringLiteral("^\\s*DROP\\s+TRIGGER\\s+((?:IF\\s+EXISTS\\s+)?)(\\w+)\\s*;?\\s*$"),
                                RE::CaseInsensitiveOption);
    const QRegularExpressionMatch table = dropTable.match(sql);
    // DROP TABLE IF EXISTS x becomes DROP TABLE IF EXISTS x CASCADE, so views that name x go with
    // it.
    if (table.hasMatch()) return QStringLiteral("DROP TABLE %1 CASCADE").arg(table.captured(1));
    const QRegularExpressionMatch trigger = dropTrigger.match(sql);
    // DROP TRIGGER t becomes DROP FUNCTION t_fn() CASCADE, and a leading IF EXISTS is kept; the
    // trigger ServerTriggers made depends on that function and is dropped with it.
    if (trigger.hasMatch())
        return QStringLiteral("DROP FUNCTION %1%2_fn() CASCADE").arg(trigger.captured(1), trigger.captured(2));
    translated = false;
    return sql;
}

QString WithoutComments(const QString& text)
{
    QString out = text;
    // Removes each comment to its line end before the schema's regex passes, so commented text is
    // never matched as a definition.
    out.replace(RE(QStringLiteral("--[^\\n]*")), QString());
    return out;
}

// SQLite enforces no foreign keys under its default settings, so the rows the program keeps may name
// a parent that is gone; the server must take them as they are.
QString WithoutForeignKeys(const QString& text)
{
    QString out = text;
    // pid INTEGER REFERENCES proj(azon) becomes pid INTEGER; only this column form, naming one
    // column in parentheses, is matched.
    out.replace(RE(QStringLiteral("\\s+REFERENCES\\s+\\w+\\s*\\(\\s*\\w+\\s*\\)"), RE::CaseInsensitiveOption),
                QString());
    return out;
}

QString ServerColumnTypes(const QString& text)
{
    QString out = text;
    // AUTOINCREMENT keys are replaced first, because after the plain INTEGER pass this pattern
    // could no longer match.
    out.replace(RE(QStringLiteral("\\bINTEGER\\s+PRIMARY\\s+KEY\\s+AUTOINCREMENT\\b"), RE::CaseInsensitiveOption),
                QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    // SQLite's integers are 64 bits wide.
    out.replace(RE(QStringLiteral("\\bINTEGER\\b(?!\\s+GENERATED)"), RE::CaseInsensitiveOption),
                QStringLiteral("BIGINT"));
    out.replace(RE(QStringLiteral("\\bREAL\\b"), RE::CaseInsensitiveOption), QStringLiteral("DOUBLE PRECISION"));
    // VARCHAR(n) becomes TEXT, so the server takes a longer value as SQLite does.
    out.replace(RE(QStringLiteral("\\bVARCHAR\\s*\\(\\s*\\d+\\s*\\)"), RE::CaseInsensitiveOption),
                QStringLiteral("TEXT"));
    return out;
}

QString WithRowIdColumns(const QString& text)
{
    // Matches each CREATE TABLE up to a ')' and ';' that begin a new line; a table whose closing
    // parenthesis shares a line with its columns is left as it is. Group 2 is the name and group 3
    // the columns.
    static const RE table(QStringLiteral("(CREATE\\s+TABLE\\s+(\\w+)\\s*\\()(.*?)(\\n\\s*\\)\\s*;)"),
                          RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption);
    QString out;
    qsizetype last = 0;
    for (auto it = table.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += m.captured(1) + m.captured(3);
        // For HasRowIdColumn's tables a rowid column goes after the last column, and the server
        // numbers it in the order rows are inserted.
        if (HasRowIdColumn(m.captured(2))) out += QStringLiteral(",\n  rowid BIGINT GENERATED BY DEFAULT AS IDENTITY");
        out += m.captured(4);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

// SQLite's RAISE in a trigger's statements as the server's: an error, or the row left alone.
QString ServerRaise(const QString& body)
{
    static const RE raise(
        QStringLiteral("SELECT\\s+RAISE\\s*\\(\\s*(?:ABORT|FAIL|ROLLBACK)\\s*,\\s*('(?:[^']|'')*')\\s*\\)"),
        RE::CaseInsensitiveOption);
    static const RE ignore(QStringLiteral("SELECT\\s+RAISE\\s*\\(\\s*IGNORE\\s*\\)"), RE::CaseInsensitiveOption);
    QString out = body;
    // SELECT RAISE(ABORT, 'Bad row') becomes RAISE EXCEPTION '%', 'Bad row'; the message is passed
    // as an argument, so a '%' inside it is not read as a placeholder.
    out.replace(raise, QStringLiteral("RAISE EXCEPTION '%', \\1"));
    // RAISE(IGNORE) becomes RETURN NULL, which in a BEFORE row trigger skips that row's change.
    out.replace(ignore, QStringLiteral("RETURN NULL"));
    return out;
}

// A trigger's statements run in a trigger function of the server; its WHEN condition (which may
// hold a subquery, as SQLite allows) is the function's first test.
QString ServerTriggers(const QString& text)
{
    // Groups: 1 the name, 2 the timing, 3 the event with any UPDATE OF column list, 4 the table, 5
    // the WHEN condition, 6 the statements between BEGIN and END.
    static const RE trigger(
        QStringLiteral(
            "CREATE\\s+TRIGGER\\s+(\\w+)\\s+(BEFORE|AFTER)\\s+(INSERT|DELETE|UPDATE(?:\\s+OF\\s+[\\w\\s,]+?)?)"
            "\\s+ON\\s+(\\w+)(?:\\s+FOR\\s+EACH\\s+ROW)?(?:\\s+WHEN\\s+(.*?))?\\s+BEGIN\\b(.*?)\\bEND\\s*(?:;|$)"),
        RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption);
    QString out;
    qsizetype last = 0;
    for (auto it = trigger.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        // A DELETE trigger has no NEW row, so its function returns OLD; the others return NEW,
        // which lets a BEFORE trigger's change go ahead unaltered.
        const QString row = m.captured(3).startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive)
                                ? QStringLiteral("OLD")
                                : QStringLiteral("NEW");
        // A NULL condition counts as false, as in SQLite's WHEN: the function then returns the row
        // without running the statements.
        const QString condition =
            m.captured(5).isEmpty()
                ? QString()
                : QStringLiteral("\n  IF NOT coalesce((%1), false) THEN RETURN %2; END IF;").arg(m.captured(5), row);
        // Dollar quoting with the kelvada tag keeps the body's single quotes as they are. The
        // multi-argument arg() fills every placeholder in one pass, so a %1 inside the body is not
        // replaced again.
        out +=
            QStringLiteral("CREATE OR REPLACE FUNCTION %1_fn() RETURNS trigger LANGUAGE plpgsql AS $kelvada$\nBEGIN%2"
                           "%3\n  RETURN %4;\nEND\n$kelvada$;\n")
                .arg(name, condition, ServerRaise(m.captured(6)), row);
        // CREATE TRIGGER t1 AFTER DELETE ON x BEGIN ... END; becomes a function t1_fn() ending in
        // RETURN OLD, followed by CREATE TRIGGER t1 AFTER DELETE ON x FOR EACH ROW EXECUTE
        // FUNCTION t1_fn();.
        out += QStringLiteral("CREATE TRIGGER %1 %2 %3 ON %4 FOR EACH ROW EXECUTE FUNCTION %1_fn();")
                   .arg(name, m.captured(2), m.captured(3), m.captured(4));
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

QString ServerLayout(const QString& text)
{
    QString out = text;
    out.replace(RE(QStringLiteral("PRAGMA\\s+user_version\\s*=\\s*(\\d+)\\s*;"), RE::CaseInsensitiveOption),
                QStringLiteral("CREATE TABLE %1 (version INTEGER NOT NULL);\nINSERT INTO %1 VALUES (\\1);")
                    .arg(QLatin1String(kLayoutTable)));
    return out;
}

// SQLite's functions that the server lacks: ROUND of a real to n decimals (half away from zero on its
// decimal digits; the server rounds only numeric values), like(pattern, text), group_concat (reals
// in SQLite's text: fifteen digits, a whole number with ".0"; booleans as 1 and 0; as the values read
// through libpq) and typeof (SQLite's names of the kinds of values).
constexpr char kSQLiteFunctions[] =
    "CREATE FUNCTION round(double precision, bigint) RETURNS double precision LANGUAGE sql IMMUTABLE\n"
    "  AS 'SELECT round($1::numeric, greatest($2, 0)::integer)::double precision';\n"
    "CREATE FUNCTION sqlite_like(text, text) RETURNS boolean LANGUAGE sql IMMUTABLE AS 'SELECT $2 ILIKE $1';\n"
    "CREATE FUNCTION sqlite_real_text(double precision) RETURNS text LANGUAGE sql IMMUTABLE\n"
    "  SET extra_float_digits = 0 AS $kelvada$\n"
    "  SELECT CASE WHEN t ~ '^-?[0-9]+$' THEN t || '.0' WHEN t ~ '^-?[0-9]+e' THEN replace(t, 'e', '.0e') ELSE t END\n"
    "  FROM (SELECT $1::text AS t) AS v\n"
    "$kelvada$;\n"
    // One function for every kind: overloads would take whole numbers for reals (an implicit cast).
    "CREATE FUNCTION sqlite_text(anyelement) RETURNS text LANGUAGE sql IMMUTABLE AS $kelvada$\n"
    "  SELECT CASE WHEN pg_typeof($1) IN ('real'::regtype, 'double precision'::regtype)\n"
    "      THEN sqlite_real_text($1::text::double precision)\n"
    "    WHEN pg_typeof($1) = 'boolean'::regtype THEN CASE WHEN $1::text = 'true' THEN '1' ELSE '0' END\n"
    "    ELSE $1::text END\n"
    "$kelvada$;\n"
    "CREATE FUNCTION sqlite_concat(text, anyelement, text) RETURNS text LANGUAGE sql IMMUTABLE\n"
    "  AS 'SELECT CASE WHEN $2 IS NULL THEN $1 WHEN $1 IS NULL THEN sqlite_text($2) ELSE $1 || $3 || "
    "sqlite_text($2) END';\n"
    "CREATE FUNCTION sqlite_concat(text, anyelement) RETURNS text LANGUAGE sql IMMUTABLE\n"
    "  AS 'SELECT sqlite_concat($1, $2, '','')';\n"
    "CREATE AGGREGATE group_concat(anyelement, text) (SFUNC = sqlite_concat, STYPE = text);\n"
    "CREATE AGGREGATE group_concat(anyelement) (SFUNC = sqlite_concat, STYPE = text);\n"
    "CREATE FUNCTION typeof(anyelement) RETURNS text LANGUAGE sql IMMUTABLE AS $kelvada$\n"
    "  SELECT CASE WHEN $1 IS NULL THEN 'null'\n"
    "    WHEN pg_typeof($1) IN ('smallint'::regtype, 'integer'::regtype, 'bigint'::regtype) THEN 'integer'\n"
    "    WHEN pg_typeof($1) IN ('real'::regtype, 'double precision'::regtype) THEN 'real'\n"
    "    WHEN pg_typeof($1) = 'numeric'::regtype THEN\n"
    "      CASE WHEN $1::text ~ '^-?[0-9]+$' THEN 'integer' ELSE 'real' END\n"
    "    WHEN pg_typeof($1) = 'bytea'::regtype THEN 'blob' ELSE 'text' END\n"
    "$kelvada$;\n";

} // namespace

// The patterns are anchored at the start of the text only, so a text is routed by its first
// statement. A CREATE TRIGGER text also gets the word pass for the trigger's statements. A CREATE
// or ALTER TABLE text has its foreign keys removed and its types mapped before the word pass.
QString PostgresStatement(const QString& sql)
{
    static const RE createTrigger(QStringLiteral("^\\s*CREATE\\s+TRIGGER\\b"), RE::CaseInsensitiveOption);
    if (sql.contains(createTrigger)) return TranslateWords(ServerTriggers(sql));
    // A migration's new tables and columns take the types the schema's take on the server.
    static const RE defineTable(QStringLiteral("^\\s*(CREATE|ALTER)\\s+TABLE\\b"), RE::CaseInsensitiveOption);
    if (sql.contains(defineTable)) return TranslateWords(ServerColumnTypes(WithoutForeignKeys(sql)));
    bool translated = false;
    const QString whole = TranslateWholeStatement(sql, translated);
    // A statement replaced whole is already in the server's words and skips the word pass.
    return translated ? whole : TranslateWords(sql);
}

// Compared without regard to case, so ELEM and elem both count.
bool HasRowIdColumn(const QString& table)
{
    return table.compare(QLatin1String("elem"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("ar"), Qt::CaseInsensitive) == 0;
}

QString PostgresSchema(const QString& sqliteSchema)
{
    // Comments go first, so no later pass matches commented text; the trigger, foreign key, type,
    // rowid and layout passes then rewrite the same text one after another.
    QString text = WithoutComments(sqliteSchema);
    text = ServerTriggers(text);
    text = WithoutForeignKeys(text);
    text = ServerColumnTypes(text);
    text = WithRowIdColumns(text);
    text = ServerLayout(text);
    // The functions are kept out of the word pass, being already in the server's words, and come
    // first, before any view or trigger that calls them.
    return QString::fromLatin1(kSQLiteFunctions) + TranslateWords(text);
}

} // namespace kelvada
