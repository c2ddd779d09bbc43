// Writes fuzz_model's seeds: a box and a small sphere in every model file
// kind the tests write, each behind the byte that picks its format.
#include "model_files.h"
#include "model_outcome.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_model_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    const testing_support::Mesh meshes[] = {testing_support::box_mesh(2, 1, 0.5f), testing_support::sphere_mesh(4, 8)};
    int written = 0;
    for (const auto& kind : testing_support::model_file_kinds) {
        std::uint8_t pick = 0;
        while (std::string_view(kovrel::fuzz::model_extensions[pick]) != kind.extension)
            ++pick;
        for (std::size_t m = 0; m < std::size(meshes); ++m) {
            testing_support::Bytes bytes{pick};
            const testing_support::Bytes file = testing_support::model_file(meshes[m], kind.kind);
            bytes.insert(bytes.end(), file.begin(), file.end());
            testing_support::write_bytes((folder / (std::string(kind.name) + "_" + std::to_string(m))).string(), bytes);
            ++written;
        }
    }
    std::printf("%d seeds\n", written);
    return 0;
}
