#pragma once
// JSON written straight into one buffer, in the form QJsonDocument::toJson(Indented) gives: four
// spaces a level, "key": value, members in the order of their keys, numbers as Qt writes them
// (whole numbers as integers, others in their shortest exact form), text as UTF-8 with quotes,
// backslashes and control characters escaped. A large order is written many times faster than
// through QJsonObject, which sorts every member into place and copies the tree once more to write
// it, and the file stays byte for byte what it was.
//
// The caller writes each object's members in the order of their keys (byte order: "Z" before "a").

#include <QByteArray>
#include <QList>
#include <QString>

namespace kelvada {

class TJsonStream {
public:
    explicit TJsonStream(qsizetype reserve = 0);

    // Containers, as a value: the whole document, an array element or a member after key().
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    // The next member of the current object; its value follows.
    TJsonStream& key(const char* name);

    void value(const QString& text);
    void value(const char* latin1);
    void value(qint64 number);
    void value(int number) { value(static_cast<qint64>(number)); }
    void value(double number); // not finite: null, as Qt writes it
    void value(bool flag);
    void null();

    // The document, ending with a line break after the outermost object as Qt's does.
    QByteArray take();

private:
    struct Level {
        bool object = false;
        int count = 0;
        const char* lastKey = nullptr;
    };
    // What comes before a value: the separator and indentation in an array, nothing after a key.
    void beforeValue();
    void indent(qsizetype levels);
    void escaped(const QString& text);

    QByteArray out_;
    QList<Level> levels_;
    bool afterKey_ = false;
};

} // namespace kelvada
