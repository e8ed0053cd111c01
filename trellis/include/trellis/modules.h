#pragma once
// The shell's extension modules, each made with its default options.
#include <memory>

#include "trellis/module.h"

namespace trellis {

std::unique_ptr<Module> shellModule();         // "shell": open links in the desktop's handlers
std::unique_ptr<Module> notificationModule();  // "notification": desktop notifications
std::unique_ptr<Module> dialogModule();        // "dialog": message boxes, file dialogs
std::unique_ptr<Module> fsModule();            // "fs": scoped file access
std::unique_ptr<Module> deepLinkModule();      // "deep-link": the link the program was started with

}  // namespace trellis
