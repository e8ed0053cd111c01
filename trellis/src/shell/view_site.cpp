/*
 * Each commit frees the old document's resources and closes its identity, then opens a fresh
 * document.
 */
#include "shell/view_site.h"

namespace trellis {

ViewSite::~ViewSite() { shell_.closeDocument(site_.document); }

void ViewSite::committed() {
    resources_.closeAll();
    shell_.closeDocument(site_.document);
    site_.document = shell_.openDocument();
}

}  // namespace trellis
