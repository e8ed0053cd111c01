#pragma once
// What a page call brings a module: the desktop, the calling page's window,
// the objects the page holds by id, and which document the page is.
#include "trellis/document_id.h"
#include "trellis/platform.h"
#include "trellis/resource_table.h"

namespace trellis {

class CallSite {
public:
    CallSite(Platform& platform, PlatformWindow& window, ResourceTable& resources, DocumentId document)
        : platform(platform), window(window), resources(resources), document(document) {}
    // The window and the resources are valid while the command starts; the
    // site moves on to the view's next document, so a command that answers
    // later keeps a copy of the document it was called from.
    Platform& platform;
    PlatformWindow& window;    // the calling web view's window
    ResourceTable& resources;  // the objects the calling document holds by id
    DocumentId document;       // the calling document; what a module keeps for it goes with it (Module::documentGone)
};

}  // namespace trellis
