#include "db/pgconnection.h"

#include "db/serverlogin.h"

#include <QRegularExpression>

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace kelvada {

namespace {

// The type oids of the server's built-in types that the program reads (pg_type.dat).
constexpr Oid kBoolOid = 16;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kOidOid = 26;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kNumericOid = 1700;
constexpr Oid kByteaOid = 17;

struct ResultClearer {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClearer>;

// The server's notices (an implicit sequence, a rollback outside a transaction) are no failures and
// must not reach the user's terminal.
void IgnoreNotice(void*, const char*) {}

// SQLite's reading of a text as a whole number: the digits at its start, 0 when there are none.
qint64 LeadingInteger(const QByteArray& text)
{
    char* end = nullptr;
    const long long value = std::strtoll(text.constData(), &end, 10);
    return end == text.constData() ? 0 : static_cast<qint64>(value);
}

// SQLite's reading of a text as a real: the number at its start, 0 when there is none.
double LeadingReal(const QByteArray& text)
{
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty()) return 0;
    const char first = trimmed.at(0);
    if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '-' || first == '+' || first == '.')) return 0;
    char* end = nullptr;
    const double value = std::strtod(trimmed.constData(), &end);
    return end == trimmed.constData() ? 0 : value;
}

qint64 TruncatedInteger(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= 9.2233720368547758e18) return std::numeric_limits<qint64>::max();
    if (value <= -9.2233720368547758e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

void SetInteger(ResultCell& cell, qint64 value, const QString& text)
{
    cell.type = FieldType::Integer;
    cell.integer = value;
    cell.real = static_cast<double>(value);
    cell.text = text;
}

void SetReal(ResultCell& cell, double value)
{
    cell.type = FieldType::Float;
    cell.real = value;
    cell.integer = TruncatedInteger(value);
    cell.text = SQLiteRealText(value);
}

double ServerReal(const QByteArray& text)
{
    if (text == "Infinity") return std::numeric_limits<double>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    return std::strtod(text.constData(), nullptr);
}

void ReadCell(ResultCell& cell, Oid type, const QByteArray& text)
{
    switch (type) {
    case kBoolOid:
        SetInteger(cell, text == "t" ? 1 : 0, text == "t" ? QStringLiteral("1") : QStringLiteral("0"));
        return;
    case kInt2Oid:
    case kInt4Oid:
    case kInt8Oid:
    case kOidOid:
        SetInteger(cell, LeadingInteger(text), QString::fromLatin1(text));
        return;
    case kFloat4Oid:
    case kFloat8Oid:
        SetReal(cell, ServerReal(text));
        return;
    case kNumericOid: {
        // A sum of whole numbers is numeric on the server and a whole number in SQLite.
        bool whole = false;
        const qint64 value = text.toLongLong(&whole);
        if (whole)
            SetInteger(cell, value, QString::fromLatin1(text));
        else
            SetReal(cell, ServerReal(text));
        return;
    }
    case kByteaOid:
        cell.type = FieldType::Blob;
        break;
    default:
        cell.type = FieldType::Text;
        break;
    }
    cell.text = QString::fromUtf8(text);
    cell.integer = LeadingInteger(text);
    cell.real = LeadingReal(text);
}

// Whether the text holds more than one statement (a semicolon outside quotes before its end).
bool HoldsSeveralStatements(const QString& sql)
{
    QChar quote;
    const QString text = sql.trimmed();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';') && i + 1 < text.size()) {
            return true;
        }
    }
    return false;
}

} // namespace

void PgConnection::Closer::operator()(pg_conn* conn) const
{
    PQfinish(conn);
}

PgConnection::PgConnection(const QString& uri, int lockTimeoutMs)
{
    // A password the user typed in this run goes as a parameter of its own, never into the URI.
    const std::optional<QString> password = RememberedServerPassword(uri);
    const QByteArray dbname = uri.toUtf8();
    const QByteArray secret = password ? password->toUtf8() : QByteArray();
    const char* const keywords[] = {"dbname", password ? "password" : nullptr, nullptr};
    const char* const values[] = {dbname.constData(), password ? secret.constData() : nullptr, nullptr};
    conn_.reset(PQconnectdbParams(keywords, values, 1));
    if (!conn_) {
        errorText_ = QStringLiteral("08001 - out of memory");
        return;
    }
    PQsetNoticeProcessor(conn_.get(), &IgnoreNotice, nullptr);
    if (PQstatus(conn_.get()) != CONNECTION_OK) {
        errorText_ = QStringLiteral("08001 - ") + ServerMessageLine(PQerrorMessage(conn_.get()));
        return;
    }
    ok_ = setUpSession(lockTimeoutMs);
}

PgConnection::~PgConnection() = default;

bool PgConnection::setUpSession(int lockTimeoutMs)
{
    if (PQsetClientEncoding(conn_.get(), "UTF8") != 0) {
        errorText_ = QStringLiteral("08001 - ") + ServerMessageLine(PQerrorMessage(conn_.get()));
        return false;
    }
    // Texts are quoted by doubling single quotes only, so a backslash must stay a backslash; a lock
    // is waited for as long as SQLite waits for one (0 would mean forever on the server).
    return exec(
        QStringLiteral("SET standard_conforming_strings = on; SET lock_timeout = %1").arg(std::max(1, lockTimeoutMs)));
}

bool PgConnection::broken() const
{
    return !conn_ || PQstatus(conn_.get()) != CONNECTION_OK;
}

bool PgConnection::inTransaction() const
{
    if (!conn_) return false;
    const PGTransactionStatusType status = PQtransactionStatus(conn_.get());
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

bool PgConnection::query(const QString& sql, ResultSet& result)
{
    result.clear();
    return run(sql, &result);
}

bool PgConnection::exec(const QString& sql)
{
    return run(sql, nullptr);
}

void PgConnection::loadKeyedTables()
{
    ResultSet tables;
    // Asked again at the next insert should it fail (the insert then fails the same way).
    if (!run(QStringLiteral("SELECT table_name FROM information_schema.columns WHERE table_schema = current_schema() "
                            "AND column_name = 'azon' AND (is_identity = 'YES' OR column_default LIKE 'nextval(%')"),
             &tables))
        return;
    keyedTablesLoaded_ = true;
    for (const auto& row : tables.rows)
        keyedTables_.insert(row.front().text.toLower());
}

// SQLite tells the key of the last row inserted; the server returns it when asked, so an insert
// into a table whose key the server numbers asks for it.
QString PgConnection::withReturnedKey(const QString& sql, bool& returnsKey)
{
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+\"?([A-Za-z_][A-Za-z0-9_]*)\"?"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    returnsKey = false;
    const QRegularExpressionMatch match = insert.match(sql);
    if (!match.hasMatch() || sql.contains(returning) || HoldsSeveralStatements(sql)) return sql;
    if (!keyedTablesLoaded_) loadKeyedTables();
    if (!keyedTables_.contains(match.captured(1).toLower())) return sql;
    returnsKey = true;
    QString text = sql.trimmed();
    if (text.endsWith(QLatin1Char(';'))) text.chop(1);
    return text + QStringLiteral(" RETURNING azon");
}

bool PgConnection::run(const QString& sql, ResultSet* result)
{
    if (broken()) {
        errorText_ =
            QStringLiteral("08006 - ") + ServerMessageLine(conn_ ? PQerrorMessage(conn_.get()) : "no connection");
        return false;
    }
    bool returnsKey = false;
    const QString text = result ? sql : withReturnedKey(sql, returnsKey);
    const Result res(PQexec(conn_.get(), text.toUtf8().constData()));
    const ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
        const char* state = res ? PQresultErrorField(res.get(), PG_DIAG_SQLSTATE) : nullptr;
        const char* message = res ? PQresultErrorField(res.get(), PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        // A lost connection has no state of the server's: the client names the failure.
        const QString code = state ? QString::fromLatin1(state) : QStringLiteral("08006");
        errorText_ = code + QStringLiteral(" - ") + ServerMessageLine(message ? message : PQerrorMessage(conn_.get()));
        return false;
    }
    changes_ = QByteArray(PQcmdTuples(res.get())).toInt();
    const int rows = PQntuples(res.get());
    if (returnsKey && rows > 0) lastInsertRowId_ = QByteArray(PQgetvalue(res.get(), rows - 1, 0)).toLongLong();
    if (!result) return true;
    const int columns = PQnfields(res.get());
    for (int c = 0; c < columns; ++c)
        result->columns << QString::fromUtf8(PQfname(res.get(), c));
    result->rows.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        std::vector<ResultCell> row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(res.get(), r, c)) continue;
            const QByteArray value(PQgetvalue(res.get(), r, c), PQgetlength(res.get(), r, c));
            ReadCell(row[static_cast<size_t>(c)], PQftype(res.get(), c), value);
        }
        result->rows.push_back(std::move(row));
    }
    return true;
}

bool IsServerBusyState(const QString& sqlState)
{
    return sqlState == QLatin1String("55P03") || sqlState == QLatin1String("40001") ||
           sqlState == QLatin1String("40P01");
}

bool IsServerConnectionState(const QString& sqlState)
{
    // Class 08, and the server shutting down or starting (its administrator, a crash, a restart).
    return sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") ||
           sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03");
}

QString ServerErrorState(const QString& errorText)
{
    static const QRegularExpression state(QStringLiteral("^([0-9A-Z]{5}) - "));
    const QRegularExpressionMatch match = state.match(errorText);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString SQLiteRealText(double value)
{
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    if (std::isnan(value)) return {};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    QString text = QString::fromLatin1(buffer);
    if (text.contains(QLatin1Char('.'))) return text;
    const qsizetype exponent = text.indexOf(QLatin1Char('e'));
    if (exponent < 0) return text + QStringLiteral(".0");
    return text.insert(exponent, QStringLiteral(".0"));
}

QString ServerMessageLine(const char* message)
{
    return QString::fromUtf8(message).trimmed().replace(QRegularExpression(QStringLiteral("\\s*\\n\\s*")),
                                                        QStringLiteral(" "));
}

} // namespace kelvada
