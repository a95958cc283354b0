// Pipe network files (the import dialog and `kelvada-cli import-network`): the input read as LandXML
// and as a CSV survey. A refused file says why and keeps no network; a read one holds a network, and
// no value it keeps as valid is other than finite.

#include "fuzzsupport.h"

#include "projects/networkfile.h"
#include "projects/networkmanholes.h"

#include <cmath>
#include <cstdlib>

using namespace kelvada;

namespace {

void CheckValue(const TNetworkValue& v)
{
    if (v.valid() && !std::isfinite(v.value)) std::abort();
}

void CheckFile(const TNetworkFile& file)
{
    if (file.ok() == file.networks.empty()) std::abort();
    for (const TPipeNetwork& network : file.networks) {
        for (const TNetworkStructure& s : network.structures) {
            CheckValue(s.rim);
            CheckValue(s.northing);
            CheckValue(s.easting);
            for (const TNetworkInvert& invert : s.inverts)
                CheckValue(invert.level);
            // The angles between the first structures, as the conversion takes them.
            if (s.northing.valid() && s.easting.valid()) {
                const int angle = RoundedDirAngle(PlanAngle(1.0, 0.0, s.northing.value, s.easting.value));
                if (angle < 0 || angle >= 360 || angle % 5 != 0) std::abort();
            }
        }
        for (const TNetworkPipe& pipe : network.pipes)
            CheckValue(pipe.diameter);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::InitFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CheckFile(ParseLandXml(bytes));
    CheckFile(ParseNetworkCsv(QString::fromUtf8(bytes), QStringLiteral("fuzz")));
    TConnectorMap map;
    QString error;
    if (!ParseConnectorMap(QString::fromUtf8(bytes), map, error) && (error.isEmpty() || !map.empty())) std::abort();
    return 0;
}
