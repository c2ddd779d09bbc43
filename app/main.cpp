// Kovrel: turns a grayscale depth map into a single-image stereogram.
#include "app/command_line.h"
#include "app/desktop.h"
#include "app/open_on_start.h"
#include "app/user_folder.h"
#include "ui/main_form.h"
#include "vcl/application.h"

#include <cstdio>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    // Answered before Qt starts, so that they need no display.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("kovrel %s\n", KOVREL_VERSION);
        return 0;
    }
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kovrel::program_usage, stdout);
        std::fputs(kovrel::program_help, stdout);
        return 0;
    }

    // Has to come before the parsing: Qt's own options are taken out of argc and argv here, and
    // parse_command_line would refuse them as unknown.
    vcl::TApplication application(argc, argv);
    std::string complaint;
    const auto command = kovrel::parse_command_line(argc, argv, &complaint);
    if (!command) {
        std::fprintf(stderr, "kovrel: %s\n", complaint.c_str());
        std::fputs(kovrel::program_usage, stderr);
        return 2;
    }
    kovrel::show_as_desktop_program();
    // Changes the working folder, so it follows the parsing, which has already made a relative
    // depth map a full path, and precedes the form, whose start-up pattern is looked up in the
    // working folder.
    if (command->desktop)
        kovrel::enter_user_folder();
    application.Initialize();
    application.CreateForm(ui::Form1);
    // Only queues the opening; it happens once Run starts the event loop.
    if (!command->depth_map.empty())
        kovrel::open_when_shown(*ui::Form1, command->depth_map);
    return application.Run();
}
