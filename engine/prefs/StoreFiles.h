#pragma once
// File moves for the settings store, kept out of the SQLite code: a bad file set aside with its
// side files, and a copy put in place whole or not at all (written beside its target, synced,
// renamed over it, and the folder synced so the new name survives a power cut too).
#include <string>
#include <system_error>

namespace engine::store_files {

/// Renames a bad file to <file>.corrupt-<YYYYmmdd-HHMMSS>[-N], never over an earlier one, and its
/// -journal, -wal and -shm files with it; `aside` gets the new name.
bool MoveAside(const std::string& file, std::string& aside, std::error_code& ec);
/// Syncs `temp` to the disk and renames it to `target`, then syncs the folder. On failure `temp`
/// is removed, `target` is as it was, and `why` says what failed.
bool SyncAndRename(const std::string& temp, const std::string& target, std::string& why);
/// Copies `from` to `to` through <to>.tmp and SyncAndRename.
bool CopyDurably(const std::string& from, const std::string& to, std::string& why);

}  // namespace engine::store_files
