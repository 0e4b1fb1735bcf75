#include "platform/application.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::ImpostaApplicazione();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
