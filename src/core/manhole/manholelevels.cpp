/*
 * Computes the level arithmetic of the manhole page: parsing and rounding absolute levels, turning
 * two levels into a centimetre difference, keeping the three level fields consistent when one is
 * left, and the leftover height texts. Numbers are read and written in the user's locale through
 * QLocale and the locale readers.
 */
#include "manhole/manholelevels.h"

#include "db/sqltext.h"
#include "manhole/manholetexts.h"
#include "shell/exceptions.h"
#include "shell/resstrings.h"
#include "shell/rounding.h"
#include "shell/textformat.h"
#include "shell/valuereaders.h"

#include <QLocale>

#include <cmath>

namespace kelvada {

namespace {

QString OneDecimal(double value)
{
    // Rounds half up to one decimal before formatting, so 2.05 cm shows as 2.1.
    return QLocale().toString(RoundHalfUp(value, 1), 'f', 1);
}

bool ParseLevel(const QString& text, double& value)
{
    return !text.isEmpty() && ParseLocaleFloat(text, value);
}

} // namespace

bool FormatLevelText(const QString& text, QString& formatted)
{
    formatted.clear();
    // An empty level is valid and stays empty.
    if (text.isEmpty()) return true;
    double value = 0;
    if (!ParseLocaleFloat(text, value)) return false;
    formatted = FormatFloatMask(RoundHalfUp(value, 2), QStringLiteral("0.00"), QLocale());
    return true;
}

int LevelDiffFromLevels(double surface, double flow)
{
    // Both levels are scaled to centimetres before subtracting: 101.50 and 99.25 give 10150 − 9925
    // = 225.
    return static_cast<int>(RoundHalfUp(100 * surface - 100 * flow));
}

int LevelDiffValue(const QString& text)
{
    try {
        // EInvalidValue from StrToNonNegInt, for text that is not a number or is negative, becomes
        // -1, the same value as an empty field.
        return text.isEmpty() ? -1 : StrToNonNegInt(text);
    } catch (const EInvalidValue&) {
        return -1;
    }
}

void LevelFieldExit(TLevelFields& f, TLevelSender sender)
{
    const int levelDiff = LevelDiffValue(f.LevelDiff);
    // A difference that differs from the tag, including the first exit after the tag's -1, drops
    // both absolute levels.
    if (levelDiff != f.LevelDiffTag) {
        f.LevelDiffTag = levelDiff;
        f.SurfLevel.clear();
        f.FlowLevel.clear();
    }
    // Only leaving one of the absolute levels goes on to reformat and compare them.
    if (sender != TLevelSender::SurfLevel && sender != TLevelSender::FlowLevel) return;
    QString& left = sender == TLevelSender::SurfLevel ? f.SurfLevel : f.FlowLevel;
    for (QString* level : {&f.SurfLevel, &f.FlowLevel}) {
        QString formatted;
        // A text that is not a number is cleared.
        FormatLevelText(*level, formatted);
        *level = formatted;
    }
    double surface = 0;
    double flow = 0;
    // Both levels valid and the surface above the flow: the difference and the tag are both set,
    // so the next exit does not clear the levels again.
    if (ParseLevel(f.SurfLevel, surface) && ParseLevel(f.FlowLevel, flow)) {
        if (surface - flow > 0) {
            const int diff = LevelDiffFromLevels(surface, flow);
            f.LevelDiff = QString::number(diff);
            f.LevelDiffTag = diff;
        } else {
            // Surface not above the flow: only the field just left is cleared.
            left.clear();
        }
    } else if (!f.LevelDiff.isEmpty()) {
        // A single level beside a typed difference cannot both hold, so both levels are cleared.
        f.SurfLevel.clear();
        f.FlowLevel.clear();
    }
}

int LeftoverHeight(int levelDiff, int effLevelDiff, int monolithicBase)
{
    // A specified 3000, an effective 2970 and no monolithic base leave 30 mm.
    return levelDiff - effLevelDiff - monolithicBase;
}

QString LeftoverText(int leftover)
{
    return Format(GetResString(ManholeTexts::scapleftover), OneDecimal(leftover / 10.0));
}

bool LeftoverNeedsWarning(int leftover, int smallestRing)
{
    // A system with no rings passes 0 and never warns.
    return smallestRing > 0 && leftover > smallestRing;
}

QString LeftoverWarningText(int leftover, int smallestRing)
{
    return Format(GetResString(ManholeTexts::shintleftover), OneDecimal(leftover / 10.0),
                  OneDecimal(smallestRing / 10.0));
}

QString CentimetreText(int millimetres, const QString& unit)
{
    return OneDecimal(millimetres / 10.0) + QLatin1Char(' ') + unit;
}

} // namespace kelvada
