#pragma once
// The module model. A manhole is a stack of precast modules; every module object is one catalogue
// article (or a placeholder with a special code) of one type. Each class answers its type code, so
// the type is known from the class alone. Module lists own their items (TModuleList holds
// unique_ptrs); copies are made with CreateModule + Assign, which leave DisplayTypeCode and Count empty.

#include <QString>

#include <memory>
#include <vector>

namespace kelvada {

class TModule {
public:
    virtual ~TModule() = default;

    static QString ClassTypeCode() { return {}; }
    // The type code of the object's class ("AF", "AGY", ...); empty for the base class.
    virtual QString TypeCode() const { return ClassTypeCode(); }
    // Copies ID, Code, Weight and the diameters; descendants add their fields when Source is of their kind.
    virtual void Assign(const TModule& source);
    // Same class and equal GetCode; descendants compare their fields too.
    virtual bool IsEqual(const TModule& other) const;

    // DisplayTypeCode + " " + Code.
    QString GetCode() const;
    QString GetDisplayCode() const;

    // A new object of class T holding a copy of Source.
    template <class T> static std::unique_ptr<T> CreateFrom(const TModule& source)
    {
        auto module = std::make_unique<T>();
        module->Assign(source);
        return module;
    }

    qint32 ID = 0;
    QString Code;
    QString DisplayTypeCode;
    qint32 Weight = 0;
    qint32 LowerDiameter = 0;
    qint32 UpperDiameter = 0;
    // Quantity after MergeModules; a connector read from the page rows carries its row number here.
    qint32 Count = 0;
};

// A stack module with a height and a wall width (for a base module the wall width is also its floor).
class TMainModule : public TModule {
public:
    void Assign(const TModule& source) override;
    qint32 Height = 0;
    qint32 WallWidth = 0;
};

class TCoverModule : public TModule {
public:
    static QString ClassTypeCode() { return QStringLiteral("AF"); }
    QString TypeCode() const override { return ClassTypeCode(); }
    void Assign(const TModule& source) override;
    bool IsEqual(const TModule& other) const override;
    // For a customer cover the typed thickness.
    qint32 Height = 0;
};

class TBaseCoverModule : public TCoverModule {
public:
    static QString ClassTypeCode() { return QStringLiteral("AFEF"); }
    QString TypeCode() const override { return ClassTypeCode(); }
};

class TAdjModule : public TMainModule {
public:
    static QString ClassTypeCode() { return QStringLiteral("SZGY"); }
    QString TypeCode() const override { return ClassTypeCode(); }
};

class TTaperModule : public TMainModule {
public:
    static QString ClassTypeCode() { return QStringLiteral("ASZ"); }
    QString TypeCode() const override { return ClassTypeCode(); }
};

class TShaftModule : public TMainModule {
public:
    static QString ClassTypeCode() { return QStringLiteral("AGY"); }
    QString TypeCode() const override { return ClassTypeCode(); }
};

class TBaseModule : public TMainModule {
public:
    static QString ClassTypeCode() { return QStringLiteral("AFE"); }
    QString TypeCode() const override { return ClassTypeCode(); }
};

// A pipe connector unit: LowerDiameter is the pipe diameter.
class TPCUModule : public TModule {
public:
    static QString ClassTypeCode() { return QStringLiteral("CSE"); }
    QString TypeCode() const override { return ClassTypeCode(); }
    void Assign(const TModule& source) override;
    bool IsEqual(const TModule& other) const override;
    qint32 DirAngle = 0;
    qint32 FallHeight = 0;
};

// The hole of a base module cover: LowerDiameter is the hole diameter, FallHeight the distance of its
// centre from the top edge, DirAngle the distance from the left edge.
class TBMCModule : public TPCUModule {
public:
    static QString ClassTypeCode() { return QStringLiteral("AFLY"); }
    QString TypeCode() const override { return ClassTypeCode(); }
};

using TModuleList = std::vector<std::unique_ptr<TModule>>;

// The class for a type code; nullptr for any other code (e.g. "EGY").
std::unique_ptr<TModule> CreateModule(const QString& typeCode);
// A copy of the module made through CreateModule of its type code and Assign.
std::unique_ptr<TModule> CopyModule(const TModule& source);

// A module with quantity and prices, for price lists.
struct TModuleInfo {
    TModuleInfo(QString typeCode, QString code, qint32 quantity, double manufacturerListPrice, double listPrice,
                double price);
    QString TypeCode;
    QString Code;
    qint32 Quantity = 0;
    double ManufacturerListPrice = 0;
    double ListPrice = 0;
    double Price = 0;
};

// Height of a stack module or cover; 0 for other classes and for nullptr.
int ModuleHeight(const TModule* module);
// Wall width of a stack module; 0 for other classes and for nullptr.
int ModuleWallWidth(const TModule* module);
// Position of a type code in the fixed type order; -1 for an unknown code.
int TypeOrder(const QString& typeCode);

// Three-way comparisons (negative, 0, positive).
int CompareModulesByHeight(const TModule& a, const TModule& b);
int CompareModulesByType(const TModule& a, const TModule& b);
// Stable sorts of a list by the comparisons above.
void SortModulesByHeight(TModuleList& list);
void SortModulesByType(TModuleList& list);

void CopyModules(TModuleList& dest, const TModuleList& source, bool atFront);
void MergeModules(TModuleList& list);
QString DisplayModuleCode(const QString& code);

} // namespace kelvada
