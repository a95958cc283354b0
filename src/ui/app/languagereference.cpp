/*
 * Builds the reference language file's text from the running program. ProgramCaptions gathers the
 * captions of the main window, the given menus and a throwaway instance of each registered dialog.
 * ProgramResources turns each string table entry into a "Group.Entry" line, putting the delivered
 * document in place of the text for Help entries. ReferenceLanguageText writes a comment header,
 * an empty [Common] section and then the two lists as [Captions] and [Resources].
 */
#include "ui/app/languagereference.h"

#include "strings/helpdocuments.h"
#include "strings/stringtable.h"
#include "ui/app/dialogregistry.h"
#include "ui/common/languagetexts.h"

#include <QWidget>

namespace kelvada::ui {

namespace {

// Line breaks are written as "|", which the loader turns back into line breaks.
QString FileValue(QString text)
{
    // Windows line endings are replaced first; replacing "\n" alone would leave "\r|". Example:
    // "a\r\nb" becomes "a|b".
    text.replace(QLatin1String("\r\n"), QLatin1String("|"));
    text.replace(QLatin1Char('\n'), QLatin1Char('|'));
    return text;
}

void AppendSection(QString& out, const QString& section, const TLinkStringList& entries)
{
    out += QLatin1Char('[') + section + QStringLiteral("]\n");
    // Entries are written in list order, one name=value line each, with no quoting.
    for (int i = 0; i < entries.count(); ++i)
        out += entries.at(i).name + QLatin1Char('=') + FileValue(entries.at(i).value) + QLatin1Char('\n');
}

} // namespace

TLinkStringList ProgramCaptions(QWidget* mainWindow, const QList<QWidget*>& menus, TAppContext& context)
{
    TLinkStringList captions = CollectCaptions(mainWindow, false);
    for (QWidget* menu : menus)
        captions.append(CollectMenuCaptions(mainWindow->objectName(), menu));
    for (const TDialogClass& dialogClass : DialogClasses()) {
        // Each dialog is built with the main window as parent, and its unique_ptr destroys it at
        // the end of the iteration, after its captions are read.
        const std::unique_ptr<QWidget> dialog = dialogClass.create(context, mainWindow);
        captions.append(CollectCaptions(dialog.get()));
    }
    return captions;
}

TLinkStringList ProgramResources()
{
    TLinkStringList resources;
    const QString helpPrefix = QStringLiteral("SRefHelpFile_");
    for (const ResString& entry : StringTable()) {
        const QString name = QString::fromLatin1(entry.name);
        QString text = QString::fromUtf8(entry.text);
        // Help entries carry the delivered document instead of the built-in text:
        // "SRefHelpFile_miUserGuide" asks DeliveredHelpDocument for "miUserGuide". The prefix test
        // ignores case.
        if (name.startsWith(helpPrefix, Qt::CaseInsensitive)) text = DeliveredHelpDocument(name.mid(helpPrefix.size()));
        resources.add(QString::fromLatin1(entry.group) + QLatin1Char('.') + name, text);
    }
    return resources;
}

QString ReferenceLanguageText(const TLinkStringList& captions, const TLinkStringList& resources)
{
    QString out =
        QStringLiteral("; Kelvada: English, the reference language file.\n"
                       "; Written by kelvada-langref from the program's built-in texts; translations start from it.\n"
                       "; \"<Name>\" includes the entry Name of [Common]; \"|\" is a line break.\n");
    // The [Common] section is written with no entries of its own.
    out += QStringLiteral("[Common]\n");
    AppendSection(out, QStringLiteral("Captions"), captions);
    AppendSection(out, QStringLiteral("Resources"), resources);
    return out;
}

} // namespace kelvada::ui
