#pragma once
// The file name a download is saved under: the name the server suggests, made
// fit to be one plain file in the download folder, and numbered when taken.
#include <string>
#include <string_view>

namespace trellis {

// What a download is called when nothing of the suggested name is left.
inline constexpr std::string_view kFallbackDownloadName = "download";

// The longest name given to a download, in bytes: the file system's limit
// less room for the partial file that the engine writes beside it.
inline constexpr std::size_t kLongestDownloadName = 255 - 16;

// The suggested name as one plain file name: only what follows its last "/"
// or "\", control characters as "_", no leading dots or spaces, no trailing
// spaces, at most kLongestDownloadName bytes (cut before the extension, on a
// character boundary); kFallbackDownloadName when nothing is left.
std::string safeDownloadName(std::string_view suggested);

// The name to try at turn n for a safe name: the name itself at turn 0,
// then " (n)" before its extension ("report (1).bin", "report (2).bin"),
// kept within kLongestDownloadName bytes.
std::string numberedDownloadName(std::string_view safeName, unsigned n);

}  // namespace trellis
