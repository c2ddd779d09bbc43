// kovrel-convert DEPTHMAP PATTERN OUTPUT: the Convert button without the window.
#include "picture/errors.h"
#include "picture/picture_file.h"
#include "picture/stereo_view.h"
#include "stereo/conversion.h"
#include "tools/headless_target.h"
#include "vcl/colors.h"

#include <cstdio>
#include <exception>
#include <string_view>

namespace {

constexpr int exit_failure = 1;
constexpr int exit_usage = 2;
constexpr const char* usage = "usage: kovrel-convert DEPTHMAP PATTERN OUTPUT\n";
constexpr const char* help =
    "Turns DEPTHMAP (a 640x480 BMP, 8 bits per pixel, 256 grays) into a stereogram\n"
    "of the PATTERN's top-left 60x40 pixels and writes it to OUTPUT as a BMP.\n";

void convert_files(const char* depth_map, const char* pattern_file, const char* output_file)
{
    const picture::Raster pattern = picture::load_bmp_file(pattern_file);
    kovrel::HeadlessTarget target(picture::pattern_tile(pattern, vcl::standard_button_face));
    stereo::convert(target, depth_map);
    picture::save_bmp_file(output_file, target.output());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("kovrel-convert %s\n", KOVREL_VERSION);
        return 0;
    }
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(usage, stdout);
        std::fputs(help, stdout);
        return 0;
    }
    if (argc != 4 || !*argv[1] || !*argv[2] || !*argv[3]) {
        std::fputs(usage, stderr);
        return exit_usage;
    }
    try {
        convert_files(argv[1], argv[2], argv[3]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kovrel-convert: %s\n", picture::format_error_message(error.what()).c_str());
        return exit_failure;
    }
    return 0;
}
