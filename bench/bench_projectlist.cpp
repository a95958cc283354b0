// Figures for listing many projects: the filtered query and the natural ordering of the names, as
// start-up and the project filter run them.

#include "db/access.h"
#include "db/noderecords.h"
#include "projects/naturalcompare.h"
#include "shell/prompter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Prompter that prints errors to stderr, ignores warnings and information, and answers yes to
// every question.
class QuietPrompter : public kelvada::Prompter {
public:
    void error(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void warning(const QString&) override {}
    void information(const QString&) override {}
    bool askYesNo(const QString&, kelvada::Answer) override { return true; }
    kelvada::Answer askYesNoCancel(const QString&) override { return kelvada::Answer::Yes; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool inputPassword(const QString&, const QString&, QString&) override { return false; }
    void beep() override {}
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The database is a new file in the temporary directory holding only the projekt table the
    // query reads.
    kelvada::Dataset ds;
    ds.setDatabaseName(dir.path() + QStringLiteral("/bench.sdb"));
    ds.execSQL(QStringLiteral("CREATE TABLE projekt (azon INTEGER PRIMARY KEY, megnev TEXT)"));
    QuietPrompter prompter;
    for (const int count : {1000, 10000, 50000}) {
        // Rows from the previous size are deleted first, so each size lists exactly count
        // projects.
        ds.execSQL(QStringLiteral("DELETE FROM projekt"));
        // The inserts run inside one explicit transaction.
        ds.execSQL(QStringLiteral("BEGIN"));
        // Names alternate between "beta" for even i and "Alpha" for odd i. Since 7919 shares no
        // factor with 1000, 10000 or 50000, the numbers are a shuffled permutation of 0 … count −
        // 1. For count 1000, i = 1 gives 919 and i = 2 gives 838.
        for (int i = 0; i < count; ++i)
            ds.execSQL(QStringLiteral("INSERT INTO projekt (megnev) VALUES ('%1 Road MH%2')")
                           .arg(i % 2 ? QStringLiteral("Alpha") : QStringLiteral("beta"))
                           .arg((i * 7919) % count));
        ds.execSQL(QStringLiteral("COMMIT"));
        QList<kelvada::TNodeRow> rows;
        QElapsedTimer timer;
        timer.start();
        kelvada::QueryProjects(ds, QStringLiteral("a%"), rows, prompter);
        const qint64 queryMs = timer.elapsed();
        timer.restart();
        // The natural ordering runs after the query and is timed on its own, on the rows the
        // filter returned.
        std::sort(rows.begin(), rows.end(), [](const kelvada::TNodeRow& a, const kelvada::TNodeRow& b) {
            return kelvada::NaturalCompare(a.megnev, b.megnev) < 0;
        });
        const qint64 sortMs = timer.elapsed();
        std::printf("%6d projects: filter a%% lists %6lld in %4lld ms, natural sort %4lld ms\n", count,
                    static_cast<long long>(rows.size()), static_cast<long long>(queryMs),
                    static_cast<long long>(sortMs));
    }
    return 0;
}
