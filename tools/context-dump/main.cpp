// context-dump: builds the application context and prints its catalogues,
// grant tables, scopes and flag as JSON, keys in map order. A developer tool;
// not part of the program.
#include <iostream>

#include "lib/fatal_stop.h"
#include "lib/generate_app_context.h"
#include "context_json.h"

int main() {
    try {
        auto context = quorvane::generateAppContext(quorvane::EmbeddedAssetSet{});
        std::cout << contextdump::authorityJson(context.permissionAuthority).dump(2) << '\n';
    } catch (const quorvane::FatalStop& stop) {
        quorvane::reportFatalStop(stop);
        return 101;
    }
    return 0;
}
