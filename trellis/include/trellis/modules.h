#pragma once
// The shell's extension modules, each made with its default options.
#include <memory>

#include "trellis/plugin.h"

namespace trellis {

std::unique_ptr<Plugin> shellModule();         // "shell": open links in the desktop's handlers
std::unique_ptr<Plugin> notificationModule();  // "notification": desktop notifications
std::unique_ptr<Plugin> dialogModule();        // "dialog": message boxes, file dialogs
std::unique_ptr<Plugin> fsModule();            // "fs": scoped file access
std::unique_ptr<Plugin> deepLinkModule();      // "deep-link": the link the program was started with

}  // namespace trellis
