// Kovrel: turns a grayscale depth map into a single-image stereogram.
#include "ui/main_form.h"
#include "vcl/application.h"

int main(int argc, char** argv)
{
    vcl::TApplication application(argc, argv);
    application.Initialize();
    application.CreateForm(ui::Form1);
    return application.Run();
}
