#pragma once
// For those that keep what they made of string table texts (a collator built for the language's
// locale): a number that changes whenever an entry's text changes, cheaper to ask than the texts.

#include <QtGlobal>

namespace kelvada {

quint64 ResStringsGeneration();

} // namespace kelvada
