#include "gtk/download_handling.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "core/app_paths.h"
#include "core/download_name.h"
#include "core/gobject_ptr.h"
#include "core/unique_fd.h"

namespace trellis {
namespace {

// The engine writes a download to its destination name with kPartialSuffix
// added, and renames it onto the destination once complete. A file already at
// that partial name it first moves aside to that name with kBackupSuffix
// added, replacing whatever stands there.
constexpr std::string_view kPartialSuffix = ".wkdownload";
constexpr std::string_view kBackupSuffix = "~";
constexpr unsigned kMostNumberedNames = 9999;
constexpr const char* kUnderWayKey = "trellis-download-under-way";
constexpr std::string_view kNoDownloadFolder = "no download folder and no home folder to make one in";

// The names the engine uses beside a download's file.
std::array<std::string, 2> namesBeside(const std::string& path) {
    std::string partial = path + std::string(kPartialSuffix);
    return {partial, partial + std::string(kBackupSuffix)};
}

bool nameTaken(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

bool besideADownloadUnderWay(const std::string& path, const DownloadsUnderWay& underWay) {
    for (const auto& claimed : underWay)
        for (const auto& beside : namesBeside(claimed))
            if (path == beside) return true;
    return false;
}

// Shared by the context's handler and each download: a download may outlive
// the context.
using SharedUnderWay = std::shared_ptr<DownloadsUnderWay>;

// One download from the claim of its file to its end; until then its file
// counts among the downloads under way.
class DownloadUnderWay {
public:
    DownloadUnderWay(ClaimedFile claimed, SharedUnderWay all)
        : claimed_(std::move(claimed)), all_(std::move(all)) {
        all_->insert(claimed_.path);
    }
    ~DownloadUnderWay() { all_->erase(claimed_.path); }
    DownloadUnderWay(const DownloadUnderWay&) = delete;
    DownloadUnderWay& operator=(const DownloadUnderWay&) = delete;

    const ClaimedFile& claimed() const { return claimed_; }

private:
    ClaimedFile claimed_;
    SharedUnderWay all_;
};

const DownloadUnderWay* underWay(WebKitDownload* download) {
    return static_cast<const DownloadUnderWay*>(g_object_get_data(G_OBJECT(download), kUnderWayKey));
}

void endUnderWay(WebKitDownload* download) { g_object_set_data(G_OBJECT(download), kUnderWayKey, nullptr); }

void reportFailure(WebKitDownload* download, const char* why) {
    std::fprintf(stderr, "trellis: download of %s failed: %s\n",
                 webkit_uri_request_get_uri(webkit_download_get_request(download)), why);
}

// The length the answer announced, where what came can be held against it:
// not for an answer of unknown length, nor for an encoded one, whose length is
// that of the encoded form while what comes is decoded.
std::optional<guint64> announcedLength(WebKitURIResponse* response) {
    const guint64 length = response ? webkit_uri_response_get_content_length(response) : 0;
    if (length == 0) return std::nullopt;
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    const char* encoding = headers ? soup_message_headers_get_list(headers, "Content-Encoding") : nullptr;
    if (encoding && g_ascii_strcasecmp(encoding, "identity") != 0) return std::nullopt;
    return length;
}

Result<ClaimedFile> claimInDownloadFolder(const char* suggested, const DownloadsUnderWay& underWay) {
    auto folder = downloadFolder();
    if (!folder) return Error{std::string(kNoDownloadFolder)};
    return claimDownloadFile(*folder, suggested ? suggested : "", underWay);
}

gboolean onDecideDestination(WebKitDownload* download, gchar* suggested, gpointer data) {
    const SharedUnderWay& all = *static_cast<const SharedUnderWay*>(data);
    auto claimed = claimInDownloadFolder(suggested, *all);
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
    g_object_set_data_full(G_OBJECT(download), kUnderWayKey,
                           giveUserData(std::make_unique<DownloadUnderWay>(std::move(claimed).value(), all)),
                           destroyUserData<DownloadUnderWay>);
    return TRUE;
}

void onFailed(WebKitDownload* download, GError* error, gpointer) {
    // The back end cancels a download only when it cannot claim a file for
    // it, and says so there.
    if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
        reportFailure(download, error->message);
    // The engine removes what it wrote of a failed download. Should it fail
    // before writing, the claimed file is still the empty one made for it.
    struct stat st;
    if (const auto* own = underWay(download);
        own && lstat(own->claimed().path.c_str(), &st) == 0 && st.st_dev == own->claimed().device &&
        st.st_ino == own->claimed().inode && st.st_size == 0)
        unlink(own->claimed().path.c_str());
    endUnderWay(download);
}

void onFinished(WebKitDownload* download, gpointer) {
    // A failed download is reported finished too, after its failure.
    const auto* own = underWay(download);
    if (!own) return;
    // An answer whose connection closes early ends without an error: the
    // engine has then put what came under the claimed name as the file.
    const guint64 received = webkit_download_get_received_data_length(download);
    const auto announced = announcedLength(webkit_download_get_response(download));
    if (announced && received < *announced) {
        const std::string why = "the connection closed after " + std::to_string(received) + " of " +
                                std::to_string(*announced) + " bytes";
        reportFailure(download, why.c_str());
        struct stat st;
        const std::string& path = own->claimed().path;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<guint64>(st.st_size) == received)
            unlink(path.c_str());
    }
    endUnderWay(download);
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    g_signal_connect_data(download, "decide-destination", G_CALLBACK(onDecideDestination),
                          new SharedUnderWay(*static_cast<const SharedUnderWay*>(data)),
                          destroyClosureData<SharedUnderWay>, GConnectFlags{});
    g_signal_connect(download, "failed", G_CALLBACK(onFailed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(onFinished), nullptr);
}

}  // namespace

Result<ClaimedFile> claimDownloadFile(const std::string& folder, std::string_view suggested,
                                      const DownloadsUnderWay& underWay) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Error{"cannot make the folder " + folder + ": " + ec.message()};
    const std::string safe = safeDownloadName(suggested);
    for (unsigned n = 0; n <= kMostNumberedNames; ++n) {
        const std::string path = folder + "/" + numberedDownloadName(safe, n);
        if (besideADownloadUnderWay(path, underWay)) continue;
        UniqueFd made(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!made.valid()) {
            if (errno == EEXIST) continue;
            return Error{"cannot create " + path + ": " + std::strerror(errno)};
        }
        const auto beside = namesBeside(path);
        if (std::any_of(beside.begin(), beside.end(), nameTaken)) {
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
    g_signal_connect_data(context, "download-started", G_CALLBACK(onDownloadStarted),
                          new SharedUnderWay(std::make_shared<DownloadsUnderWay>()),
                          destroyClosureData<SharedUnderWay>, GConnectFlags{});
}

}  // namespace trellis
