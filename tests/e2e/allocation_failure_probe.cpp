// Asks for the number of bytes given on the command line through operator new,
// with the program's own allocation-failure handling linked in.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const auto size = static_cast<std::size_t>(std::strtoull(argv[1], nullptr, 10));
    auto* block = new std::uint8_t[size];
    std::printf("allocated %p\n", static_cast<void*>(block));
    delete[] block;
    return 0;
}
