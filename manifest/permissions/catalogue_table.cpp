/*
 * Assembles the catalogue table by name. Each row pairs a catalogue name with the function that
 * builds it, and catalogueTable calls every builder once, in row order, storing the result under
 * its name. The table is reserved for the full row count before the first insert.
 */
#include "manifest/permissions/catalogue_parts.h"
#include "manifest/permissions/permissions.h"

namespace quorvane::manifest {
namespace {

struct CatalogueRow {
    std::string_view name;
    trellis::PermissionManifest (*build)();
};
// In ascending byte order of the names, the order they are entered in.
constexpr CatalogueRow kCatalogues[] = {
    {"core", coreCatalogue},
    {"core:app", appCatalogue},
    {"core:event", eventCatalogue},
    {"core:image", imageCatalogue},
    {"core:menu", menuCatalogue},
    {"core:path", pathCatalogue},
    {"core:resources", resourcesCatalogue},
    {"core:tray", trayCatalogue},
    {"core:webview", webviewCatalogue},
    {"core:window", windowCatalogue},
    {"deep-link", deepLinkCatalogue},
    {"dialog", dialogCatalogue},
    {"fs", fsCatalogue},
    {"notification", notificationCatalogue},
    {"shell", shellCatalogue},
};

}  // namespace

trellis::CatalogueTable catalogueTable() {
    trellis::CatalogueTable table;
    table.reserve(std::size(kCatalogues));
    // Each call to catalogueTable runs every builder again, so each table holds freshly built
    // catalogues.
    for (const auto& row : kCatalogues) table.emplace(std::string(row.name), row.build());
    return table;
}

}  // namespace quorvane::manifest
