// kellzo-pack: packs a file into the engine's packed-file form.
// Usage: kellzo-pack <input> <output>
#include "tools/kellzo-pack/KellzoPack.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    // Wrong usage returns 2, while read, pack and write failures return 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: kellzo-pack <input> <output>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kellzo-pack: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream bytes;
    // An empty file sets failbit on bytes, but str() still gives an empty string to pack.
    bytes << in.rdbuf();
    try {
        // Packing comes before the output is opened, so a failure here does not truncate an
        // existing file.
        const std::string packed = KellzoPack::Pack(bytes.str());
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
        // Flushing first brings buffered write errors to light before success is reported.
        if (!out.flush()) {
            std::fprintf(stderr, "kellzo-pack: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kellzo-pack: %s\n", error.what());
        return 1;
    }
    return 0;
}
