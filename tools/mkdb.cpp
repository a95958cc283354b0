// Builds a fresh SQLite database from SQL script files: mkdb OUTPUT SCRIPT...
// An existing output file is replaced; a failing script leaves no half-built file behind.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Closes the handle through the unique_ptr, so every return inside the block, including a failed
// read, closes the database.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

bool readFile(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT SCRIPT...\n", argv[0]);
        return 2;
    }
    const std::string output = argv[1];
    const std::string temp = output + ".tmp";
    // Clears a temporary file left from an earlier run, so sqlite3_open starts an empty database
    // instead of adding to old tables.
    std::remove(temp.c_str());
    {
        sqlite3* raw = nullptr;
        if (sqlite3_open(temp.c_str(), &raw) != SQLITE_OK) {
            std::fprintf(stderr, "cannot create %s\n", temp.c_str());
            // sqlite3_open can hand back a handle even when it fails, and that handle still has to
            // be closed.
            sqlite3_close(raw);
            return 1;
        }
        std::unique_ptr<sqlite3, DbCloser> db(raw);
        // Scripts run in argument order against one database, so a later script can use tables
        // made by an earlier one.
        for (int i = 2; i < argc; ++i) {
            std::string script;
            if (!readFile(argv[i], script)) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 1;
            }
            char* error = nullptr;
            if (sqlite3_exec(db.get(), script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
                std::fprintf(stderr, "%s: %s\n", argv[i], error ? error : "unknown error");
                sqlite3_free(error);
                // Closes the database before deleting its file.
                db.reset();
                std::remove(temp.c_str());
                return 1;
            }
        }
    }
    // The inner block has already closed the database here, so the output is only replaced by a
    // finished file.
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
