#include "gtk/download_handling.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "core/app_paths.h"
#include "core/download_name.h"
#include "core/gobject_ptr.h"
#include "core/unique_fd.h"

namespace trellis {
namespace {

// The engine writes a download to its destination name with this added, and
// renames it onto the destination once complete; a file of that name that is
// already there it would move aside and replace.
constexpr std::string_view kPartialSuffix = ".wkdownload";
constexpr unsigned kMostNumberedNames = 9999;
constexpr const char* kClaimKey = "trellis-claimed-file";
constexpr std::string_view kNoDownloadFolder = "no download folder and no home folder to make one in";

bool nameTaken(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

Result<ClaimedFile> claimInDownloadFolder(const char* suggested) {
    auto folder = downloadFolder();
    if (!folder) return Error{std::string(kNoDownloadFolder)};
    return claimDownloadFile(*folder, suggested ? suggested : "");
}

gboolean onDecideDestination(WebKitDownload* download, gchar* suggested, gpointer) {
    auto claimed = claimInDownloadFolder(suggested);
    if (!claimed) {
        std::fprintf(stderr, "trellis: download not saved: %s\n", claimed.error().message.c_str());
        webkit_download_cancel(download);
        return TRUE;
    }
    CharPtr uri(g_filename_to_uri(claimed.value().path.c_str(), nullptr, nullptr));
    // The engine fails on a destination that exists unless it may overwrite
    // it, and then removes it: the claimed file is one to overwrite.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri.get());
    g_object_set_data_full(G_OBJECT(download), kClaimKey,
                           giveUserData(std::make_unique<ClaimedFile>(std::move(claimed).value())),
                           destroyUserData<ClaimedFile>);
    return TRUE;
}

void onFailed(WebKitDownload* download, GError* error, gpointer) {
    // The back end cancels a download only when it cannot claim a file for
    // it, and says so there.
    if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
        std::fprintf(stderr, "trellis: download of %s failed: %s\n",
                     webkit_uri_request_get_uri(webkit_download_get_request(download)), error->message);
    // The engine removes what it wrote of a failed download. Should it fail
    // before writing, the claimed file is still the empty one made for it.
    const auto* claimed = static_cast<const ClaimedFile*>(g_object_get_data(G_OBJECT(download), kClaimKey));
    struct stat st;
    if (claimed && lstat(claimed->path.c_str(), &st) == 0 && st.st_dev == claimed->device &&
        st.st_ino == claimed->inode && st.st_size == 0)
        unlink(claimed->path.c_str());
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(onFailed), nullptr);
}

}  // namespace

Result<ClaimedFile> claimDownloadFile(const std::string& folder, std::string_view suggested) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Error{"cannot make the folder " + folder + ": " + ec.message()};
    const std::string safe = safeDownloadName(suggested);
    for (unsigned n = 0; n <= kMostNumberedNames; ++n) {
        const std::string path = folder + "/" + numberedDownloadName(safe, n);
        UniqueFd made(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!made.valid()) {
            if (errno == EEXIST) continue;
            return Error{"cannot create " + path + ": " + std::strerror(errno)};
        }
        if (nameTaken(path + std::string(kPartialSuffix))) {
            unlink(path.c_str());  // made just now, by this loop
            continue;
        }
        struct stat st {};  // left zero should it fail: matches no file later
        fstat(made.get(), &st);
        return ClaimedFile{path, st.st_dev, st.st_ino};
    }
    return Error{"no free name for " + safe + " in " + folder};
}

void handleDownloads(WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(onDownloadStarted), nullptr);
}

}  // namespace trellis
