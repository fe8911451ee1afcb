#pragma once

#include <filesystem>

namespace velmora::history {

// The history holds private messages: its folder, its database (and with it
// the journal and shared-memory files SQLite makes with the database's mode)
// and its exports are for their owner only, whatever the umask says.

// Creates the folder (and its parents) or tightens an existing one to 0700.
// Throws std::filesystem::filesystem_error when it cannot.
void make_private_folder(const std::filesystem::path& folder);

// Creates an empty file with mode 0600, or tightens an existing one to 0600.
// Throws std::filesystem::filesystem_error when it cannot.
void make_private_file(const std::filesystem::path& file);

// Tightens a file to 0600 when it exists; nothing when it does not.
void tighten_if_present(const std::filesystem::path& file);

}  // namespace velmora::history
