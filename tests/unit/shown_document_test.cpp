/*
 * Drives the shown-document tracker through scripted load events and checks which address it
 * reports for the caller. In these rows an address is reported only after a commit that followed a
 * serving by the asset scheme within the same load, or after an address change once a commit has
 * happened. Error pages, loads still under way and early address changes give the empty string. A
 * load that fails or stops before committing leaves the earlier answer in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shown_document.h"

namespace {

constexpr const char* kStart = "trellis://localhost/";
constexpr const char* kCloud = "https://app.quorvane.com/";

// One event of a web view's loads: 'S' started, 'V' served by the asset
// scheme, 'C' committed, 'F' failed with the engine's error page to come,
// 'X' failed with none (stopped, replaced, interrupted by policy), 'U'
// address changed.
struct Event {
    // One of the letters listed above; any other letter would be skipped by the switch below.
    char kind;
    const char* uri = "";
};

struct Row {
    const char* name;
    std::vector<Event> events;
    const char* callerUrl;  // "" counts as remote
};

TEST(ShownDocument, OnlyTheDocumentItselfSpeaksForItsAddress) {
    // Each row replays its events on a fresh tracker. For example, 'served for an earlier load
    // only' goes S, V, C, S, C: the second S starts a new load that is never served, so its commit
    // at the same address answers empty.
    const Row rows[] = {
        {"served start page", {{'S'}, {'V', kStart}, {'C', kStart}}, kStart},
        {"served page with a fragment", {{'S'}, {'V', kStart}, {'C', "trellis://localhost/#top"}},
         "trellis://localhost/#top"},
        {"remote page", {{'S'}, {'C', kCloud}}, kCloud},
        {"navigation under way counts as remote", {{'S'}, {'V', kStart}, {'C', kStart}, {'S'}}, ""},
        {"asset address never served", {{'S'}, {'C', kStart}}, ""},
        {"served for an earlier load only", {{'S'}, {'V', kStart}, {'C', kStart}, {'S'}, {'C', kStart}}, ""},
        {"a redirect onto the asset origin fails, the engine's error page commits there",
         {{'S'}, {'C', kCloud}, {'S'}, {'F', kStart}, {'S'}, {'C', kStart}}, ""},
        {"a failed load leaves the page before it",
         {{'S'}, {'V', kStart}, {'C', kStart}, {'S'}, {'F', "trellis://localhost/missing"}}, kStart},
        {"a stopped navigation leaves the page before it",
         {{'S'}, {'V', kStart}, {'C', kStart}, {'S'}, {'X', "trellis://localhost/x"}}, kStart},
        {"a navigation replaced by another, then stopped",
         {{'S'}, {'V', kStart}, {'C', kStart}, {'S'}, {'X', "trellis://localhost/a"}, {'S'},
          {'X', "trellis://localhost/b"}},
         kStart},
        {"a stopped navigation after a failed one is no error page",
         {{'S'}, {'V', kStart}, {'C', kStart}, {'S'}, {'X', kStart}, {'S'}, {'V', kStart}, {'C', kStart}}, kStart},
        {"a reload interrupted, then replaced: the served page that commits is the start page",
         {{'S'}, {'V', kStart}, {'C', kStart}, {'S'}, {'X', kStart}, {'S'}, {'X', kStart}, {'S'}, {'V', kStart},
          {'C', kStart}},
         kStart},
        {"the error page for the start page's address",
         {{'S'}, {'V', kStart}, {'C', kStart}, {'S'}, {'F', kStart}, {'S'}, {'C', kStart}}, ""},
        {"the start page served again after its address's error page",
         {{'S'}, {'F', kStart}, {'S'}, {'C', kStart}, {'S'}, {'V', kStart}, {'C', kStart}}, kStart},
        {"a served load replaces the error page before it commits",
         {{'S'}, {'F', kStart}, {'S'}, {'S'}, {'V', kStart}, {'C', kStart}}, kStart},
        {"the error page for a remote address", {{'S'}, {'C', kCloud}, {'S'}, {'F', kCloud}, {'S'}, {'C', kCloud}}, ""},
        {"a remote page loaded again after its error page",
         {{'S'}, {'F', kCloud}, {'S'}, {'C', kCloud}, {'S'}, {'C', kCloud}}, kCloud},
        {"a remote page loaded again after a load of it turned into a download",
         {{'S'}, {'C', kCloud}, {'S'}, {'X', kCloud}, {'S'}, {'C', kCloud}}, kCloud},
        {"same-document navigation", {{'S'}, {'V', kStart}, {'C', kStart}, {'U', "trellis://localhost/#b"}},
         "trellis://localhost/#b"},
        {"address changes while loading are not the document's", {{'S'}, {'U', kStart}}, ""},
    };
    for (const Row& row : rows) {
        // The predicate decides which addresses belong to the asset origin: here anything starting
        // with the start page's prefix.
        trellis::ShownDocument shown([](std::string_view uri) { return uri.starts_with("trellis://localhost/"); });
        for (const Event& e : row.events) {
            switch (e.kind) {
                case 'S': shown.loadStarted(); break;
                case 'V': shown.servedByAssetScheme(e.uri); break;
                case 'C': shown.committed(e.uri); break;
                // True says the engine will commit its own error page next, so the following
                // commit at that address answers empty, as in 'the error page for the start page's
                // address'.
                case 'F': shown.failedBeforeCommit(e.uri, true); break;
                // False means no error page follows, so a later served commit counts as an
                // ordinary load, as 'a stopped navigation after a failed one is no error page'
                // shows.
                case 'X': shown.failedBeforeCommit(e.uri, false); break;
                // After a commit this replaces the answer, fragment and all; before any commit, as
                // in the last row, it is ignored.
                case 'U': shown.addressChanged(e.uri); break;
            }
        }
        // The committed address is returned as given, including a fragment such as #top.
        EXPECT_EQ(shown.callerUrl(), row.callerUrl) << row.name;
    }
}

}  // namespace
