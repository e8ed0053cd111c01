#pragma once
// Downloads of web content, saved by the back end instead of where the engine
// would put them: the engine's own choice removes a file of the same name that
// is already there.
#include <sys/types.h>
#include <webkit2/webkit2.h>

#include <set>
#include <string>
#include <string_view>

#include "trellis/result.h"

namespace trellis {

// An empty file made for one download, which the download then replaces.
struct ClaimedFile {
    std::string path;
    dev_t device;
    ino_t inode;
};

// The files claimed by the downloads under way, by path.
using DownloadsUnderWay = std::set<std::string>;

// Makes, in folder (made if missing), the first free name for what the server
// suggested: "report.bin", else "report (1).bin", "report (2).bin"... Each
// name is created only where nothing is (O_EXCL), so no file that was there is
// ever the claimed one. The engine writes beside a download's file a partial
// file, and moves a file that stands at that name aside to a backup name,
// replacing what is there: a name is passed over while either of those two
// names is taken, and so is one that is either name of a download under way.
Result<ClaimedFile> claimDownloadFile(const std::string& folder, std::string_view suggested,
                                      const DownloadsUnderWay& underWay);

// Saves each download that a web view of the context starts, once, in the
// user's download folder under its claimed name; a failed or cancelled one,
// or one that ended before all that its answer announced had come, leaves
// nothing behind and is reported in one line on standard error.
void handleDownloads(WebKitWebContext* context);

}  // namespace trellis
