/*
 * Reads and writes the main window's geometry, maximised state and two splitter size lists in the
 * "Window" section of an INI file, and chooses where the window opens. Every value is checked on
 * reading: a number outside the coordinate bound, a non-positive size or a malformed splitter list
 * reads as absent. Saving loads the whole file first so other sections survive, and it skips
 * writing when nothing changed. StartPlacement only computes geometry: it keeps a placement when
 * its title bar is on screen and it fits, and otherwise falls back to the default size.
 */
#include "shell/windowplacement.h"

#include "shell/inifile.h"
#include "shell/settingsfile.h"

#include <algorithm>

namespace kelvada {

namespace {

const QString kWindowSection = QStringLiteral("Window");
// No screen is larger; a value beyond it is not a placement this program wrote.
constexpr int kMaxCoordinate = 100000;

bool ReadNumber(const TIniFile& ini, const QString& key, int& value)
{
    bool ok = false;
    value = ini.value(kWindowSection, key).trimmed().toInt(&ok);
    // Both bounds are exclusive, so 99999 is accepted while 100000 and -100000 are not.
    return ok && value > -kMaxCoordinate && value < kMaxCoordinate;
}

QList<int> ReadSizes(const TIniFile& ini, const QString& key)
{
    QList<int> sizes;
    const QString text = ini.value(kWindowSection, key).trimmed();
    if (text.isEmpty()) return sizes;
    const QStringList parts = text.split(QLatin1Char(','));
    // More than eight parts discards the whole list rather than keeping part of it.
    if (parts.size() > 8) return {};
    for (const QString& part : parts) {
        bool ok = false;
        const int size = part.trimmed().toInt(&ok);
        // A single part that is not a number in [0, kMaxCoordinate) also empties the whole list.
        if (!ok || size < 0 || size >= kMaxCoordinate) return {};
        sizes << size;
    }
    return sizes;
}

QString SizesText(const QList<int>& sizes)
{
    QStringList parts;
    for (int size : sizes)
        parts << QString::number(size);
    return parts.join(QLatin1Char(','));
}

TWindowPlacement PlacementOf(const TIniFile& ini)
{
    TWindowPlacement placement;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Geometry is set only when all four numbers read and width and height are positive; otherwise
    // it stays an empty QRect, which means none kept.
    if (ReadNumber(ini, QStringLiteral("Left"), left) && ReadNumber(ini, QStringLiteral("Top"), top) &&
        ReadNumber(ini, QStringLiteral("Width"), width) && ReadNumber(ini, QStringLiteral("Height"), height) &&
        width > 0 && height > 0)
        placement.Geometry = QRect(left, top, width, height);
    int maximized = 0;
    // A missing or unreadable key reads as not maximised, and any nonzero number counts as
    // maximised.
    placement.Maximized = ReadNumber(ini, QStringLiteral("Maximized"), maximized) && maximized != 0;
    placement.MainSplitter = ReadSizes(ini, QStringLiteral("MainSplitter"));
    placement.ManholeSplitter = ReadSizes(ini, QStringLiteral("ManholeSplitter"));
    return placement;
}

} // namespace

TWindowPlacement ReadWindowPlacement(const QString& fileName)
{
    TIniFile ini;
    // Any status other than Read yields a default placement.
    if (ini.load(fileName, kMaxSettingsFileSize) != TIniFile::Status::Read) return {};
    return PlacementOf(ini);
}

TWriteResult SaveWindowPlacement(const QString& fileName, const TWindowPlacement& placement)
{
    TIniFile ini;
    const TIniFile::Status status = ini.load(fileName, kMaxSettingsFileSize);
    // The file is not overwritten here; the returned result has an empty reason and so counts as
    // success.
    if (status == TIniFile::Status::Damaged || status == TIniFile::Status::Refused) return {};
    // Comparing with what the file would read back as avoids rewriting an unchanged file.
    if (status == TIniFile::Status::Read && PlacementOf(ini) == placement) return {};
    // An empty geometry writes no Left/Top/Width/Height, so any values already in the file stay.
    if (!placement.Geometry.isEmpty()) {
        ini.setValue(kWindowSection, QStringLiteral("Left"), QString::number(placement.Geometry.left()));
        ini.setValue(kWindowSection, QStringLiteral("Top"), QString::number(placement.Geometry.top()));
        ini.setValue(kWindowSection, QStringLiteral("Width"), QString::number(placement.Geometry.width()));
        ini.setValue(kWindowSection, QStringLiteral("Height"), QString::number(placement.Geometry.height()));
    }
    ini.setValue(kWindowSection, QStringLiteral("Maximized"),
                 placement.Maximized ? QStringLiteral("1") : QStringLiteral("0"));
    ini.setValue(kWindowSection, QStringLiteral("MainSplitter"), SizesText(placement.MainSplitter));
    ini.setValue(kWindowSection, QStringLiteral("ManholeSplitter"), SizesText(placement.ManholeSplitter));
    return ini.save(fileName);
}

TStartPlacement StartPlacement(const QRect& available, const QMargins& frame, const TWindowPlacement& kept,
                               const QSize& defaultSize)
{
    // The screen's free area less the frame is the room the window's inside may take.
    const QRect inside = available.marginsRemoved(frame);
    if (!kept.Geometry.isEmpty()) {
        // The title bar must be reachable and the window no larger than the screen.
        const QRect titleBar(kept.Geometry.left(), kept.Geometry.top() - frame.top(), kept.Geometry.width(),
                             frame.top() > 0 ? frame.top() : 1);
        // At least 100 pixels of it, or its full width when narrower, must lie on the free area,
        // and its top must be within the area's height. Example: width 800 with its left at
        // available.right() - 50 leaves 51 pixels, so it fails.
        const bool reachable = (titleBar & available).width() >= std::min(100, kept.Geometry.width()) &&
                               titleBar.top() >= available.top() && titleBar.top() < available.bottom();
        if (reachable && kept.Geometry.width() <= inside.width() && kept.Geometry.height() <= inside.height())
            return {kept.Geometry, kept.Maximized};
        // A kept maximised window that fails the checks still opens maximised, with the default
        // size clipped to the inside as its normal size.
        if (kept.Maximized) return {QRect(inside.topLeft(), defaultSize.boundedTo(inside.size())), true};
    }
    // When the default size does not fit the inside, the window opens maximised with that size
    // clipped.
    if (defaultSize.width() > inside.width() || defaultSize.height() > inside.height())
        return {QRect(inside.topLeft(), defaultSize.boundedTo(inside.size())), true};
    // Otherwise the default size is centred in the inside: 1240 x 730 in a 1920 x 1040 inside at
    // 0,0 gets its top-left at 340, 155.
    QRect geometry(QPoint(0, 0), defaultSize);
    geometry.moveCenter(inside.center());
    return {geometry, false};
}

} // namespace kelvada
