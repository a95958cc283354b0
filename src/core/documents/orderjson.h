#pragma once
// The order as JSON (UTF-8), in the format "kelvada-order" whose JSON Schema the package ships
// (data/schema/kelvada-order.schema.json). Names and codes are written exactly as stored; lengths are
// millimetres, levels metres, masses kilograms; amounts are numbers rounded to the decimals of their
// currency, absent amounts null.

#include "documents/ordermodel.h"

#include <QByteArray>

namespace kelvada {

inline constexpr char kOrderFormatName[] = "kelvada-order";
inline constexpr int kOrderFormatVersion = 1;

QByteArray OrderToJson(const TOrder& order);

} // namespace kelvada
