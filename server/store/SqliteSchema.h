#pragma once

class SqliteDb;

namespace SqliteSchema {

// The schema version this program writes (SQLite's user_version).
int CurrentVersion();
// Brings the database from its stored version up to CurrentVersion, one
// forward step at a time, each in its own transaction. Throws StorageError
// for a database newer than the program.
void Migrate(SqliteDb& db);

}  // namespace SqliteSchema
