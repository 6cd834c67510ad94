#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::fputs("The Pendrel window is not built yet; use pendrel-cli for now.\n", stderr);
    return 0;
}
