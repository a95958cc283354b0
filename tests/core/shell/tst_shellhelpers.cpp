// Value readers, rounding, text helpers, message formatting and the string table.

#include "shell/exceptions.h"
#include "shell/resources.h"
#include "shell/resstrings.h"
#include "shell/rounding.h"
#include "shell/textformat.h"
#include "shell/texthelpers.h"
#include "shell/valuereaders.h"

#include <QLocale>
#include <QTest>

using namespace kelvada;

namespace {

// The message of the EInvalidValue a reader raises, or "" when it accepts the text.
template <typename Read> QString ReaderMessage(Read read)
{
    // Runs the reader and catches only EInvalidValue, so any other exception escapes and fails the
    // test; an accepted text yields an empty QString, which compares equal to the "" in the data
    // rows.
    try {
        read();
        return {};
    } catch (const EInvalidValue& e) {
        return e.message();
    }
}

// The general refusal text that most refused rows expect, kept in one place so every row compares
// against the same wording.
const QString kInvalid = QStringLiteral("Invalid value.");
// The separate message for a direction angle that is in range but not on the 5-degree grid, so the
// test can tell a step failure from a range failure.
const QString kStep = QStringLiteral("The value of direction angle must be a multiple of 5.");

} // namespace

class TestShellHelpers : public QObject {
    Q_OBJECT

private slots:
    // The value column is checked only for rows whose message is empty; refused rows carry 0 as a
    // placeholder.
    void nonNegInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << "0" << 0 << "";
        QTest::newRow("plain") << "1250" << 1250 << "";
        // The four refused rows cover the sign, empty text, a decimal point and stray letters;
        // each must give the same general message.
        QTest::newRow("negative") << "-1" << 0 << kInvalid;
        QTest::newRow("empty") << "" << 0 << kInvalid;
        QTest::newRow("decimal") << "1.5" << 0 << kInvalid;
        QTest::newRow("letters") << "1a2" << 0 << kInvalid;
    }

    void nonNegInt()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(QString, message);
        // Starting from -1, which no accepted text can produce, means a row expecting 0 passes
        // only if the reader actually assigned its result.
        int read = -1;
        QCOMPARE(ReaderMessage([&] { read = StrToNonNegInt(text); }), message);
        if (message.isEmpty()) QCOMPARE(read, value);
    }

    void dirAngle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowZero");
        QTest::addColumn<QString>("message");
        // 355 is the largest accepted step, while 360 is refused even with zero allowed; 0 depends
        // on allowZero, and 92 lies in range but reports the step message.
        QTest::newRow("355") << "355" << false << "";
        QTest::newRow("360") << "360" << true << kInvalid;
        QTest::newRow("zero allowed") << "0" << true << "";
        QTest::newRow("zero refused") << "0" << false << kInvalid;
        QTest::newRow("not a step") << "92" << true << kStep;
        QTest::newRow("negative") << "-5" << true << kInvalid;
        QTest::newRow("text") << "abc" << true << kInvalid;
    }

    void dirAngle()
    {
        QFETCH(QString, text);
        QFETCH(bool, allowZero);
        QFETCH(QString, message);
        QCOMPARE(ReaderMessage([&] { StrToDirAngle(text, allowZero); }), message);
    }

    void nonNegFloatReadsTheLocale()
    {
        // The default-constructed QLocale is the current default, so it is captured here and set
        // back at the end.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
        // Hungarian uses a comma as the decimal separator, so "1,25" reading as 1.25 shows the
        // reader follows the default locale; the second argument decides whether 0 is accepted,
        // and a negative value is refused either way.
        QCOMPARE(StrToNonNegFloat(QStringLiteral("1,25"), false), 1.25);
        QCOMPARE(ReaderMessage([] { StrToNonNegFloat(QStringLiteral("0"), false); }), kInvalid);
        QCOMPARE(ReaderMessage([] { StrToNonNegFloat(QStringLiteral("0"), true); }), QString());
        QCOMPARE(ReaderMessage([] { StrToNonNegFloat(QStringLiteral("-1"), true); }), kInvalid);
        QLocale::setDefault(saved);
    }

    void roundingIsHalfUp_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("rounded");
        // 2.5 goes to 3 but -2.5 goes to -2, so halves move towards positive infinity rather than
        // away from zero.
        QTest::newRow("2.5") << 2.5 << 0 << 3.0;
        QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
        // The double nearest 1.005 lies slightly below it, so scaling by 100 and rounding plainly
        // would give 1.00; the row expects 1.01.
        QTest::newRow("1.005") << 1.005 << 2 << 1.01;
        QTest::newRow("0.125") << 0.125 << 2 << 0.13;
        // The difference of two scaled doubles need not be exactly 225, yet it must round to 225
        // centimetres.
        QTest::newRow("cm of levels") << (100 * 102.35 - 100 * 100.1) << 0 << 225.0;
    }

    void roundingIsHalfUp()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, rounded);
        QCOMPARE(RoundHalfUp(value, decimals), rounded);
    }

    void sizes()
    {
        // 25.4 mm is one inch, so 300 dpi gives exactly 300 pixels; 919 * 300 / 96 = 2871.875
        // rounds to 2872.
        QCOMPARE(MmToPixels(25.4, 300), 300);
        QCOMPARE(MmToPixels(10, 96), 38); // 37.795...
        QCOMPARE(ConvertResolution(919, 300, 96), 2872);
    }

    void textHelpers()
    {
        // Padding adds characters on the chosen side up to the width, and a longer string is
        // returned unchanged, not cut.
        QCOMPARE(PadString(QStringLiteral("86"), 4, QLatin1Char('0'), TSidePosition::spLeft), QStringLiteral("0086"));
        QCOMPARE(PadString(QStringLiteral("ab"), 4, QLatin1Char('.'), TSidePosition::spRight), QStringLiteral("ab.."));
        QCOMPARE(PadString(QStringLiteral("abcde"), 4, QLatin1Char('.'), TSidePosition::spRight),
                 QStringLiteral("abcde"));
        // The sign comes before the zeros and the width counts digits only, so -7 at width 3
        // becomes four characters; 1234 already exceeds the width and is left as is.
        QCOMPARE(ZeroPadInt(-7, 3), QStringLiteral("-007"));
        QCOMPARE(ZeroPadInt(1234, 3), QStringLiteral("1234"));
    }

    void formatFillsInOrder()
    {
        // Placeholders are filled left to right; "%%" gives a single percent sign, and inserted
        // text is not scanned again, so the argument "%d" stays literal.
        QCOMPARE(Format(QStringLiteral("Invalid value. It must be between %d and %d."), 0, 1000),
                 QStringLiteral("Invalid value. It must be between 0 and 1000."));
        QCOMPARE(Format(QStringLiteral("%s%% of %s"), QStringLiteral("50"), QStringLiteral("%d")),
                 QStringLiteral("50% of %d"));
        // A placeholder with no argument left is kept as written instead of failing.
        QCOMPARE(Format(QStringLiteral("(%s) (%s)"), QStringLiteral("only one")), QStringLiteral("(only one) (%s)"));
    }

    void checkExceptionsCarryMessageAndControl()
    {
        // The exception builds its message from both bounds and keeps the name of the control the
        // value came from.
        const ENotInInterval interval(50, 2000, QStringLiteral("eSctWeightLimit"));
        QCOMPARE(interval.message(), QStringLiteral("Invalid value. It must be between 50 and 2000."));
        QCOMPARE(interval.control(), QStringLiteral("eSctWeightLimit"));
        QCOMPARE(EFieldNotFilled().message(), QStringLiteral("Field must be filled."));
    }

    void stringTableOverrides()
    {
        // An override set by group and name replaces the built-in text, an unknown name returns
        // the caller's default, and ResetResStrings brings back the built-in text so later tests
        // are not affected.
        QCOMPARE(GetResString(AppConsts::sinfdbupdated), QStringLiteral("Database updated successfully."));
        SetResString(QStringLiteral("AppConsts"), QStringLiteral("sinfdbupdated"), QStringLiteral("Mentve."));
        QCOMPARE(GetResString(AppConsts::sinfdbupdated), QStringLiteral("Mentve."));
        QCOMPARE(GetResString(QStringLiteral("AppConsts"), QStringLiteral("SCapMhSys_XX"), QStringLiteral("def")),
                 QStringLiteral("def"));
        ResetResStrings();
        QCOMPARE(GetResString(AppConsts::sinfdbupdated), QStringLiteral("Database updated successfully."));
    }

    void versionInfo()
    {
        // The resources are initialised before the version info and the pictures are read from
        // them.
        InitResources();
        QString buildNo;
        QString buildDate;
        QVERIFY(ReadVersionInfo(buildNo, buildDate));
        QCOMPARE(buildNo, QStringLiteral("86"));
        QVERIFY(buildDate.toInt() > 20230000);
        // Parsing fails on an empty BuildDate and on keys outside the [VersionInfo] section.
        QVERIFY(!ParseVersionInfo("[VersionInfo]\nBuildNo=86\nBuildDate=\n", buildNo, buildDate));
        QVERIFY(!ParseVersionInfo("[Other]\nBuildNo=86\nBuildDate=20230206\n", buildNo, buildDate));
        QImage picture;
        // Each listed picture must load and be non-null; an unknown name returns false.
        for (const char* name : {"applogo", "prnlogo", "ellipse", "cbyes", "cbno"})
            QVERIFY2(LoadResourcePicture(picture, QString::fromLatin1(name)) && !picture.isNull(), name);
        QVERIFY(!LoadResourcePicture(picture, QStringLiteral("nosuch")));
    }
};

QTEST_GUILESS_MAIN(TestShellHelpers)
#include "tst_shellhelpers.moc"
