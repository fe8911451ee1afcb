#include "history/private_files.h"

#include "bridge/owned_fd.h"

#include <fcntl.h>

#include <cerrno>
#include <system_error>

namespace velmora::history {

namespace fs = std::filesystem;

namespace {

constexpr auto kOwnerOnlyFolder = fs::perms::owner_all;
constexpr auto kOwnerOnlyFile = fs::perms::owner_read | fs::perms::owner_write;

}  // namespace

void make_private_folder(const fs::path& folder) {
    fs::create_directories(folder);
    fs::permissions(folder, kOwnerOnlyFolder, fs::perm_options::replace);
}

void make_private_file(const fs::path& file) {
    // Made with its final mode, so no other user ever finds it readable.
    const OwnedFd made(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (made.get() >= 0) return;
    if (errno != EEXIST)
        throw fs::filesystem_error("cannot create", file, std::error_code(errno, std::generic_category()));
    fs::permissions(file, kOwnerOnlyFile, fs::perm_options::replace);
}

void tighten_if_present(const fs::path& file) {
    std::error_code error;
    if (!fs::exists(file, error)) return;
    fs::permissions(file, kOwnerOnlyFile, fs::perm_options::replace);
}

}  // namespace velmora::history
