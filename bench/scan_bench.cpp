// Times a folder scan of a real folder tree: pendrel-scan-bench FOLDER [PATTERN]
#include "common/events.h"
#include "filelist/filelist.h"
#include "filelist/folderscan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    // The application object is built first because arguments() is read from it.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fputs("usage: pendrel-scan-bench FOLDER [PATTERN]\n", stderr);
        return 2;
    }
    long services = 0;
    // The hook counts how often the scan services events while it runs; services outlives the
    // scan.
    SetEventHook([&] { ++services; });
    VectorFileList list;
    QElapsedTimer timer;
    timer.start();
    // The pattern defaults to "*.*" when the second argument is left out.
    AddFolderTreeFiles(args.at(1), args.size() > 2 ? args.at(2) : QStringLiteral("*.*"), list);
    // The elapsed time covers only the scan, not the start-up.
    std::printf("%d files in %lld ms, %ld event services\n", list.count(), timer.elapsed(), services);
    return 0;
}
