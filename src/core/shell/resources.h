#pragma once
// The embedded resources: pictures "applogo", "prnlogo", "ellipse", "cbyes", "cbno" and the
// version text "version" (type "inf").

#include <QImage>
#include <QString>

namespace kelvada {

// Registers the resources of the core library; call once before the first use.
void InitResources();

// The picture of the given name; false when it does not exist, is empty or is not a picture.
bool LoadResourcePicture(QImage& picture, const QString& name);

// The version label of the program ("v2.32"), shown in the window caption and the about box.
inline QString AppVersionLabel()
{
    return QStringLiteral("v2.32");
}

// BuildNo and BuildDate of the "version" resource; false when it is missing or a key is empty.
bool ReadVersionInfo(QString& buildNo, QString& buildDate);
// Reads version information from an INI text with the section "VersionInfo".
bool ParseVersionInfo(const QByteArray& text, QString& buildNo, QString& buildDate);

} // namespace kelvada
