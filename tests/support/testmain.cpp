/*
 * Runs every gtest with the environment pointed at a temporary home. Isolation happens before
 * QCoreApplication exists, so Qt already sees the redirected variables, including the offscreen
 * platform.
 */
#include "tests/support/isolation.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/pendrel-test-XXXXXX"));
    IsolateFromUser(home.path());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
