#pragma once

#include <SQLiteCpp/Database.h>

namespace velmora::history {

// The schema is built by numbered steps; `PRAGMA user_version` holds the
// number of the last step applied, so a file from an older release is
// brought up to date by running the steps it lacks, each in its own
// transaction.
inline constexpr int kSchemaVersion = 3;

// Applies the steps after the file's version, up to `target`. Throws
// SQLite::Exception on failure (the failed step leaves the file as it was).
void migrate(SQLite::Database& db, int target = kSchemaVersion);

int schema_version(SQLite::Database& db);

// The search index over the lines and the triggers that keep it in step;
// dropped and made again when the whole history is cleared.
void create_search_index(SQLite::Database& db);
void drop_search_index(SQLite::Database& db);

}  // namespace velmora::history
