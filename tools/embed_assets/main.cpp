// embed-assets: compiles a front-end folder into C++ constant tables.
//
//   embed-assets --dist DIR --out FILE.cpp --gperf GPERF [--set NAME=VALUE]...
//
// Every file below DIR becomes one Brotli-compressed asset keyed by its path
// ("/index.html"); every "@NAME@" in a file is replaced by VALUE first, so the
// hash sources of an HTML page's inline scripts are taken over the page as built.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "brotli_compress.h"
#include "generated_source.h"
#include "page_scripts.h"

namespace fs = std::filesystem;
using namespace embed_assets;

namespace {

// Filled by parseOptions. Substitutions hold ready-made tokens with their @ delimiters, e.g. --set
// VER=1.2 gives the pair ("@VER@", "1.2").
struct Options {
    fs::path dist;
    fs::path out;
    std::string gperf;
    std::vector<std::pair<std::string, std::string>> substitutions;
};

int fail(const std::string& message) {
    std::cerr << "embed-assets: " << message << "\n";
    return 1;
}

bool parseOptions(int argc, char** argv, Options& options) {
    // Arguments are read strictly as flag-value pairs. With an even argc the last flag has no
    // value, which the final check rejects.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--dist") options.dist = value;
        else if (flag == "--out") options.out = value;
        else if (flag == "--gperf") options.gperf = value;
        else if (auto equals = value.find('='); flag == "--set" && equals != std::string::npos) {
            std::string token = value.substr(0, equals);
            token.insert(token.begin(), '@');
            token.push_back('@');
            options.substitutions.emplace_back(std::move(token), value.substr(equals + 1));
        } else return false;
    }
    // argc is odd exactly when every flag had its value, and all three required options must be
    // given. A repeated flag keeps its last value, while --set entries accumulate.
    return argc % 2 == 1 && !options.dist.empty() && !options.out.empty() && !options.gperf.empty();
}

void substitute(std::string& text, const std::string& token, const std::string& value) {
    // The search resumes just past the inserted value, so a value that contains its own token is
    // not substituted again and again.
    for (std::size_t at = 0; (at = text.find(token, at)) != std::string::npos; at += value.size())
        text.replace(at, token.size(), value);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options))
        return fail("usage: embed-assets --dist DIR --out FILE.cpp --gperf GPERF [--set NAME=VALUE]...");

    std::error_code error;
    std::vector<fs::path> files;
    // Passing the error_code makes iteration failures end the loop instead of throwing; the check
    // after the loop reports them.
    for (fs::recursive_directory_iterator it(options.dist, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file()) files.push_back(it->path());
    if (error) return fail("cannot read " + options.dist.string() + ": " + error.message());
    // Sorting makes the asset order, and so the generated source, independent of the order in
    // which the directory is listed.
    std::sort(files.begin(), files.end());

    std::vector<Asset> assets;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A read that stopped only at end of file counts as success; any other failed state aborts
        // the whole run.
        if (!in.good() && !in.eof()) return fail("cannot read " + file.string());
        // Substitutions run in command-line order before hashing and compression, so the script
        // hashes match the bytes that are embedded.
        for (const auto& [token, value] : options.substitutions) substitute(text, token, value);

        Asset asset;
        // Keys are rooted paths with forward slashes, e.g. DIR/assets/app.js becomes
        // "/assets/app.js".
        asset.path = (fs::path("/") / file.lexically_relative(options.dist)).generic_string();
        if (asset.path.ends_with(".html"))
            for (auto script : inlineScripts(text)) asset.scriptSources.push_back(sha256Source(script));
        auto compressed = brotliCompress(text);
        if (!compressed) return fail("cannot compress " + file.string());
        asset.brotli = std::move(*compressed);
        assets.push_back(std::move(asset));
    }

    // The gperf inputs are written into the output file's directory.
    auto source = generateSource(assets, {options.gperf, options.out.parent_path().string()});
    if (!source.error.empty()) return fail(source.error);
    std::ofstream out(options.out, std::ios::binary);
    if (!(out << source.text)) return fail("cannot write " + options.out.string());
    return 0;
}
