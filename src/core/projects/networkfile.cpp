/*
 * Turns network files into TNetworkFile. ReadNetworkFiles reads each file within a size bound,
 * passes a lone file that starts like XML to LandXmlReader, and feeds every other file into one
 * CsvSurvey. LandXmlReader walks the stream once, keeping pointers to the network, structure and
 * pipe being filled so that child elements land in the right record, and converts units only at
 * the end. CsvSurvey collects structures and pipes line by line, keeps each pipe's end levels
 * aside, and finish() attaches them to the named structures as inverts. Each reader raises
 * refusals as its own exception type and turns them into TNetworkFile::error with no networks.
 */
#include "projects/networkfile.h"

#include "projects/bulkstrings.h"
#include "projects/gensection.h"
#include "projects/networkstrings.h"
#include "shell/boundedfile.h"
#include "shell/textformat.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace kelvada {

// Names are listed in file order, with duplicates and empty names kept.
QStringList TNetworkFile::names() const
{
    QStringList list;
    for (const TPipeNetwork& n : networks)
        list << n.name;
    return list;
}

const TPipeNetwork* TNetworkFile::find(const QString& name) const
{
    if (networks.empty()) return nullptr;
    if (name.isEmpty()) return &networks.front();
    // With several networks of the same name, the first of them is returned.
    const auto it =
        std::find_if(networks.begin(), networks.end(), [&](const TPipeNetwork& n) { return n.name == name; });
    return it == networks.end() ? nullptr : &*it;
}

namespace {

TNetworkValue NumberOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Blank text is Missing rather than Invalid, so an absent attribute and an unreadable one stay
    // distinct.
    if (trimmed.isEmpty()) return {};
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return {TNetworkValue::State::Invalid, 0};
    return TNetworkValue::of(value);
}

// A value read in a file's unit, in the program's unit; a product beyond double is no number.
void Scale(TNetworkValue& v, double factor)
{
    // Missing and Invalid values pass through untouched; a rim of 100 in feet times 0.3048 becomes
    // 30.48 m.
    if (!v.valid()) return;
    v.value *= factor;
    if (!std::isfinite(v.value)) v = {TNetworkValue::State::Invalid, 0};
}

struct UnitFactor {
    const char* name;
    double metres;
};

// Names are matched after trimming and lower-casing, so "Meter" and " FEET " are both found.
constexpr UnitFactor kUnits[] = {
    {"meter", 1.0},        {"metre", 1.0},       {"millimeter", 0.001},
    {"millimetre", 0.001}, {"centimeter", 0.01}, {"centimetre", 0.01},
    {"foot", 0.3048},      {"feet", 0.3048},     {"ussurveyfoot", 1200.0 / 3937.0},
    {"inch", 0.0254},
};

// Metres per unit; 0 for a unit that is not known.
double MetresPer(const QString& unit)
{
    const QString key = unit.trimmed().toLower();
    for (const UnitFactor& u : kUnits)
        if (key == QLatin1String(u.name)) return u.metres;
    return 0;
}

// These are the factors used when no Metric or Imperial element is met: metres for plan and
// elevation, and diameters in millimetres, given as 0.001 m per unit.
struct Units {
    double linear = 1.0;    // metres per unit
    double elevation = 1.0; // metres per unit
    double diameter = 0.001;
};

TFlowDir FlowDirOf(const QString& text)
{
    const QString key = text.trimmed().toLower();
    if (key == QLatin1String("in")) return TFlowDir::In;
    if (key == QLatin1String("out")) return TFlowDir::Out;
    // Any other text, including an absent attribute, gives Unknown.
    return TFlowDir::Unknown;
}

class LandXmlReader {
public:
    explicit LandXmlReader(const QByteArray& bytes) : xml_(bytes) {}
    TNetworkFile read();

private:
    // Thrown anywhere in the reading, readUnits included, and caught only in read(), which turns
    // it into the file's error.
    struct Refused {
        QString message;
    };
    void startElement();
    void endElement();
    void readUnits(bool imperial);
    void readCenter();
    QString attribute(const char* name) const { return xml_.attributes().value(QLatin1String(name)).toString(); }
    void applyUnits();

    QXmlStreamReader xml_;
    TNetworkFile file_;
    Units units_;
    // Counts every start element, inside networks or not.
    int elements_ = 0;
    TPipeNetwork* network_ = nullptr;
    TNetworkStructure* structure_ = nullptr;
    TNetworkPipe* pipe_ = nullptr;
    // Center text can arrive in several Characters chunks, so it is gathered until the Center
    // element ends.
    bool inCenter_ = false;
    QString centerText_;
};

TNetworkFile LandXmlReader::read()
{
    try {
        while (!xml_.atEnd()) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                // Entities are where expansion bombs and external files hide: a declaration of any
                // kind ends the reading before a single one is resolved.
                throw Refused{Format(GetResString(NetworkStrings::serrnetdtd), static_cast<int>(xml_.lineNumber()))};
            case QXmlStreamReader::StartElement:
                // The count is raised before the element is handled, so the element that crosses
                // the limit is never read.
                if (++elements_ > kMaxNetworkElements)
                    throw Refused{Format(GetResString(NetworkStrings::serrnetelements), kMaxNetworkElements)};
                startElement();
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                break;
            case QXmlStreamReader::Characters:
                if (inCenter_) centerText_ += xml_.text();
                break;
            default:
                break;
            }
        }
        if (xml_.hasError())
            throw Refused{Format(GetResString(NetworkStrings::serrnetxml), static_cast<int>(xml_.lineNumber()),
                                 static_cast<int>(xml_.columnNumber()), xml_.errorString())};
        // A document that parses but has no PipeNetwork is refused too, so a successful result
        // always holds at least one network.
        if (file_.networks.empty()) throw Refused{GetResString(NetworkStrings::serrnetnonetwork)};
        applyUnits();
    } catch (const Refused& refused) {
        // Networks read before the fault are dropped, so a refused file never carries partial
        // data.
        file_.networks.clear();
        file_.error = refused.message;
    }
    return std::move(file_);
}

void LandXmlReader::startElement()
{
    const QStringView name = xml_.name();
    // Metric and Imperial are read wherever they stand, even outside a network; a later one
    // overwrites the factors of an earlier one.
    if (name == QLatin1String("Metric") || name == QLatin1String("Imperial")) {
        readUnits(name == QLatin1String("Imperial"));
    } else if (name == QLatin1String("PipeNetwork")) {
        // emplace_back may move the earlier networks, so the pointer is taken anew and the
        // previous network's child pointers are cleared.
        file_.networks.emplace_back();
        network_ = &file_.networks.back();
        network_->name = attribute("name");
        structure_ = nullptr;
        pipe_ = nullptr;
    } else if (!network_) {
        return;
    } else if (name == QLatin1String("Struct")) {
        network_->structures.emplace_back();
        structure_ = &network_->structures.back();
        structure_->name = attribute("name");
        structure_->rim = NumberOf(attribute("elevRim"));
    } else if (name == QLatin1String("Pipe")) {
        network_->pipes.emplace_back();
        pipe_ = &network_->pipes.back();
        pipe_->name = attribute("name");
        pipe_->from = attribute("refStart");
        pipe_->to = attribute("refEnd");
        pipe_->material = attribute("desc").trimmed();
    } else if (structure_ && name == QLatin1String("Center")) {
        inCenter_ = true;
        centerText_.clear();
    } else if (structure_ && name == QLatin1String("Invert")) {
        structure_->inverts.push_back(
            {attribute("refPipe"), NumberOf(attribute("elev")), FlowDirOf(attribute("flowDir"))});
    } else if (pipe_ && name == QLatin1String("CircPipe")) {
        pipe_->diameter = NumberOf(attribute("diameter"));
        const QString material = attribute("material").trimmed();
        // The CircPipe material replaces the Pipe's desc only when it is not blank.
        if (!material.isEmpty()) pipe_->material = material;
    }
}

void LandXmlReader::endElement()
{
    const QStringView name = xml_.name();
    // Testing inCenter_ keeps the end of a Center that was not a structure's Center from being
    // parsed.
    if (name == QLatin1String("Center") && inCenter_) {
        inCenter_ = false;
        readCenter();
    } else if (name == QLatin1String("Struct")) {
        structure_ = nullptr;
    } else if (name == QLatin1String("Pipe")) {
        pipe_ = nullptr;
    } else if (name == QLatin1String("PipeNetwork")) {
        network_ = nullptr;
        structure_ = nullptr;
        pipe_ = nullptr;
    }
}

// "northing easting [elevation]"
void LandXmlReader::readCenter()
{
    if (!structure_) return;
    // simplified() turns tabs and newlines into single spaces; a third value, the elevation, is
    // not used.
    const QStringList parts = centerText_.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2) {
        // Fewer than two values make both coordinates Invalid rather than Missing: the position is
        // present but unreadable.
        structure_->northing = structure_->easting = {TNetworkValue::State::Invalid, 0};
        return;
    }
    structure_->northing = NumberOf(parts[0]);
    structure_->easting = NumberOf(parts[1]);
}

void LandXmlReader::readUnits(bool imperial)
{
    // Elevation falls back to the linear default, not to the linearUnit attribute: an Imperial
    // element with linearUnit="meter" and no elevationUnit reads elevations in feet.
    const QString defaultLinear = QLatin1String(imperial ? "foot" : "meter");
    const QString defaultDiameter = QLatin1String(imperial ? "inch" : "millimeter");
    auto factor = [&](const char* attributeName, const QString& fallback) {
        QString unit = attribute(attributeName);
        if (unit.trimmed().isEmpty()) unit = fallback;
        const double metres = MetresPer(unit);
        // An unknown unit refuses the whole file instead of guessing a factor.
        if (metres <= 0) throw Refused{Format(GetResString(NetworkStrings::serrnetunit), unit)};
        return metres;
    };
    units_.linear = factor("linearUnit", defaultLinear);
    units_.elevation = factor("elevationUnit", defaultLinear);
    units_.diameter = factor("diameterUnit", defaultDiameter);
}

// Units may follow the networks in the file, so the values are converted once everything is read.
void LandXmlReader::applyUnits()
{
    // Scaled only after the whole stream is read, so every network uses the last factors seen.
    for (TPipeNetwork& network : file_.networks) {
        for (TNetworkStructure& s : network.structures) {
            Scale(s.rim, units_.elevation);
            Scale(s.northing, units_.linear);
            Scale(s.easting, units_.linear);
            for (TNetworkInvert& invert : s.inverts)
                Scale(invert.level, units_.elevation);
        }
        // Diameters end in millimetres: with inch, 0.0254 * 1000 = 25.4, so 12 becomes 304.8; with
        // the metric default, 0.001 * 1000 = 1 leaves the value unchanged.
        for (TNetworkPipe& pipe : network.pipes)
            Scale(pipe.diameter, units_.diameter * 1000.0);
    }
}

// The CSV survey, read line by line into one network.
class CsvSurvey {
public:
    explicit CsvSurvey(const QString& name) { network_.name = name; }
    // False with error set when a line is refused.
    bool add(const QString& text, QString& error);
    TPipeNetwork finish();

private:
    void readStructure(const QStringList& fields, int lineNo);
    void readPipe(const QStringList& fields, int lineNo);

    TPipeNetwork network_;
    // The ends of each pipe, in the order of the pipe lines: (from, to) levels.
    std::vector<std::pair<TNetworkValue, TNetworkValue>> pipeLevels_;
};

// A line of the survey that is refused, and with it the file.
struct CsvFault {
    QString message;
};

// A cell holding a number with a decimal comma or point; empty is missing; anything else refuses the
// line, as a level table does.
TNetworkValue CsvNumber(const QStringList& fields, int column, int lineNo)
{
    // column is 1-based; fields.value() yields empty text for a cell beyond the line, so a
    // shortened line reads that value as Missing.
    QString text = fields.value(column - 1).trimmed();
    if (text.isEmpty()) return {};
    // Thousands spaces go and a decimal comma becomes a point: "1 234,5" becomes "1234.5".
    text.remove(QLatin1Char(' '));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    // The pattern allows no exponent and no other separator, so "1e3" and "1,234.5" (turned into
    // "1.234.5") refuse the line.
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const TNetworkValue value = number.match(text).hasMatch() ? NumberOf(text) : TNetworkValue{};
    // The message quotes the cell as it was written, before spaces and commas were changed.
    if (!value.valid())
        throw CsvFault{Format(GetResString(BulkStrings::serrlevelvalue), lineNo, column, fields.value(column - 1))};
    return value;
}

bool CouldBeNumber(const QString& field)
{
    // QChar::isDigit counts any Unicode decimal digit, not only 0 to 9.
    return std::any_of(field.begin(), field.end(), [](QChar c) { return c.isDigit(); });
}

bool IsNetworkHeaderLine(const QStringList& fields)
{
    // The first cell, the name, is not checked: "MH1;North;East;Rim" is a header, but
    // "Name;100;200" is not.
    return fields.size() >= 2 && std::none_of(fields.begin() + 1, fields.end(), CouldBeNumber);
}

bool CsvSurvey::add(const QString& text, QString& error)
{
    // Each line's trailing '\r' is chopped below, so CRLF and LF files read alike.
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool blockStart = true;
    try {
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            // Only the first line of each text is checked for a BOM; each file passes through
            // add() on its own, so each file's BOM is removed.
            if (i == 0 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
            // A blank line opens a new block, where a header may stand again.
            if (line.trimmed().isEmpty()) {
                blockStart = true;
                continue;
            }
            const QStringList fields = SplitLevelTableLine(line);
            // A header-like line in the middle of a block is not skipped; its cells go through the
            // number checks and refuse the line.
            const bool header = blockStart && IsNetworkHeaderLine(fields);
            blockStart = false;
            if (header) continue;
            // Trailing empty cells are dropped, so a value missing at the end shortens the line.
            if (fields.size() >= 2 && fields.size() <= 4)
                readStructure(fields, i + 1);
            else if (fields.size() >= 5 && fields.size() <= 7)
                readPipe(fields, i + 1);
            else
                throw CsvFault{Format(GetResString(NetworkStrings::serrnetcsvline), i + 1)};
        }
    } catch (const CsvFault& fault) {
        // Rows read before the refused line stay in the survey, but both callers return without
        // finish(), so they never reach a result.
        error = fault.message;
        return false;
    }
    return true;
}

void CsvSurvey::readStructure(const QStringList& fields, int lineNo)
{
    TNetworkStructure s;
    // Names are kept as SplitLevelTableLine returned them; finish() matches them exactly.
    s.name = fields.value(0);
    s.northing = CsvNumber(fields, 2, lineNo);
    s.easting = CsvNumber(fields, 3, lineNo);
    s.rim = CsvNumber(fields, 4, lineNo);
    network_.structures.push_back(std::move(s));
}

void CsvSurvey::readPipe(const QStringList& fields, int lineNo)
{
    TNetworkPipe p;
    p.name = fields.value(0);
    p.from = fields.value(1);
    p.to = fields.value(2);
    // CsvNumber takes 1-based columns and fields.value() 0-based ones: the material, column 5, is
    // fields.value(4).
    p.diameter = CsvNumber(fields, 4, lineNo);
    p.material = fields.value(4);
    // Both levels are read before anything is appended, so a refused level adds neither the pipe
    // nor its level pair, and pipes and pipeLevels_ stay the same length.
    const TNetworkValue fromLevel = CsvNumber(fields, 6, lineNo);
    const TNetworkValue toLevel = CsvNumber(fields, 7, lineNo);
    network_.pipes.push_back(std::move(p));
    pipeLevels_.emplace_back(fromLevel, toLevel);
}

// Each pipe leaves its first structure and enters its second, in the order of the pipe lines.
TPipeNetwork CsvSurvey::finish()
{
    // QHash::insert replaces an earlier entry, so with duplicate names the last structure of that
    // name receives the inverts.
    QHash<QString, size_t> byName;
    for (size_t i = 0; i < network_.structures.size(); ++i)
        byName.insert(network_.structures[i].name, i);
    for (size_t i = 0; i < network_.pipes.size(); ++i) {
        const TNetworkPipe& pipe = network_.pipes[i];
        // A pipe naming no known structure adds no invert at that end; a pipe whose ends name the
        // same structure adds two inverts to it, Out then In.
        if (const auto from = byName.constFind(pipe.from); from != byName.cend())
            network_.structures[*from].inverts.push_back({pipe.name, pipeLevels_[i].first, TFlowDir::Out});
        if (const auto to = byName.constFind(pipe.to); to != byName.cend())
            network_.structures[*to].inverts.push_back({pipe.name, pipeLevels_[i].second, TFlowDir::In});
    }
    // The network is moved out, so finish() is called once, after the last add().
    return std::move(network_);
}

bool LooksLikeXml(const QByteArray& bytes)
{
    // Only the first 256 bytes are looked at; a UTF-8 BOM is skipped and the rest is trimmed
    // again.
    QByteArray start = bytes.left(256).trimmed();
    if (start.startsWith("\xEF\xBB\xBF")) start = start.mid(3).trimmed();
    // UTF-16 files start with a byte order mark or a zero byte beside the "<".
    return start.startsWith('<') || start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF");
}

QString FileRefusal(const QString& fileName, BoundedFileStatus status)
{
    switch (status) {
    case BoundedFileStatus::Missing:
        return Format(GetResString(BulkStrings::serrfilenotexists), fileName);
    case BoundedFileStatus::NotRegular:
    case BoundedFileStatus::TooLarge:
        // The limit is shown in whole MiB: 32 * 1024 * 1024 / (1024 * 1024) = 32.
        return Format(GetResString(NetworkStrings::serrnetfilerefused), fileName,
                      static_cast<int>(kMaxNetworkFileSize / (1024 * 1024)));
    default:
        return Format(GetResString(BulkStrings::serrlevelfileunreadable), fileName);
    }
}

} // namespace

TNetworkFile ParseLandXml(const QByteArray& bytes)
{
    return LandXmlReader(bytes).read();
}

TNetworkFile ParseNetworkCsv(const QString& text, const QString& name)
{
    TNetworkFile file;
    CsvSurvey survey(name);
    if (!survey.add(text, file.error)) return file;
    file.networks.push_back(survey.finish());
    return file;
}

TNetworkFile ReadNetworkFiles(const QStringList& fileNames)
{
    TNetworkFile file;
    // An empty list is treated like a file without a network.
    if (fileNames.isEmpty()) {
        file.error = GetResString(NetworkStrings::serrnetnonetwork);
        return file;
    }
    // completeBaseName drops only the last suffix: "north.pipes.csv" names the survey
    // "north.pipes".
    CsvSurvey survey(QFileInfo(fileNames.front()).completeBaseName());
    for (const QString& fileName : fileNames) {
        // Each file is bounded on its own, so several files together may exceed
        // kMaxNetworkFileSize.
        const BoundedFile read = ReadBoundedFile(fileName, kMaxNetworkFileSize);
        if (!read.read()) {
            file.error = FileRefusal(fileName, read.status);
            return file;
        }
        // XML is recognised only for a single file; in a list of several, every file is read as
        // CSV text.
        if (fileNames.size() == 1 && LooksLikeXml(read.bytes)) return ParseLandXml(read.bytes);
        QString error;
        if (!survey.add(QString::fromUtf8(read.bytes), error)) {
            // The file name is put in front of the message only when there are several files, so
            // the user can tell which one failed.
            file.error = fileNames.size() == 1 ? error : fileName + QStringLiteral(": ") + error;
            return file;
        }
    }
    // finish() runs after all files are added, so structures from one file and pipes from another
    // are linked.
    file.networks.push_back(survey.finish());
    return file;
}

} // namespace kelvada
