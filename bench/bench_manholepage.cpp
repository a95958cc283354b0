// Measures the manhole page offscreen on the delivered catalogue: loading a stored manhole into the
// page (QueryManhole with every list it refills) and saving it with a changed level difference
// (check, generation, one transaction), as moving through a section with the arrow keys and saving
// would. Prints the time per operation and the SQL statements each runs; asserts nothing. With
// --server the same database is copied into a throwaway cluster's database and the window's datasets
// read and write that one once the window has started (the window itself opens only the file).
// Usage: bench_manholepage [pelkom.sdb] [repetitions] [--server]

#include "db/access.h"
#include "db/copydatabase.h"
#include "servercluster.h"
#include "shell/appsettings.h"
#include "shell/prompter.h"
#include "shell/resources.h"
#include "ui/app/mainwindow.h"
#include "ui/app/navtree.h"
#include "ui/common/navnodes.h"
#include "ui/manhole/manholepage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

using namespace kelvada;
using namespace kelvada::ui;

namespace {

class QuietPrompter final : public Prompter {
public:
    void error(const QString& text) override { QTextStream(stderr) << "error: " << text << "\n"; }
    void warning(const QString&) override {}
    void information(const QString&) override {}
    bool askYesNo(const QString&, Answer) override { return true; }
    Answer askYesNoCancel(const QString&) override { return Answer::Yes; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool inputPassword(const QString&, const QString&, QString&) override { return false; }
    void beep() override {}
};

quint64 Statements(Datasets& d)
{
    return d.dsCom.statementCount() + d.dsQry.statementCount() + d.dsCom2.statementCount() + d.dsCom3.statementCount() +
           d.dsExt.statementCount();
}

struct Figures {
    std::vector<double> ms;
    quint64 statements = 0;
};

void Print(QTextStream& out, const char* name, Figures& f)
{
    std::sort(f.ms.begin(), f.ms.end());
    double sum = 0;
    for (double v : f.ms)
        sum += v;
    const double mean = sum / static_cast<double>(f.ms.size());
    out << QStringLiteral("%1  mean %2 ms  median %3 ms  max %4 ms  %5 statements each\n")
               .arg(QString::fromLatin1(name), -30)
               .arg(mean, 0, 'f', 2)
               .arg(f.ms[f.ms.size() / 2], 0, 'f', 2)
               .arg(f.ms.back(), 0, 'f', 2)
               .arg(f.statements / f.ms.size());
}

// A stored manhole of system 100 with three connectors, written as the page writes it.
const char* kSetup[] = {
    "INSERT INTO projekt (azon, megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod) VALUES (1, 'Bench', "
    "'N', 'TORVA', 'HUF', 1, 'HUF')",
    "INSERT INTO szakasz (projektazon, azon, megnev, sulykorlat, hagcsodb, glettdbz, hagcso) VALUES (1, 1, 'S1', 4095, "
    "0, 0, 'N')",
    "INSERT INTO akna (projektazon, szakaszazon, azon, megnev, bszint, fszint, szintkul, effszintkul, rendszer, "
    "falvtg, "
    "fenekelemnelkul, monolitfenekmagassag, kunet, illesztes, alsoreszmag, gumigyurudb, iszapfogo, GUMIGYURUAUTOKALK, "
    "hagcso, megj) VALUES (1, 1, 1, 'MH1', 105.30, 102.85, 2450, 2450, '100', 90, 'N', 0, 'N', 'C', 0, 0, 'N', 'N', "
    "'N', '')",
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitResources();
    QTextStream out(stdout);
    QStringList args = QCoreApplication::arguments();
    const bool onServer = args.removeAll(QStringLiteral("--server")) > 0;
    const QString source = args.size() > 1
                               ? QFileInfo(args[1]).absoluteFilePath()
                               : QCoreApplication::applicationDirPath() + QStringLiteral("/../data/pelkom.sdb");
    const int repetitions = args.size() > 2 ? std::max(1, args[2].toInt()) : 100;
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    if (!QFile::copy(source, QStringLiteral("pelkom.sdb"))) {
        QTextStream(stderr) << "cannot copy " << source << "\n";
        return 1;
    }
    QFile::setPermissions(QStringLiteral("pelkom.sdb"), QFile::ReadOwner | QFile::WriteOwner);
    {
        Dataset ds;
        ds.setDatabaseName(QStringLiteral("pelkom.sdb"));
        for (const char* sql : kSetup)
            ds.execSQL(QString::fromLatin1(sql));
    }
    QString server;
    if (onServer) {
        server = kelvada::test::ServerCluster::instance().createDatabase();
        Dataset from;
        from.setDatabaseName(QStringLiteral("pelkom.sdb"));
        Dataset to;
        to.setDatabaseName(server);
        CopyDatabase(from, to);
    }
    AppSettings().ConfirmSave = false;
    QuietPrompter prompter;
    TfMain window(prompter);
    if (!window.FormCreate()) return 1;
    // The catalogue lists the window read from the file are the server copy's, row for row.
    if (onServer) window.datasets().setDatabaseFile(server);
    window.resize(1280, 800);
    window.show();
    window.tnPrj->setExpanded(true);
    window.tnPrj->child(0)->setExpanded(true);
    QTreeWidgetItem* section = window.tnPrj->child(0)->child(0);
    section->setExpanded(true);
    QTreeWidgetItem* manhole = section->child(0);
    TManholePage& page = window.manholePage();

    // Give the stored manhole its stack and connectors through the page once.
    window.nav().SelectNode(manhole);
    page.cbMnhCoverModule->setCurrentIndex(page.cbMnhCoverModule->findText(QStringLiteral("AF D400-625")));
    page.cbMnhCoverModuleExit();
    const char* connectors[] = {"CSE KG315", "CSE KG200", "CSE KG160"};
    const char* angles[] = {"0", "90", "270"};
    for (std::size_t row = 0; row < 3; ++row) {
        page.cbMnhPCUType[row]->setCurrentIndex(page.cbMnhPCUType[row]->findText(QString::fromLatin1(connectors[row])));
        page.MnhPCUParFieldExit(page.cbMnhPCUType[row]);
        page.eMnhPCUAngle[row]->setText(QString::fromLatin1(angles[row]));
    }
    if (!page.SaveManhole(manhole)) return 1;
    window.nav().SelectNode(manhole);

    Figures load, save;
    Datasets& datasets = window.datasets();
    for (int i = 0; i < repetitions; ++i) {
        window.nav().SelectNode(section);
        const quint64 before = Statements(datasets);
        QElapsedTimer timer;
        timer.start();
        window.nav().SelectNode(manhole);
        load.ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        load.statements += Statements(datasets) - before;
    }
    for (int i = 0; i < repetitions; ++i) {
        page.eMnhLevelDiff->setText(i % 2 ? QStringLiteral("245") : QStringLiteral("300"));
        page.MnhGenParFieldExit(page.eMnhLevelDiff);
        const quint64 before = Statements(datasets);
        QElapsedTimer timer;
        timer.start();
        if (!page.SaveManhole(manhole)) return 1;
        save.ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        save.statements += Statements(datasets) - before;
        window.nav().SelectNode(manhole);
    }
    out << "Manhole page on " << (onServer ? QStringLiteral("a server copy of ") : QString()) << source << ", "
        << repetitions << " repetitions\n";
    Print(out, "load (QueryManhole)", load);
    Print(out, "save, changed level difference", save);
    return 0;
}
