// The module model: factory, copies, equality, ordering, merging and display codes.

#include "manhole/module.h"
#include "shell/resstrings.h"

#include <QTest>

using namespace kelvada;

namespace {

// Make builds the module through the factory and sets the height only on main and cover modules,
// so any other kind drops it. The type must be one CreateModule accepts, because the result is
// dereferenced unchecked.
std::unique_ptr<TModule> Make(const QString& type, const QString& code, int height = 0)
{
    auto m = CreateModule(type);
    m->Code = code;
    if (auto* main = dynamic_cast<TMainModule*>(m.get())) main->Height = height;
    if (auto* cover = dynamic_cast<TCoverModule*>(m.get())) cover->Height = height;
    return m;
}

// Each module is shown as type code, code, "x" and count, separated by spaces: "AGYAx3" is type
// AGY, code A, count 3.
QString Codes(const TModuleList& list)
{
    QStringList parts;
    for (const auto& m : list)
        parts << QStringLiteral("%1%2x%3").arg(m->TypeCode(), m->Code).arg(m->Count);
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestModule : public QObject {
    Q_OBJECT

private slots:
    // Resetting after each test function stops a resource string set in one test from changing
    // display codes in the next.
    void cleanup() { ResetResStrings(); }

    void createModule_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("created");
        // Each listed type is created and reports itself as its TypeCode; "EGY" and the empty type
        // yield no module.
        for (const char* t : {"AF", "AFEF", "SZGY", "ASZ", "AGY", "AFE", "CSE", "AFLY"})
            QTest::newRow(t) << t << true;
        QTest::newRow("EGY") << "EGY" << false;
        QTest::newRow("empty") << "" << false;
    }
    void createModule()
    {
        QFETCH(QString, type);
        QFETCH(bool, created);
        const auto m = CreateModule(type);
        QCOMPARE(bool(m), created);
        if (m) QCOMPARE(m->TypeCode(), type);
    }

    void assignCopiesFieldsOfTheKind()
    {
        TPCUModule pcu;
        pcu.ID = 7;
        pcu.Code = QStringLiteral("K300");
        pcu.DisplayTypeCode = QStringLiteral("CSE");
        pcu.LowerDiameter = pcu.UpperDiameter = 300;
        pcu.FallHeight = 40;
        pcu.DirAngle = 90;
        pcu.Count = 3;
        // CopyModule copies the identity and connector fields but not DisplayTypeCode or Count:
        // the copy has an empty display type and count 0, although the source had "CSE" and 3.
        const auto copy = CopyModule(pcu);
        const auto& c = static_cast<const TPCUModule&>(*copy);
        QCOMPARE(c.ID, 7);
        QCOMPARE(c.Code, QStringLiteral("K300"));
        QCOMPARE(c.FallHeight, 40);
        QCOMPARE(c.DirAngle, 90);
        QVERIFY(c.DisplayTypeCode.isEmpty());
        QCOMPARE(c.Count, 0);
        // A shaft assigned from a cover keeps its own height.
        TShaftModule shaft;
        shaft.Height = 500;
        TCoverModule cover;
        cover.Height = 160;
        // Assign from a cover leaves the shaft's height alone, while CreateFrom to a base module
        // cover takes the cover's 160.
        shaft.Assign(cover);
        QCOMPARE(shaft.Height, 500);
        const auto sub = TModule::CreateFrom<TBaseCoverModule>(cover);
        QCOMPARE(sub->Height, 160);
    }

    void isEqual_data()
    {
        QTest::addColumn<int>("case_");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same shaft") << 0 << true;
        QTest::newRow("shaft vs base, same code") << 1 << false;
        QTest::newRow("connectors, other angle") << 2 << false;
        QTest::newRow("connectors, other fall") << 3 << false;
        QTest::newRow("covers, other height") << 4 << false;
        QTest::newRow("cover vs base module cover") << 5 << false;
    }
    void isEqual()
    {
        QFETCH(int, case_);
        std::unique_ptr<TModule> a, b;
        switch (case_) {
        case 0:
            a = Make("AGY", "S");
            b = Make("AGY", "S");
            break;
        case 1:
            a = Make("AGY", "S");
            b = Make("AFE", "S");
            break;
        case 2:
        case 3: {
            auto p = std::make_unique<TPCUModule>();
            auto q = std::make_unique<TPCUModule>();
            p->Code = q->Code = QStringLiteral("K");
            (case_ == 2 ? q->DirAngle : q->FallHeight) = 5;
            a = std::move(p);
            b = std::move(q);
            break;
        }
        case 4:
            a = Make("AF", "MEGRENDELOI", 150);
            b = Make("AF", "MEGRENDELOI", 120);
            break;
        case 5:
            a = Make("AF", "F", 150);
            b = Make("AFEF", "F", 150);
            break;
        }
        // Rows 1 and 5 show that equal codes of different module kinds never compare equal.
        QTEST(a->IsEqual(*b), "equal");
    }

    void mergeModules()
    {
        TModuleList list;
        list.push_back(Make("AGY", "A", 500));
        list.push_back(Make("SZGY", "R", 100));
        list.push_back(Make("AGY", "A", 500));
        list.push_back(Make("AGY", "A", 500));
        // Equal modules are folded into the first, which counts them: three "AGY A" become one
        // with count 3, and a single module gets count 1 (Make leaves it at 0).
        MergeModules(list);
        QCOMPARE(Codes(list), QStringLiteral("AGYAx3 SZGYRx1"));
    }

    void sortByTypeThenHeight()
    {
        TModuleList list;
        for (auto [t, c, h] : {std::tuple{"AFE", "B", 800},
                               {"AGY", "S2", 1000},
                               {"CSE", "K", 0},
                               {"AF", "C", 160},
                               {"AGY", "S1", 250},
                               {"SZGY", "R", 100},
                               {"AFEF", "F", 150},
                               {"ASZ", "T", 600}})
            list.push_back(Make(t, c, h));
        // Types follow a fixed order (AF, SZGY, ASZ, AGY, AFE, CSE, AFEF), and within one type a
        // lower height comes first: S1 at 250 before S2 at 1000.
        SortModulesByType(list);
        QCOMPARE(Codes(list), QStringLiteral("AFCx0 SZGYRx0 ASZTx0 AGYS1x0 AGYS2x0 AFEBx0 CSEKx0 AFEFFx0"));
        // EGY has order 8, and an unknown type gets -1.
        QCOMPARE(TypeOrder(QStringLiteral("EGY")), 8);
        QCOMPARE(TypeOrder(QStringLiteral("XX")), -1);
    }

    void copyModulesAtFront()
    {
        TModuleList dest, source;
        dest.push_back(Make("AFE", "B"));
        source.push_back(Make("AF", "C"));
        source.push_back(Make("ASZ", "T"));
        // With true the source copies go before the existing modules, and with false they go
        // after. The source keeps both of its entries.
        CopyModules(dest, source, true);
        QCOMPARE(Codes(dest), QStringLiteral("AFCx0 ASZTx0 AFEBx0"));
        CopyModules(dest, source, false);
        QCOMPARE(Codes(dest), QStringLiteral("AFCx0 ASZTx0 AFEBx0 AFCx0 ASZTx0"));
        QCOMPARE(source.size(), size_t(2));
    }

    void displayModuleCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("display");
        // Known words after a known type prefix are mapped to display words, and the rest of the
        // code, here the diameter, is kept.
        QTest::newRow("socket with diameter") << "CSE LYUK 300"
                                              << "CSE SOCKET 300";
        QTest::newRow("customer connector") << "CSE HOZOTT 200"
                                            << "CSE CUSTOM 200";
        QTest::newRow("customer cover 48x48, first row wins") << "AF MEGRENDELOI 48x48"
                                                              << "AF CUSTOM 48x48";
        QTest::newRow("hole") << "AFLY LYUK"
                              << "AFLY HOLE";
        QTest::newRow("custom hole") << "AFLY EGYEDI"
                                     << "AFLY CUSTOM";
        QTest::newRow("rubber ring") << "EGY GUMIGYURU"
                                     << "EGY RUBBER RING";
        QTest::newRow("plain code") << "AGY 100/50-90"
                                    << "AGY 100/50-90";
        // Without a type prefix at the very start nothing is mapped: an empty type or "XCSE"
        // leaves the text as it was.
        QTest::newRow("empty display type") << " LYUK 300"
                                            << " LYUK 300";
        QTest::newRow("prefix must start the code") << "XCSE LYUK"
                                                    << "XCSE LYUK";
    }
    void displayModuleCode()
    {
        QFETCH(QString, code);
        QTEST(DisplayModuleCode(code), "display");
    }

    void displayCodeFollowsTheLanguage()
    {
        // Setting the resource string changes the display word, so GetDisplayCode joins
        // DisplayTypeCode and Code and maps them through the current strings.
        SetResString(QStringLiteral("AppConsts"), QStringLiteral("SCapModCode_CSE_LYUK"), QStringLiteral("CSE TOKOS"));
        TPCUModule socket;
        socket.DisplayTypeCode = QStringLiteral("CSE");
        socket.Code = QStringLiteral("LYUK 300");
        QCOMPARE(socket.GetDisplayCode(), QStringLiteral("CSE TOKOS 300"));
    }
};

QTEST_GUILESS_MAIN(TestModule)
#include "tst_module.moc"
