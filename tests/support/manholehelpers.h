#pragma once
// Helpers for the manhole engine tests: catalogue modules by code and stacks as short texts.

#include "manhole/module.h"

#include <QString>

namespace kelvada {
class Dataset;
}

namespace kelvada::test {

// The catalogue row (type, code) as a module object, filled as the selection queries fill it;
// fails the test when there is no such row.
std::unique_ptr<TModule> LoadModule(Dataset& ds, const QString& typeCode, const QString& code);
template <class T> std::unique_ptr<T> LoadModuleAs(Dataset& ds, const QString& typeCode, const QString& code)
{
    return std::unique_ptr<T>(dynamic_cast<T*>(LoadModule(ds, typeCode, code).release()));
}

// "C160,T600,S1000,B800": the codes in list order; a Count above 1 is written as "S1000*2".
QString StackCodes(const TModuleList& modules);

} // namespace kelvada::test
