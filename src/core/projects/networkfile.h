#pragma once
// Pipe networks from outside: the PipeNetworks of a LandXML 1.0-1.2 file, or a plain CSV survey of
// structures and pipes. Both become TPipeNetwork in metres and millimetres. The file is untrusted: it
// is read only when it is a regular file within kMaxNetworkFileSize, XML is read by a streaming
// reader that refuses a document type declaration (and with it every entity) the moment it meets
// one, the elements are counted against kMaxNetworkElements, and a number that is not finite is kept
// as an invalid value that no computation ever sees. Elements are matched by their local names, so
// any namespace prefix and any element order an exporter chooses is read alike.

#include <QString>
#include <QStringList>

#include <vector>

namespace kelvada {

// A large city's network export is a few megabytes; the bound keeps stray huge files out.
inline constexpr qint64 kMaxNetworkFileSize = 32 * 1024 * 1024;
inline constexpr int kMaxNetworkElements = 1000000;

// A number read from the file: absent, present but no finite number, or a finite value.
struct TNetworkValue {
    enum class State { Missing, Invalid, Valid };
    State state = State::Missing;
    double value = 0;
    bool valid() const { return state == State::Valid; }
    static TNetworkValue of(double v) { return {State::Valid, v}; }
};

enum class TFlowDir { Unknown, In, Out };

// A pipe's end at a structure, in the order of the file.
struct TNetworkInvert {
    QString pipe;
    TNetworkValue level; // m
    TFlowDir dir = TFlowDir::Unknown;
};

struct TNetworkStructure {
    QString name;
    TNetworkValue rim;      // m
    TNetworkValue northing; // m
    TNetworkValue easting;  // m
    std::vector<TNetworkInvert> inverts;
};

struct TNetworkPipe {
    QString name;
    QString from;           // refStart: the upstream structure
    QString to;             // refEnd: the downstream structure
    TNetworkValue diameter; // mm
    QString material;
};

struct TPipeNetwork {
    QString name;
    std::vector<TNetworkStructure> structures;
    std::vector<TNetworkPipe> pipes;
};

// The networks of a file, or why the file was refused (error set, no networks).
struct TNetworkFile {
    std::vector<TPipeNetwork> networks;
    QString error;
    bool ok() const { return error.isEmpty(); }
    QStringList names() const;
    // The network of that name; the first for an empty name; nullptr when there is none.
    const TPipeNetwork* find(const QString& name) const;
};

// The networks of a LandXML text. A file without any PipeNetwork is refused.
TNetworkFile ParseLandXml(const QByteArray& bytes);

// A CSV survey: lines of "name;northing;easting;rim level" (structures) and
// "name;from;to;diameter mm;material;invert at from;invert at to" (pipes), in one block each or mixed,
// separated and written as the level tables of section generation are (tabs, ";" or ","; a decimal
// comma or point; a header line at the start of a block, i.e. first or after an empty line, when none
// of its value cells holds a digit). The network takes `name`.
TNetworkFile ParseNetworkCsv(const QString& text, const QString& name);

// A network file from disk: LandXML when it starts like XML, CSV otherwise. Several CSV files (a
// structure file and a pipe file) are read as one survey named after the first.
TNetworkFile ReadNetworkFiles(const QStringList& fileNames);

} // namespace kelvada
