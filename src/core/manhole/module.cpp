/*
 * Gives the module classes their copying, equality, ordering and display codes. A copy is an empty
 * object that CreateModule builds from the source's type code, filled by Assign; each class copies
 * its own fields only when the source is of its kind. IsEqual matches the dynamic type, the full
 * code and the class fields, and MergeModules uses it to fold equal modules into one with a Count.
 * Sorting ranks by TypeOrder's fixed type order, then by height.
 */
#include "manhole/module.h"

#include "manhole/manholetexts.h"

#include <algorithm>
#include <array>
#include <typeinfo>

namespace kelvada {

void TModule::Assign(const TModule& source)
{
    // Count and DisplayTypeCode are not copied, so the target keeps its own.
    ID = source.ID;
    Code = source.Code;
    Weight = source.Weight;
    LowerDiameter = source.LowerDiameter;
    UpperDiameter = source.UpperDiameter;
}

bool TModule::IsEqual(const TModule& other) const
{
    // typeid compares dynamic types, so modules of two classes never match, even with the same
    // code text.
    return typeid(*this) == typeid(other) && GetCode() == other.GetCode();
}

QString TModule::GetCode() const
{
    // For example, a DisplayTypeCode of "CSE" and a Code of "LYUK 160" give "CSE LYUK 160", the
    // form that DisplayModuleCode matches its prefixes against.
    return DisplayTypeCode + QLatin1Char(' ') + Code;
}

QString TModule::GetDisplayCode() const
{
    return DisplayModuleCode(GetCode());
}

void TMainModule::Assign(const TModule& source)
{
    TModule::Assign(source);
    // A source of another class leaves Height and WallWidth as they were.
    if (const auto* main = dynamic_cast<const TMainModule*>(&source)) {
        Height = main->Height;
        WallWidth = main->WallWidth;
    }
}

void TCoverModule::Assign(const TModule& source)
{
    TModule::Assign(source);
    if (const auto* cover = dynamic_cast<const TCoverModule*>(&source)) Height = cover->Height;
}

bool TCoverModule::IsEqual(const TModule& other) const
{
    // The static_cast relies on TModule::IsEqual having matched the dynamic types first; when they
    // differ, && stops before the cast.
    return TModule::IsEqual(other) && Height == static_cast<const TCoverModule&>(other).Height;
}

void TPCUModule::Assign(const TModule& source)
{
    TModule::Assign(source);
    if (const auto* pcu = dynamic_cast<const TPCUModule*>(&source)) {
        DirAngle = pcu->DirAngle;
        FallHeight = pcu->FallHeight;
    }
}

bool TPCUModule::IsEqual(const TModule& other) const
{
    if (!TModule::IsEqual(other)) return false;
    const auto& pcu = static_cast<const TPCUModule&>(other);
    // Connectors with the same code but a different diameter, fall height or direction angle stay
    // apart, so MergeModules keeps them as separate rows.
    return LowerDiameter == pcu.LowerDiameter && UpperDiameter == pcu.UpperDiameter && FallHeight == pcu.FallHeight &&
           DirAngle == pcu.DirAngle;
}

std::unique_ptr<TModule> CreateModule(const QString& typeCode)
{
    // Each class's ClassTypeCode is tried in turn, and a code that none of them has gives nullptr.
    if (typeCode == TCoverModule::ClassTypeCode()) return std::make_unique<TCoverModule>();
    if (typeCode == TBaseCoverModule::ClassTypeCode()) return std::make_unique<TBaseCoverModule>();
    if (typeCode == TAdjModule::ClassTypeCode()) return std::make_unique<TAdjModule>();
    if (typeCode == TTaperModule::ClassTypeCode()) return std::make_unique<TTaperModule>();
    if (typeCode == TShaftModule::ClassTypeCode()) return std::make_unique<TShaftModule>();
    if (typeCode == TBaseModule::ClassTypeCode()) return std::make_unique<TBaseModule>();
    if (typeCode == TPCUModule::ClassTypeCode()) return std::make_unique<TPCUModule>();
    if (typeCode == TBMCModule::ClassTypeCode()) return std::make_unique<TBMCModule>();
    return nullptr;
}

std::unique_ptr<TModule> CopyModule(const TModule& source)
{
    auto copy = CreateModule(source.TypeCode());
    // With an unknown type code the copy stays null and is returned null.
    if (copy) copy->Assign(source);
    return copy;
}

TModuleInfo::TModuleInfo(QString typeCode, QString code, qint32 quantity, double manufacturerListPrice,
                         double listPrice, double price)
    : TypeCode(std::move(typeCode)), Code(std::move(code)), Quantity(quantity),
      ManufacturerListPrice(manufacturerListPrice), ListPrice(listPrice), Price(price)
{
}

int ModuleHeight(const TModule* module)
{
    // TMainModule is tried before TCoverModule. Any other module, and a null pointer, has height
    // 0.
    if (const auto* main = dynamic_cast<const TMainModule*>(module)) return main->Height;
    if (const auto* cover = dynamic_cast<const TCoverModule*>(module)) return cover->Height;
    return 0;
}

int ModuleWallWidth(const TModule* module)
{
    if (const auto* main = dynamic_cast<const TMainModule*>(module)) return main->WallWidth;
    return 0;
}

int TypeOrder(const QString& typeCode)
{
    // Same order as TypeNames in manholetexts.h. An unknown code gets -1 and so sorts before every
    // known type.
    static const std::array<const char*, 9> order{"AF", "SZGY", "ASZ", "AGY", "AFE", "CSE", "AFEF", "AFLY", "EGY"};
    for (size_t i = 0; i < order.size(); ++i)
        if (typeCode == QLatin1String(order[i])) return static_cast<int>(i);
    return -1;
}

int CompareModulesByHeight(const TModule& a, const TModule& b)
{
    const int ha = ModuleHeight(&a);
    const int hb = ModuleHeight(&b);
    return ha < hb ? -1 : (ha > hb ? 1 : 0);
}

int CompareModulesByType(const TModule& a, const TModule& b)
{
    const int ta = TypeOrder(a.TypeCode());
    const int tb = TypeOrder(b.TypeCode());
    if (ta != tb) return ta < tb ? -1 : 1;
    return CompareModulesByHeight(a, b);
}

void SortModulesByHeight(TModuleList& list)
{
    // stable_sort keeps the input order of modules with equal height.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return CompareModulesByHeight(*a, *b) < 0; });
}

void SortModulesByType(TModuleList& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return CompareModulesByType(*a, *b) < 0; });
}

void CopyModules(TModuleList& dest, const TModuleList& source, bool atFront)
{
    TModuleList copies;
    copies.reserve(source.size());
    for (const auto& module : source)
        if (auto copy = CopyModule(*module)) copies.push_back(std::move(copy));
    const auto where = atFront ? dest.begin() : dest.end();
    dest.insert(where, std::make_move_iterator(copies.begin()), std::make_move_iterator(copies.end()));
}

void MergeModules(TModuleList& list)
{
    // Equal modules need not be adjacent. For each i, Count restarts at 1 and j walks from the end
    // down to i+1, so an erase only shifts elements already passed. For example, [A, B, A, A]: at
    // i = 0, j = 3 and j = 2 erase the two later A's, which leaves A with Count 3 and B with Count
    // 1.
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->Count = 1;
        for (size_t j = list.size() - 1; j > i; --j) {
            if (list[i]->IsEqual(*list[j])) {
                ++list[i]->Count;
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
            }
        }
    }
}

QString DisplayModuleCode(const QString& code)
{
    using namespace ManholeTexts;
    struct Special {
        const char* prefix;
        const ResString* text;
    };
    static const std::array<Special, 8> specials{{
        {"AF MEGRENDELOI", &SCapModCode_AF_MEGRENDELOI},
        {"CSE LYUK", &SCapModCode_CSE_LYUK},
        {"CSE HOZOTT", &SCapModCode_CSE_HOZOTT},
        {"EGY GLETT", &SCapModCode_EGY_GLETT},
        {"EGY GUMIGYURU", &SCapModCode_EGY_GUMIGYURU},
        {"EGY HAGCSO", &SCapModCode_EGY_HAGCSO},
        {"AFLY LYUK", &SCapModCode_AFLY_LYUK},
        {"AFLY EGYEDI", &SCapModCode_AFLY_EGYEDI},
    }};
    // The first matching prefix wins, and startsWith is case-sensitive. The space in each prefix
    // keeps "AF MEGRENDELOI" from matching an "AFLY" code.
    for (const Special& special : specials) {
        const QLatin1String prefix(special.prefix);
        if (code.startsWith(prefix)) return GetResString(*special.text) + code.mid(prefix.size());
    }
    return code;
}

} // namespace kelvada
