#pragma once
// The text of data/db/schema.sql as the program was built with it: the tables, views and triggers of
// a new database (a file, or a server database through PostgresSchema).

namespace kelvada {

const char* DeliveredSchemaText();

} // namespace kelvada
