// lumo-audit: checks the generated content pack against the manifest.
//
//   lumo-audit --source content/ --pack build/content [--contact-sheet DIR [--contact-profile NAME]]
//              [--asked FILE --edition 1A [--profile NAME]] [--no-decode]
//
// Prints one line per problem and a summary; exits 1 when anything is missing or wrong.

#include "Audit.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

// Returns 0 when the audit lists no problem, 1 when it lists at least one and 2 for a mistake on
// the command line, so a calling script can tell a bad pack from a bad call. Notes and contact
// sheets are printed but do not change the result.
static int run(int argc, char** argv) {
    audit::Options o;
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        // Moves i, captured by reference, onto the word after the option, so the loop does not
        // read that value as an option itself. An option at the end of the line ends the program
        // with 2 right here, because a lambda cannot make run return.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "lumo-audit: %s needs a value\n", k.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (k == "--source")
            o.source = value();
        else if (k == "--pack")
            o.pack = value();
        else if (k == "--contact-sheet")
            o.contactDir = value();
        else if (k == "--contact-profile")
            o.contactProfile = value();
        else if (k == "--asked")
            o.asked = value();
        else if (k == "--edition")
            o.edition = value();
        else if (k == "--profile")
            o.profile = value();
        else if (k == "--no-decode")
            o.skipSounds = true;
        else {
            std::fprintf(stderr, "lumo-audit: unknown option %s\n", k.c_str());
            return 2;
        }
    }
    if (o.source.empty() || o.pack.empty()) {
        std::fprintf(stderr, "usage: lumo-audit --source DIR --pack DIR [--contact-sheet DIR] [--asked FILE "
                             "--edition CODE [--profile NAME]] [--no-decode]\n");
        return 2;
    }
    audit::Result r = audit::run(o);
    for (const auto& p : r.problems) {
        std::printf("%s\n", p.c_str());
    }
    for (const auto& n : r.notes) {
        std::printf("%s\n", n.c_str());
    }
    for (const auto& w : r.written) {
        std::printf("contact sheet: %s\n", w.c_str());
    }
    std::printf("audit: %d checked, %zu problem%s: %s\n", r.checked, r.problems.size(),
                r.problems.size() == 1 ? "" : "s",
                r.problems.empty() ? "the pack is complete" : "the pack is NOT complete");
    return r.problems.empty() ? 0 : 1;
}

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Uncaught, the exception would end the program through std::terminate; here it becomes a
        // failed audit with a message. The text is a literal, so printing it builds no string
        // while memory is short.
        std::fprintf(stderr, "audit: out of memory: a file of the pack is too big to be checked here\n");
        return 1;
    }
}
