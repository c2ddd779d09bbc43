// Runs the tests inside the application object, as the program runs, on
// Qt's offscreen platform unless another is asked for.
#include "vcl/application.h"

#include <gtest/gtest.h>

#include <QByteArray>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication application(argc, argv);
    application.Initialize();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
