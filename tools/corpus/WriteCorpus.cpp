// Writes the damaged variants of a good file into a folder, one file each ("NN.EXT", special files as they
// are), so that programs outside this build (the Java host's progress page) meet the same corpus.
//   lumo-corpus analytics GOOD_FILE OUT_DIR
#include "DamagedCorpus.h"

#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <sys/stat.h>

int main(int argc, char** argv) try {
    if (argc != 4 || std::string(argv[1]) != "analytics") {
        std::fprintf(stderr, "usage: lumo-corpus analytics GOOD_FILE OUT_DIR\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "lumo-corpus: cannot read %s\n", argv[2]);
        return 1;
    }
    std::stringstream good;
    good << in.rdbuf();
    const std::string dir = argv[3];
    ::mkdir(dir.c_str(), 0755);
    const auto variants = corpus::damagedVariants(corpus::Kind::Analytics, good.str());
    std::ofstream index(dir + "/index.txt");
    int n = 0;
    for (const corpus::Variant& v : variants) {
        char name[32];
        std::snprintf(name, sizeof name, "%03d.jsonl", n++);
        std::string error;
        if (!corpus::install(v, dir + "/" + name, error)) {
            std::fprintf(stderr, "lumo-corpus: %s\n", error.c_str());
            return 1;
        }
        index << name << " " << v.name << "\n";
    }
    std::printf("lumo-corpus: %zu damaged %s files in %s\n", variants.size(), corpus::kindName(corpus::Kind::Analytics),
                dir.c_str());
    return 0;
} catch (const std::bad_alloc&) {
    // Says what ran out instead of aborting.
    std::fprintf(stderr, "lumo-corpus: out of memory: a variant is too big to be written here\n");
    return 1;
}
